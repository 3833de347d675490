// A 5 MB document of many varied sections: the page is fully set up within
// twice its load time without the page script, scrolls through it with no
// task over 200 ms, and a search for a common word shows its first hit and
// its final count in time.
//
// The time bounds are the ones asked of the page on a quiet machine (where
// the page loads in about ten seconds without its script); on a slower or
// busier machine they grow in proportion to that load time.
import assert from "node:assert/strict";
import { it } from "node:test";
import { bigDocument } from "./bigdoc.mjs";
import { describeWithViewer } from "./harness.mjs";

const quietLoad = 10000;
const forever = 10 * 60 * 1000;

// A fixed piece of work in the page's main thread, about 14 ms on the quiet
// machine: timed just before and after a measurement, it tells how much of
// the processor the page had meanwhile, which the load time at the start
// cannot tell when the neighbours come and go.
const quietCalibration = 14;
function calibrate() {
  const started = performance.now();
  let x = 0;
  for (let i = 0; i < 3e6; i++) x = (x * 31 + i) % 1000003;
  return x >= 0 ? performance.now() - started : 0;
}

// How much slower than the quiet machine `measure` ran in `page`: the larger
// of the start's figure and the work timed around it.
async function slownessAround(page, slowness, measure) {
  const before = await page.evaluate(calibrate);
  const result = await measure();
  const after = await page.evaluate(calibrate);
  return { result, slowness: Math.max(slowness, (before + after) / 2 / quietCalibration) };
}

