#!/usr/bin/env node
// The page in headless Chromium, side by side with the pre-rendered set-up a
// reader would otherwise use (bench/page_peer.mjs), on the same generated
// documents: 1, 5 and 10 MB of varied sections, a 5 MB changelog whose raw
// HTML leaves an <object> open around the rest of the page, and a 1 MB
// code block. Each figure is the median of --runs loads (default 5); the
// two sides take turns, load by load.
//
//   first paint   first contentful paint, from navigation start
//   set up        the frame after the page's scripts are done, drawn (the
//                 first task after it), from navigation start. Done is, for
//                 tolva, the page script's "tolva-ready" mark when it sets
//                 one, else the first moment (polled every 50 ms) at which
//                 every code block has its copy button, the contents are
//                 built, every formula is typeset and every diagram drawn;
//                 for the peer its script's "peer-ready" mark, set once code
//                 is highlighted, formulas typeset and diagrams drawn
//   no script     tolva's page with its page script blocked: its load event
//   longest task  the longest run of the page's own scripts (theirs and the
//                 libraries they load) after first paint, from the long
//                 animation frames the browser reports (none: under 50 ms)
//   theme         switching to the dark look: the longest frame after it
//                 (script, style, layout and paint), and the longest run of
//                 script in it; the peer follows the system's scheme
//   scroll        the page's own script time per frame while three stretches
//                 are scrolled 100 px a frame (the CPU profile's samples)
//   heap          the JavaScript heap after set-up and a collection
//
// The 5 MB document also gets what the page's size test once asserted, each
// beside its target: set-up against the load without the script, the
// longest task while scrolling, a search's first hit and final count, and
// the longest task of a live update, of opening the contents, of a search
// and of print set-up. A three-line document gives DOMContentLoaded with
// and without the lazily loaded libraries (blocked).
//
//   node bench/page_bench.mjs [--runs 5] [--cases 1,5,10,object,code,small]
//
// A benchmark, not a test: figures depend on the machine and its load.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { bigDocument } from "../tests/browser/bigdoc.mjs";
import { admit, launchBrowser, skipReason, startViewer } from "../tests/browser/harness.mjs";
import { startPeer } from "./page_peer.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const runs = Number(option("--runs", "5"));
const chosen = option("--cases", "1,5,10,object,code,small").split(",");
const forever = 30 * 60 * 1000;
const megabyte = 1024 * 1024;

const reason = skipReason() ?? (fs.existsSync("/usr/bin/cmark-gfm") ? null : "cmark-gfm not found");
if (reason) {
  console.error(`page_bench: ${reason}`);
  process.exit(1);
}

function median(list) {
  const values = list.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return values.length ? values[Math.floor((values.length - 1) / 2)] : NaN;
}
const ms = (value) => (Number.isFinite(value) ? `${Math.round(value).toLocaleString("en")} ms` : "-");
const task = (value) => (value === 0 ? "< 50 ms" : ms(value));
const mb = (value) => (Number.isFinite(value) ? `${value.toFixed(1)} MB` : "-");

// ------------------------------------------------------------- documents

// A changelog that quotes the engine's error text: "#<Object>" is valid raw
// inline HTML, an <object> element that then holds the rest of the page.
const objectDocument = (bytes) =>
  bigDocument(bytes, { title: "Changelog" }).replace(
    "The first paragraph of the document.",
    "Fixed: calling the hook threw `TypeError` #<Object> is not a function."
  );

function codeDocument(bytes) {
  const lines = ["# A 1 MB code block", "", "The whole listing:", "", "```javascript"];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line = `const value${i} = compute(${i}, "the ${i % 7 === 0 ? "report" : "page"}") + total * ${i % 97}; // step ${i}`;
    lines.push(line);
    size += line.length + 1;
  }
  lines.push("```", "", "The end of the listing.", "");
  return lines.join("\n");
}

const cases = [
  { key: "1", name: "1 MB", markdown: () => bigDocument(1 * megabyte) },
  { key: "5", name: "5 MB", markdown: () => bigDocument(5 * megabyte), extras: true },
  { key: "10", name: "10 MB", markdown: () => bigDocument(10 * megabyte) },
  { key: "object", name: "5 MB, open <object>", markdown: () => objectDocument(5 * megabyte) },
  { key: "code", name: "1 MB code block", markdown: () => codeDocument(1 * megabyte) },
].filter((c) => chosen.includes(c.key));

// ------------------------------------------------------ in-page probes

