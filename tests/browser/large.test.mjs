// A 5 MB document of many varied sections (sent while it is converted):
// the page arrives whole, its script sets it up (parts, copy buttons,
// contents, formulas, the diagram), it scrolls through without errors, and
// a search for a common word counts its hits. How fast is the page
// benchmark's to say (bench/page_bench.mjs), not this test's.
import assert from "node:assert/strict";
import { it } from "node:test";
import { bigDocument } from "./bigdoc.mjs";
import { describeWithViewer } from "./harness.mjs";

const markdown = bigDocument(5 * 1024 * 1024);
const lastSection = Number([...markdown.matchAll(/^## Section (\d+)/gm)].at(-1)[1]);
const forever = 10 * 60 * 1000;

// Everything the page script adds is there.
function setUp() {
  const article = document.querySelector("article.markdown-body");
  if (!article || document.documentElement.dataset.tolvaReady === undefined || !document.querySelector("#toc li")) return false;
  if (article.querySelector('.tolva-math:not([data-rendered="true"])')) return false;
  const hosts = [...article.querySelectorAll(".tolva-mermaid")];
  if (hosts.length === 0 || hosts.some((h) => h.classList.contains("is-rendering") || !h.querySelector("svg"))) return false;
  for (const pre of article.querySelectorAll("pre")) {
    if (pre.closest(".tolva-mermaid")) continue;
    if (!pre.closest(".tolva-code")?.querySelector(".tolva-copy")) return false;
  }
  return true;
}

// Scrolls through three stretches of the page, 100 px a frame.
function scrollThrough() {
  return new Promise((resolve) => {
    const height = document.documentElement.scrollHeight;
    const starts = [0.05, 0.5, 0.9].map((f) => f * height);
    let stretch = 0;
    let frames = 0;
    window.scrollTo({ top: starts[0], behavior: "instant" });
    const frame = () => {
      if (++frames > 60) {
        frames = 0;
        if (++stretch === starts.length) {
          resolve();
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

describeWithViewer("a 5 MB document", { files: { "doc.md": markdown } }, (state) => {
  it("arrives whole without the page script", { timeout: forever }, async () => {
    const page = await state.browser.newPage();
    await page.route(/\/__tolva\/assets\/app\.js$/, (route) => route.abort());
    await page.goto(state.viewer.url, { waitUntil: "load", timeout: forever });
    const shown = await page.evaluate((n) => {
      const article = document.querySelector("article.markdown-body");
      return {
        last: [...article.querySelectorAll("h2")].at(-1).textContent.startsWith(`Section ${n}:`),
        parts: article.querySelectorAll(".tolva-part").length,
      };
    }, lastSection);
    assert.deepEqual(shown, { last: true, parts: 0 });
    await page.close();
  });

  it("is set up in parts, scrolls through and counts a search's hits", { timeout: forever }, async () => {
    const page = await state.browser.newPage();
    await page.goto(state.viewer.url, { waitUntil: "commit", timeout: forever });
    await page.waitForFunction(setUp, null, { polling: 250, timeout: forever });
    const parts = await page.$$eval("article.markdown-body > .tolva-part", (list) => list.length);
    assert.ok(parts > 10, `the article is shown in parts (${parts})`);

    await page.evaluate(scrollThrough);
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));

    await page.click("#search-open");
    await page.fill("#search-input", "the");
    await page.waitForFunction(
      () => {
        const count = document.getElementById("search-count").textContent;
        return /^\d+\/\d+$/.test(count) && count !== "0/0" && CSS.highlights.get("tolva-search-current")?.size > 0;
      },
      null,
      { polling: 100, timeout: forever }
    );
    const hits = await page.$eval("#search-count", (counter) => Number(counter.textContent.split("/")[1]));
    assert.ok(hits > 50000, `a common word: ${hits} hits`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