// Scrolls through three stretches of the page, 100 px a frame, and gives
// the long tasks seen meanwhile (their number, median and longest) and the
// longest time the page script spent in any one frame.
function scrollThrough() {
  return new Promise((resolve) => {
    const tasks = [];
    let scriptMax = 0;
    let worst = [];
    const started = performance.now();
    const observers = [
      new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration))),
      new PerformanceObserver((list) => {
        for (const frame of list.getEntries()) {
          if (frame.startTime < started) continue;
          const mine = frame.scripts.filter((s) => s.sourceURL.endsWith("/app.js"));
          const own = mine.reduce((sum, s) => sum + s.duration, 0);
          if (own > scriptMax) {
            scriptMax = own;
            worst = mine.map((s) => `${s.invoker} ${s.sourceFunctionName} ${Math.round(s.duration)} ms (layout ${Math.round(s.forcedStyleAndLayoutDuration)})`);
          }
        }
      }),
    ];
    observers[0].observe({ type: "longtask" });
    if (PerformanceObserver.supportedEntryTypes.includes("long-animation-frame")) {
      observers[1].observe({ type: "long-animation-frame" });
    }
    const height = document.documentElement.scrollHeight;
    const starts = [0.05, 0.5, 0.9].map((f) => f * height);
    let stretch = 0;
    let frames = 0;
    window.scrollTo({ top: starts[0], behavior: "instant" });
    const frame = () => {
      if (++frames > 60) {
        frames = 0;
        if (++stretch === starts.length) {
          setTimeout(() => {
            observers.forEach((o) => o.disconnect());
            const sorted = [...tasks].sort((a, b) => a - b);
            const median = sorted.length ? sorted[sorted.length >> 1] : 0;
            resolve({ count: tasks.length, median, longest: Math.max(0, ...tasks), scriptMax, worst });
          }, 300);
          return;
        }
        window.scrollTo({ top: starts[stretch], behavior: "instant" });
      } else {
        window.scrollBy({ top: 100, behavior: "instant" });
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// Opens the search and types "the" as one input event. Times run from the
// end of the typing pause (the search starts 120 ms after the last input)
// to the frame after the one that drew the first hit, and the final count:
// by then the browser has laid out and painted them.
function searchFor() {
  return new Promise((resolve) => {
    document.getElementById("search-open").click();
    const input = document.getElementById("search-input");
    const counter = document.getElementById("search-count");
    input.value = "the";
    const start = performance.now() + 120;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    let firstHit = 0;
    let sawHit = false;
    let sawFinal = false;
    const frame = () => {
      const now = performance.now();
      if (sawHit && !firstHit) firstHit = now - start;
      if (sawFinal) {
        resolve({ firstHit, finalCount: now - start, count: Number(counter.textContent.split("/")[1]) });
        return;
      }
      sawHit = sawHit || (CSS.highlights.get("tolva-search-current")?.size ?? 0) > 0;
      sawFinal = /^\d+\/\d+$/.test(counter.textContent);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

describeWithViewer("a 5 MB document", { files: { "doc.md": bigDocument(5 * 1024 * 1024) } }, (state) => {
  let loadBare = 0;
  let bareScroll = null;
  let slowness = 1;

  // The load event of the page with its script blocked, in a page of its own.
  async function loadWithoutScript() {
    const page = await state.browser.newPage();
    page.setDefaultTimeout(forever);
    await page.route(/\/__tolva\/assets\/app\.js$/, (route) => route.abort());
    await page.goto(state.viewer.url, { waitUntil: "load", timeout: forever });
    const load = await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
    return { page, load };
  }

  // A page with its script, and the time from navigation to its full set-up.
  async function setUpPage() {
    const page = await state.browser.newPage();
    page.setDefaultTimeout(forever);
    await page.goto(state.viewer.url, { waitUntil: "commit", timeout: forever });
    const setUp = await (
      await page.waitForFunction(
        () => {
          const article = document.querySelector("article.markdown-body");
          if (!article || !document.querySelector("#toc li")) return false;
          for (const pre of article.querySelectorAll("pre")) {
            if (pre.closest(".tolva-mermaid")) continue;
            if (!pre.closest(".tolva-code")?.querySelector(".tolva-copy")) return false;
          }
          const hosts = [...article.querySelectorAll(".tolva-mermaid")];
          if (hosts.length === 0 || hosts.some((h) => h.classList.contains("is-rendering") || !h.querySelector("svg"))) return false;
          return performance.now();
        },
        null,
        { polling: 250, timeout: forever }
      )
    ).jsonValue();
    return { page, setUp };
  }

  it("loads without the page script (the measure of this machine)", { timeout: forever }, async () => {
    const { page, load } = await loadWithoutScript();
    loadBare = load;
    slowness = Math.max(1, loadBare / quietLoad);
    await page.waitForTimeout(1000);
    bareScroll = await page.evaluate(scrollThrough);
    await page.close();
  });

  it("is fully set up within twice that, scrolls with no task over 200 ms, and searches in time", { timeout: forever }, async (t) => {
    let { page, setUp } = await setUpPage();
    for (let pass = 2; pass <= 3 && setUp > 2 * loadBare; pass++) {
      // A busy neighbour slows one load more than another: measure both
      // again, one right after the other.
      await page.close();
      const bare = await loadWithoutScript();
      await bare.page.close();
      loadBare = bare.load;
      slowness = Math.max(1, loadBare / quietLoad);
      ({ page, setUp } = await setUpPage());
    }
    assert.ok(setUp <= 2 * loadBare, `set up after ${Math.round(setUp)} ms, load without the script took ${Math.round(loadBare)} ms`);

    // No task while scrolling takes over 200 ms, and the page's script does
    // little in any frame. (The page without its script, whose long article
    // is not shown in parts, is scrolled too, for the figures beside.)
    const smooth = ({ result: s, slowness: k }) => s.scriptMax <= 50 * k && s.longest <= 200 * k;
    const scrollPass = async () => {
      await page.waitForTimeout(1000);
      return slownessAround(page, slowness, () => page.evaluate(scrollThrough));
    };
    let scroll = await scrollPass();
    for (let pass = 2; pass <= 3 && !smooth(scroll); pass++) {
      // A neighbour on a shared machine can stall the browser for a moment:
      // more passes tell such a stall from a page that is slow to scroll.
      await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
      scroll = await scrollPass();
    }
    const context = `with the script ${JSON.stringify(scroll)}, without ${JSON.stringify(bareScroll)}`;
    assert.ok(scroll.result.scriptMax <= 50 * scroll.slowness, `the script's work in any frame: ${context}`);
    assert.ok(scroll.result.longest <= 200 * scroll.slowness, `the longest task while scrolling: ${context}`);

    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    const inTime = ({ result: s, slowness: k }) => s.firstHit <= 200 * k && s.finalCount <= 3000 * k;
    const searchOnce = () => slownessAround(page, slowness, () => page.evaluate(searchFor));
    let search = await searchOnce();
    for (let attempt = 2; attempt <= 3 && !inTime(search); attempt++) {
      // As with scrolling: a stall of the shared machine is told from a
      // slow search by trying again.
      await page.click("#search-close");
      await page.waitForTimeout(1000);
      search = await searchOnce();
    }
    t.diagnostic(JSON.stringify({ loadBare: Math.round(loadBare), setUp: Math.round(setUp), scroll, bareScroll, search }));
    const { result: found, slowness: k } = search;
    assert.ok(found.count > 50000, `a common word: ${found.count} hits`);
    assert.ok(found.firstHit <= 200 * k, `first hit after ${Math.round(found.firstHit)} ms (x${k.toFixed(1)})`);
    assert.ok(found.finalCount <= 3000 * k, `final count after ${Math.round(found.finalCount)} ms (x${k.toFixed(1)})`);
    await page.close();
  });
});