// Collects the long animation frames from the page's start, and notes when
// the frame after a side's ready mark has been drawn.
function watchFrames() {
  window.__frames = [];
  window.__drawn = 0;
  window.__drawAfter = () => {
    if (window.__drawScheduled) return;
    window.__drawScheduled = true;
    requestAnimationFrame(() => setTimeout(() => (window.__drawn = performance.now()), 0));
  };
  if (PerformanceObserver.supportedEntryTypes.includes("long-animation-frame")) {
    new PerformanceObserver((list) => window.__frames.push(...list.getEntries())).observe({ type: "long-animation-frame" });
  }
  new PerformanceObserver((list) => {
    if (list.getEntries().some((mark) => mark.name === "tolva-ready" || mark.name === "peer-ready")) window.__drawAfter();
  }).observe({ type: "mark" });
}

// tolva is set up and drawn: the frame after its ready mark, else after the
// first poll that finds everything the script adds.
function tolvaSetUp() {
  if (window.__drawn) return window.__drawn;
  if (performance.getEntriesByName("tolva-ready").length > 0) return false;
  const article = document.querySelector("article.markdown-body");
  if (!article || document.documentElement.dataset.tolvaTheme === undefined || document.readyState === "loading") return false;
  if (article.querySelector("h1[id], h2[id], h3[id], h4[id]") && !document.querySelector("#toc li")) return false;
  if (article.querySelector('.tolva-math:not([data-rendered="true"])')) return false;
  for (const host of article.querySelectorAll(".tolva-mermaid")) {
    if (host.classList.contains("is-rendering") || !host.firstElementChild) return false;
  }
  for (const pre of article.querySelectorAll("pre")) {
    if (pre.closest(".tolva-mermaid") || pre.closest(".lntd:first-child")) continue;
    if (!pre.closest(".tolva-code")?.querySelector(".tolva-copy")) return false;
  }
  window.__drawAfter();
  return false;
}

function peerSetUp() {
  return window.__drawn || false;
}

// The longest run of the page's own scripts among the long frames since
// `since`, and the longest such frame.
function ownWork(since) {
  let script = 0;
  let frame = 0;
  for (const entry of window.__frames) {
    if (entry.startTime + entry.duration < since) continue;
    frame = Math.max(frame, entry.duration);
    for (const s of entry.scripts) {
      if (s.sourceURL.startsWith(location.origin)) script = Math.max(script, s.duration);
    }
  }
  return { script, frame };
}

function paintTimes() {
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  const [navigation] = performance.getEntriesByType("navigation");
  return { firstPaint: paint ? paint.startTime : NaN, load: navigation.loadEventEnd, contentLoaded: navigation.domContentLoadedEventEnd };
}

