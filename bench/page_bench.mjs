#!/usr/bin/env node
// The page in the browser at document sizes of 1, 2.5 and 5 MB: the real
// viewer (build/tolva, or $TOLVA_BIN) serves a generated document from a
// temporary folder and headless Chromium loads it. Printed per size:
//
//   load, no script   the page's load event with the page script blocked
//   load / set-up     the load event, and the moment every code block has its
//                     copy button, the contents are built, every formula is
//                     typeset and every diagram drawn (from navigation start);
//                     the set-up as a multiple of the load without the script
//   scroll            long tasks (over 50 ms), the longest and the median
//                     frame while three stretches of the page are scrolled
//                     100 px a frame; the same without the script beside them
//   search            a search for "the": its first hit on screen, its final
//                     count on screen (from the input event, which waits
//                     120 ms for more typing), and closing it
//   update            from writing the file (a heading inserted at the top)
//                     to the new content shown and set up; median of N saves
//
//   node bench/page_bench.mjs [--sizes 1,2.5,5] [--updates 3]
//
// A benchmark, not a test: figures depend on the machine and its load.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { bigDocument } from "../tests/browser/bigdoc.mjs";
import { admit, launchBrowser, skipReason, startViewer } from "../tests/browser/harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const sizes = option("--sizes", "1,2.5,5").split(",").map(Number);
const updates = Number(option("--updates", "3"));
const forever = 30 * 60 * 1000;