// Scrolls three stretches (from 5 %, 50 % and 90 % of the page), 100 px a
// frame for 60 frames each; resolves with the number of frames.
function scrollThrough() {
  return new Promise((resolve) => {
    const height = document.documentElement.scrollHeight;
    const starts = [0.05, 0.5, 0.9].map((f) => f * height);
    let stretch = 0;
    let count = 0;
    let frames = 0;
    window.scrollTo({ top: starts[0], behavior: "instant" });
    const frame = () => {
      frames++;
      if (++count > 60) {
        count = 0;
        if (++stretch === starts.length) {
          setTimeout(() => resolve(frames), 300);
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

// Types "the" into the search as one input event; resolves with the times
// from the end of the typing pause (120 ms) to the frames after the first
// hit and the final count were drawn, and the count.
function searchFor() {
  return new Promise((resolve) => {
    document.getElementById("search-open").click();
    const input = document.getElementById("search-input");
    const counter = document.getElementById("search-count");
    input.value = "the";
    const start = performance.now() + 120;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    let firstHit = NaN;
    let sawHit = false;
    let sawFinal = false;
    const frame = () => {
      const now = performance.now();
      if (sawHit && Number.isNaN(firstHit)) firstHit = now - start;
      if (sawFinal) {
        resolve({ firstHit, finalCount: now - start, hits: Number(counter.textContent.split("/")[1]) });
        return;
      }
      sawHit = sawHit || (CSS.highlights.get("tolva-search-current")?.size ?? 0) > 0;
      sawFinal = /^\d+\/\d+$/.test(counter.textContent) && counter.textContent !== "0/0";
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

const settle = (page, milliseconds) => page.waitForTimeout(milliseconds);
const now = (page) => page.evaluate(() => performance.now());

// The page's own script time in the CPU profile of `action`, in ms: every
// sample whose stack holds a function of a script from the page's origin.
async function ownProfileTime(page, cdp, action) {
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  const result = await action();
  const { profile } = await cdp.send("Profiler.stop");
  await cdp.send("Profiler.disable");
  const origin = new URL(page.url()).origin;
  const parent = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const own = new Map();
  const isOwn = (id) => {
    if (own.has(id)) return own.get(id);
    const node = byId.get(id);
    const mine = node.callFrame.url.startsWith(origin) || (parent.has(id) && isOwn(parent.get(id)));
    own.set(id, mine);
    return mine;
  };
  let micro = 0;
  profile.samples.forEach((id, i) => {
    if (isOwn(id)) micro += profile.timeDeltas[i + 1] ?? profile.timeDeltas[i];
  });
  return { result, milliseconds: micro / 1000 };
}

async function heapMegabytes(cdp) {
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  return usedSize / megabyte;
}

// ------------------------------------------------------------ one load

async function newPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(forever);
  await page.addInitScript(watchFrames);
  return page;
}

// Loads `url` and measures it; `side` is "tolva" or "peer".
async function measureLoad(browser, url, side) {
  const page = await newPage(browser);
  const cdp = await page.context().newCDPSession(page);
  try {
    await page.goto(url, { waitUntil: "commit", timeout: forever });
    const probe = side === "tolva" ? tolvaSetUp : peerSetUp;
    const setUp = await (await page.waitForFunction(probe, null, { polling: 50, timeout: forever })).jsonValue();
    const times = await page.evaluate(paintTimes);
    const longest = (await page.evaluate(ownWork, times.firstPaint)).script;
    const heap = await heapMegabytes(cdp);
    await settle(page, 500);
    const scrollStart = await now(page);
    const scrolled = await ownProfileTime(page, cdp, () => page.evaluate(scrollThrough));
    const scrollPerFrame = scrolled.milliseconds / scrolled.result;
    const scrollLongest = (await page.evaluate(ownWork, scrollStart)).frame;
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    const theme = await switchToDark(page, side);
    return { ...times, setUp, longest, heap, scrollPerFrame, scrollLongest, theme, page };
  } catch (error) {
    await page.close();
    throw error;
  }
}

// The dark look: tolva's button goes auto -> light -> dark (the second click
// is measured); the peer follows the system's scheme.
async function switchToDark(page, side) {
  if (side === "tolva") {
    await page.evaluate(() => document.getElementById("theme-toggle").click());
    await settle(page, 1500);
  }
  const since = await now(page);
  if (side === "tolva") {
    await page.evaluate(() => document.getElementById("theme-toggle").click());
  } else {
    await page.emulateMedia({ colorScheme: "dark" });
  }
  await settle(page, 2000);
  const work = await page.evaluate(ownWork, since);
  if (side === "peer") await page.emulateMedia({ colorScheme: "light" });
  return work;
}

async function loadWithoutScript(browser, url) {
  const page = await newPage(browser);
  try {
    await page.route(/\/__tolva\/assets\/app\.js$/, (route) => route.abort());
    await page.goto(url, { waitUntil: "load", timeout: forever });
    return (await page.evaluate(paintTimes)).load;
  } finally {
    await page.close();
  }
}

// The longest task of ours while `action` runs (and 1.5 s after).
async function ownTaskOf(page, action) {
  const since = await now(page);
  const result = await action();
  await settle(page, 1500);
  return { result, longest: (await page.evaluate(ownWork, since)).script };
}

// What the 5 MB page does for a reader: the contents opened, a search, print
// set-up and a live update, each with its longest task of ours.
async function readerActions(page, file) {
  const out = {};
  await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
  await settle(page, 500);
  out.contents = (
    await ownTaskOf(page, () =>
      page.evaluate(async () => {
        const toggle = document.getElementById("toc-toggle");
        toggle.click();
        await new Promise((resolve) => setTimeout(resolve, 300));
        toggle.click();
      })
    )
  ).longest;
  const search = await ownTaskOf(page, () => page.evaluate(searchFor));
  Object.assign(out, search.result, { search: search.longest });
  await page.evaluate(() => document.getElementById("search-close").click());
  out.print = (
    await ownTaskOf(page, () =>
      page.evaluate(async () => {
        window.dispatchEvent(new Event("beforeprint"));
        await new Promise((resolve) => setTimeout(resolve, 300));
        window.dispatchEvent(new Event("afterprint"));
      })
    )
  ).longest;
  await page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight / 2, behavior: "instant" }));
  const original = fs.readFileSync(file, "utf8");
  const update = await ownTaskOf(page, async () => {
    const started = Date.now();
    fs.writeFileSync(file, original.replace(/\n\n/, "\n\n## Update marker\n\n"));
    await page.waitForFunction(() => document.getElementById("update-marker") && document.querySelector("#toc li"), null, {
      polling: 20,
      timeout: forever,
    });
    return Date.now() - started;
  });
  Object.assign(out, { updateShown: update.result, update: update.longest });
  fs.writeFileSync(file, original);
  await page.waitForFunction(() => !document.getElementById("update-marker"), null, { polling: 100, timeout: forever });
  return out;
}

// ------------------------------------------------------------- the cases

// Gets the browser in through the address the viewer opened, when that
// carries a key (a build from before the access key opens its page as it
// is, and its long pages take longer than a navigation may).
async function letIn(browser, viewer) {
  if (new URL(viewer.openedUrl).search !== "") {
    await admit(browser, viewer);
  }
}

async function measureCase(browser, item) {
  const markdown = item.markdown();
  const viewer = await startViewer({ files: { "doc.md": markdown } });
  const peer = await startPeer({ doc: markdown });
  const file = path.join(viewer.docsDir, "doc.md");
  const samples = { tolva: [], peer: [], bare: [], actions: [] };
  try {
    await letIn(browser, viewer);
    for (let run = 1; run <= runs; run++) {
      const ours = await measureLoad(browser, viewer.url, "tolva");
      if (item.extras) samples.actions.push(await readerActions(ours.page, file));
      await ours.page.close();
      const theirs = await measureLoad(browser, peer.urlOf("doc"), "peer");
      await theirs.page.close();
      samples.tolva.push(ours);
      samples.peer.push(theirs);
      samples.bare.push(await loadWithoutScript(browser, viewer.url));
      console.error(
        `page_bench: ${item.name} run ${run}: set up ${Math.round(ours.setUp)} / ${Math.round(theirs.setUp)} ms, ` +
          `no script ${Math.round(samples.bare.at(-1))} ms`
      );
    }
  } finally {
    viewer.stop();
    await peer.stop();
  }
  const of = (list, pick) => median(list.map(pick));
  const side = (list) => ({
    firstPaint: of(list, (s) => s.firstPaint),
    setUp: of(list, (s) => s.setUp),
    longest: of(list, (s) => s.longest),
    themeFrame: of(list, (s) => s.theme.frame),
    themeScript: of(list, (s) => s.theme.script),
    scrollPerFrame: of(list, (s) => s.scrollPerFrame),
    scrollLongest: of(list, (s) => s.scrollLongest),
    heap: of(list, (s) => s.heap),
  });
  const actions = {};
  for (const key of Object.keys(samples.actions[0] ?? {})) actions[key] = of(samples.actions, (a) => a[key]);
  return { name: item.name, tolva: side(samples.tolva), peer: side(samples.peer), bare: median(samples.bare), actions };
}

// A three-line document's DOMContentLoaded, as served and with the math and
// diagram libraries blocked.
async function measureSmall(browser) {
  const viewer = await startViewer({ files: { "doc.md": "# Notes\n\nA short page.\n" } });
  const libraries = /\/__tolva\/assets\/(katex[^/]*|mermaid[^/]*)\.js$/;
  const served = [];
  const blocked = [];
  const heaps = [];
  try {
    await letIn(browser, viewer);
    for (let run = 1; run <= Math.max(runs, 9); run++) {
      for (const block of [false, true]) {
        const page = await newPage(browser);
        const cdp = await page.context().newCDPSession(page);
        if (block) await page.route(libraries, (route) => route.abort());
        await page.goto(viewer.url, { waitUntil: "load" });
        (block ? blocked : served).push((await page.evaluate(paintTimes)).contentLoaded);
        if (!block) heaps.push(await heapMegabytes(cdp));
        await page.close();
      }
    }
  } finally {
    viewer.stop();
  }
  return { served: median(served), blocked: median(blocked), heap: median(heaps) };
}

// ------------------------------------------------------------ the report

const browser = await launchBrowser();
const results = [];
let small = null;
try {
  for (const item of cases) results.push(await measureCase(browser, item));
  if (chosen.includes("small")) small = await measureSmall(browser);
} finally {
  await browser.close();
}

console.log(`tolva page benchmark: median of ${runs}, ${os.cpus().length} cores, load average ${os.loadavg().map((x) => x.toFixed(2)).join(" ")}`);
const header = ["document", "first paint", "set up", "ratio", "no script", "set up / no script", "longest task (ours)", "theme: frame (script)", "scroll, ours per frame", "longest frame scrolling", "heap"];
console.log(`| ${header.join(" | ")} |`);
console.log(`|${header.map(() => "---").join("|")}|`);
for (const r of results) {
  for (const [label, s] of [
    ["tolva", r.tolva],
    ["pre-rendered", r.peer],
  ]) {
    const ours = label === "tolva";
    console.log(
      `| ${r.name}, ${label} | ${ms(s.firstPaint)} | ${ms(s.setUp)} | ${ours ? `${(r.tolva.setUp / r.peer.setUp).toFixed(2)}` : ""} | ${
        ours ? ms(r.bare) : ""
      } | ${ours ? `${(s.setUp / r.bare).toFixed(2)}×` : ""} | ${task(s.longest)} | ${task(s.themeFrame)} (${task(s.themeScript)}) | ${
        Number.isFinite(s.scrollPerFrame) ? `${s.scrollPerFrame.toFixed(2)} ms` : "-"
      } | ${task(s.scrollLongest)} | ${mb(s.heap)} |`
    );
  }
}

// Each figure beside its target.
const targets = [];
const target = (name, value, shown, goal, met) => targets.push({ name, shown, goal, met: Number.isFinite(value) && met });
for (const r of results) {
  target(`${r.name}: set up / pre-rendered`, r.tolva.setUp / r.peer.setUp, (r.tolva.setUp / r.peer.setUp).toFixed(2), "<= 1.0", r.tolva.setUp <= r.peer.setUp);
  target(`${r.name}: set up / no script`, r.tolva.setUp / r.bare, `${(r.tolva.setUp / r.bare).toFixed(2)}×`, "<= 1.2×", r.tolva.setUp <= 1.2 * r.bare);
  target(`${r.name}: longest task of ours after first paint`, r.tolva.longest, task(r.tolva.longest), "<= 50 ms", r.tolva.longest <= 50);
  target(`${r.name}: scroll, our work per frame`, r.tolva.scrollPerFrame, `${r.tolva.scrollPerFrame.toFixed(2)} ms`, "<= 2 ms", r.tolva.scrollPerFrame <= 2);
  target(`${r.name}: longest frame while scrolling`, r.tolva.scrollLongest, task(r.tolva.scrollLongest), "<= 200 ms", r.tolva.scrollLongest <= 200);
  target(`${r.name}: theme switch, our longest task`, r.tolva.themeScript, task(r.tolva.themeScript), "<= 50 ms", r.tolva.themeScript <= 50);
  const a = r.actions;
  if (a.search !== undefined) {
    target(`${r.name}: search first hit`, a.firstHit, ms(a.firstHit), "<= 200 ms", a.firstHit <= 200);
    target(`${r.name}: search final count (${a.hits} hits)`, a.finalCount, ms(a.finalCount), "<= 3,000 ms", a.finalCount <= 3000);
    for (const [key, label] of [
      ["search", "a search"],
      ["contents", "opening the contents"],
      ["print", "print set-up"],
      ["update", `a live update (shown after ${ms(a.updateShown)})`],
    ]) {
      target(`${r.name}: longest task of ours, ${label}`, a[key], task(a[key]), "<= 50 ms", a[key] <= 50);
    }
  }
}
if (small) {
  console.log(
    `\nthree-line document, DOMContentLoaded: ${ms(small.served)} as served, ${ms(small.blocked)} with the math and diagram libraries blocked; heap ${mb(small.heap)}`
  );
  target("three-line document: DOMContentLoaded / libraries blocked", small.served / small.blocked, `${(small.served / small.blocked).toFixed(2)}×`, "<= 1.1×", small.served <= 1.1 * small.blocked);
}
console.log("\n| figure | value | target | |\n|---|---|---|---|");
for (const t of targets) console.log(`| ${t.name} | ${t.shown} | ${t.goal} | ${t.met ? "met" : "MISSED"} |`);
if (args.includes("--json")) {
  fs.writeFileSync(option("--json", "page_bench.json"), JSON.stringify({ results, small, targets }, null, 2));
}