const reason = skipReason();
if (reason) {
  console.error(`page_bench: ${reason}`);
  process.exit(1);
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const ms = (value) => (Number.isFinite(value) ? `${Math.round(value)} ms` : "-");

// Every code block has its copy button, the contents exist, no formula waits
// for typesetting and every diagram is drawn: the page is fully set up.
function setUpDone() {
  const article = document.querySelector("article.markdown-body");
  if (!article || document.documentElement.dataset.tolvaTheme === undefined) return false;
  if (!document.querySelector("#toc li")) return false;
  if (article.querySelector('.tolva-math:not([data-rendered="true"])')) return false;
  for (const host of article.querySelectorAll(".tolva-mermaid")) {
    if (host.classList.contains("is-rendering") || !host.firstElementChild) return false;
  }
  for (const pre of article.querySelectorAll("pre")) {
    if (pre.closest(".tolva-mermaid")) continue;
    const wrapper = pre.closest(".tolva-code");
    if (!wrapper || !wrapper.querySelector(".tolva-copy")) return false;
  }
  return performance.now();
}

function loadEventEnd() {
  const [entry] = performance.getEntriesByType("navigation");
  return entry ? entry.loadEventEnd : NaN;
}

// Scrolls through three stretches of the page (from 5 %, 50 % and 90 % of
// its height), 100 px a frame for 60 frames each; gives the long tasks seen
// meanwhile (and in the 300 ms after) and the median frame.
function scrollThrough() {
  return new Promise((resolve) => {
    const tasks = [];
    let observer = null;
    if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
      observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration)));
      observer.observe({ type: "longtask" });
    }
    const height = document.documentElement.scrollHeight;
    const starts = [0.05, 0.5, 0.9].map((f) => f * height);
    const frames = [];
    let last = null;
    let stretch = 0;
    let count = 0;
    window.scrollTo({ top: starts[0], behavior: "instant" });
    const frame = (now) => {
      if (last !== null) frames.push(now - last);
      last = now;
      if (++count > 60) {
        count = 0;
        if (++stretch === starts.length) {
          setTimeout(() => {
            observer?.disconnect();
            frames.sort((a, b) => a - b);
            resolve({
              longTasks: tasks.length,
              longest: tasks.length ? Math.max(...tasks) : 0,
              medianFrame: frames[Math.floor(frames.length / 2)],
            });
          }, 300);
          return;
        }
        window.scrollTo({ top: starts[stretch], behavior: "instant" });
        last = null;
      } else {
        window.scrollBy({ top: 100, behavior: "instant" });
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// Opens the search and types `query` as one input event; resolves with the
// times from the input event to the first hit and to the final count on
// screen, and from closing to the page without hits on screen. A change
// counts as on screen at the next frame's start, once the frame that drew
// it has been laid out and painted.
function searchFor(query) {
  return new Promise((resolve) => {
    document.getElementById("search-open").click();
    const input = document.getElementById("search-input");
    const counter = document.getElementById("search-count");
    input.value = query;
    const start = performance.now();
    input.dispatchEvent(new Event("input", { bubbles: true }));
    let firstHit = NaN;
    let sawHit = false;
    let sawFinal = false;
    const frame = (now) => {
      if (sawHit && Number.isNaN(firstHit)) firstHit = now - start;
      if (sawFinal) {
        const finalCount = now - start;
        const count = counter.textContent.split("/")[1];
        const closing = performance.now();
        document.getElementById("search-close").click();
        requestAnimationFrame(() => requestAnimationFrame((closed) => resolve({ firstHit, finalCount, count, close: closed - closing })));
        return;
      }
      sawHit = sawHit || (CSS.highlights.get("tolva-search-current")?.size ?? 0) > 0;
      sawFinal = /^\d+\/\d+$/.test(counter.textContent) && counter.textContent !== "0/0";
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

async function waitForSetUp(page) {
  const handle = await page.waitForFunction(setUpDone, null, { polling: 100, timeout: forever });
  return handle.jsonValue();
}

// Inserts a heading near the top of the file and waits until the page shows
// it, set up; the time runs from the write.
async function update(page, file, round) {
  const id = `update-marker-${round}`;
  const text = fs.readFileSync(file, "utf8").replace(/\n\n/, `\n\n## Update marker ${round}\n\n`);
  const start = Date.now();
  fs.writeFileSync(file, text);
  const deadline = start + forever;
  for (;;) {
    try {
      const shown = await page.evaluate((marker) => {
        if (!document.getElementById(marker) || !document.querySelector("#toc li")) return false;
        const theme = document.documentElement.dataset.tolvaTheme;
        return theme !== undefined;
      }, id);
      if (shown) return Date.now() - start;
    } catch {
      // The page is navigating: try again.
    }
    if (Date.now() > deadline) throw new Error("update never shown");
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function measure(browser, megabytes) {
  const bytes = Math.round(megabytes * 1024 * 1024);
  const viewer = await startViewer({ files: { "doc.md": bigDocument(bytes) } });
  const file = path.join(viewer.docsDir, "doc.md");
  const row = { size: `${megabytes} MB` };
  try {
    await admit(browser, viewer);
    // Without the page script.
    const bare = await browser.newPage();
    bare.setDefaultTimeout(forever);
    await bare.route(/\/__tolva\/assets\/app\.js$/, (route) => route.abort());
    await bare.goto(viewer.url, { waitUntil: "load", timeout: forever });
    row.loadBare = await bare.evaluate(loadEventEnd);
    await bare.waitForTimeout(1000);
    const bareScroll = await bare.evaluate(scrollThrough);
    row.scrollBare = bareScroll.medianFrame;
    row.longTasksBare = bareScroll.longTasks;
    row.longestBare = bareScroll.longest;
    await bare.close();

    // With it.
    const page = await browser.newPage();
    page.setDefaultTimeout(forever);
    await page.goto(viewer.url, { waitUntil: "load", timeout: forever });
    row.load = await page.evaluate(loadEventEnd);
    row.setUp = await waitForSetUp(page);
    await page.waitForTimeout(1000);
    const scroll = await page.evaluate(scrollThrough);
    Object.assign(row, scroll);
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    const search = await page.evaluate(searchFor, "the");
    Object.assign(row, { firstHit: search.firstHit, finalCount: search.finalCount, hits: search.count, close: search.close });
    await page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight / 2, behavior: "instant" }));
    const latencies = [];
    for (let round = 1; round <= updates; round++) latencies.push(await update(page, file, round));
    row.update = median(latencies);
    row.updateMax = Math.max(...latencies);
    await page.close();
  } finally {
    viewer.stop();
  }
  return row;
}

const browser = await launchBrowser();
const rows = [];
try {
  for (const size of sizes) {
    const row = await measure(browser, size);
    rows.push(row);
    console.error(`page_bench: ${JSON.stringify(row)}`);
  }
} finally {
  await browser.close();
}

console.log(`tolva page benchmark, ${os.cpus().length} cores, load average ${os.loadavg().map((x) => x.toFixed(2)).join(" ")}`);
const header = ["size", "load, no script", "load", "set-up", "set-up / no script", "long tasks (no script)", "longest (no script)", "median frame (no script)", "search first hit", "final count", "hits", "close", `update (median of ${updates})`, "slowest update"];
const lines = rows.map((r) => [
  r.size,
  ms(r.loadBare),
  ms(r.load),
  ms(r.setUp),
  `${(r.setUp / r.loadBare).toFixed(2)}×`,
  `${r.longTasks} (${r.longTasksBare})`,
  `${ms(r.longest)} (${ms(r.longestBare)})`,
  `${ms(r.medianFrame)} (${ms(r.scrollBare)})`,
  ms(r.firstHit),
  ms(r.finalCount),
  String(r.hits),
  ms(r.close),
  ms(r.update),
  ms(r.updateMax),
]);
console.log(`| ${header.join(" | ")} |`);
console.log(`|${header.map(() => "---").join("|")}|`);
for (const line of lines) console.log(`| ${line.join(" | ")} |`);
