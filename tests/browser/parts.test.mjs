// A long article is shown in parts that the browser lays out only near the
// window. Every block stands exactly where it stands without parts, at any
// width and after a live update; paper gets every part; jumps, search,
// the browser's own find and the contents reach blocks in parts out of
// sight; scrolling up never makes the page move under the reader; a file
// briefly gone comes back in parts at the same place, and an article that
// became short is whole again.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { bigDocument } from "./bigdoc.mjs";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

// About 4,400 top-level blocks, with a word near the end found nowhere else.
const base = bigDocument(600 * 1024) + "\n\n## The last section\n\nA quokka stands at the very end.\n";

const docFile = (state) => path.join(state.viewer.docsDir, "doc.md");

async function openLong(state, page) {
  fs.writeFileSync(docFile(state), base);
  await openPage(page, state.viewer.url);
  await waitForDiagrams(page);
  await page.waitForFunction(() => !document.querySelector(".tolva-part.is-measuring"), null, { timeout: patience });
}

// The top of every block from the article's top, the page's height and the
// number of parts. A block in a part out of sight is read twice: the first
// read of a box there has the browser lay the part out.
const layout = (page) =>
  page.evaluate(() => {
    const article = document.querySelector("article.markdown-body");
    const origin = article.getBoundingClientRect().top;
    const blocks = [...article.querySelectorAll(":scope > :not(.tolva-part), :scope > .tolva-part > *")];
    return {
      parts: article.querySelectorAll(":scope > .tolva-part").length,
      height: document.documentElement.scrollHeight,
      tops: blocks.map((block) => {
        block.getBoundingClientRect();
        return block.getBoundingClientRect().top - origin;
      }),
    };
  });

// The same with the parts laid out as plain blocks, as on paper.
async function flatLayout(page) {
  const style = await page.addStyleTag({
    content: ".markdown-body > .tolva-part { display: block !important; content-visibility: visible !important; margin-top: 0 !important }",
  });
  const flat = await layout(page);
  await style.evaluate((element) => element.remove());
  return flat;
}

async function assertInPlace(page, what) {
  const parted = await layout(page);
  const flat = await flatLayout(page);
  assert.ok(parted.parts > 10, `${what}: ${parted.parts} parts`);
  assert.equal(parted.height, flat.height, `${what}: the page's height`);
  assert.equal(parted.tops.length, flat.tops.length);
  const moved = parted.tops.map((top, i) => ({ i, by: Math.abs(top - flat.tops[i]) })).filter(({ by }) => by > 0.5);
  assert.deepEqual(moved.slice(0, 5), [], `${what}: ${moved.length} blocks stand elsewhere than without parts`);
}

// The first block crossing the top edge of the window: its index among
// the blocks, its text and its offset from the edge. (The generated text
// repeats, so a block is told by its index.)
const topBlock = (page) =>
  page.evaluate(() => {
    const blocks = [...document.querySelectorAll("article.markdown-body > .tolva-part > *")];
    const index = blocks.findIndex((block) => block.getBoundingClientRect().bottom > 0);
    return { index, text: blocks[index].textContent, top: blocks[index].getBoundingClientRect().top };
  });

describeWithViewer("a long article", { files: { "doc.md": base }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("stands in parts, every block where it stands without them, at any width", async () => {
    const page = await state.browser.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await openLong(state, page);
    await assertInPlace(page, "1280 px");
    await page.setViewportSize({ width: 390, height: 800 });
    // The parts are measured again once the width stays.
    await page.waitForTimeout(500);
    await page.waitForFunction(() => !document.querySelector(".tolva-part.is-measuring"), null, { timeout: patience });
    await assertInPlace(page, "390 px");
    await page.close();
  });

  it("scrolls upwards without the page moving under the reader", async () => {
    const page = await state.browser.newPage();
    await openLong(state, page);
    const steps = await page.evaluate(async () => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
      window.scrollTo({ top: document.documentElement.scrollHeight, behavior: "instant" });
      await frame();
      await frame();
      const height = document.documentElement.scrollHeight;
      const wrong = [];
      for (let i = 0; i < 120; i++) {
        const from = window.scrollY;
        window.scrollBy({ top: -700, behavior: "instant" });
        await frame();
        await frame();
        if (window.scrollY !== from - 700 || document.documentElement.scrollHeight !== height) {
          wrong.push({ from, to: window.scrollY, height: document.documentElement.scrollHeight });
        }
      }
      return { wrong, height };
    });
    assert.deepEqual(steps.wrong, [], `page height ${steps.height}`);
    await page.close();
  });

  it("reaches blocks in parts out of sight: contents, search, the browser's find", async () => {
    const page = await state.browser.newPage();
    await openLong(state, page);
    // A contents entry far down: the heading comes to the top (below the
    // buttons) and its entry becomes the active one.
    const far = await page.evaluate(() => {
      const links = [...document.querySelectorAll("#toc a")];
      return links[Math.floor(links.length * 0.8)].getAttribute("href");
    });
    await page.click(`#toc a[href="${far}"]`);
    await page.waitForFunction((href) => document.querySelector("#toc a.is-active")?.getAttribute("href") === href, far, {
      timeout: patience,
    });
    const headingTop = await page.evaluate((id) => document.getElementById(decodeURIComponent(id)).getBoundingClientRect().top, far.slice(1));
    assert.ok(Math.abs(headingTop - 64) <= 2, `the heading stands at ${headingTop}`);

    // The page's search scrolls to a hit near the end.
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    await page.click("#search-open");
    await page.fill("#search-input", "quokka");
    await page.waitForFunction(() => document.getElementById("search-count").textContent === "1/1", null, { timeout: patience });
    await page.waitForFunction(
      () => {
        const [range] = CSS.highlights.get("tolva-search-current") || [];
        if (!range) return false;
        const box = new Range();
        box.setStart(range.startContainer, range.startOffset);
        box.setEnd(range.endContainer, range.endOffset);
        const rect = box.getBoundingClientRect();
        return rect.height > 0 && rect.top >= 0 && rect.bottom <= window.innerHeight;
      },
      null,
      { timeout: patience }
    );
    await page.click("#search-close");

    // The browser's own find, from the top.
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    const found = await page.evaluate(() => {
      window.getSelection().removeAllRanges();
      const hit = window.find("quokka");
      const selection = window.getSelection();
      return { hit, text: selection.toString(), inPart: selection.anchorNode?.parentElement?.closest(".tolva-part") !== null };
    });
    assert.deepEqual(found, { hit: true, text: "quokka", inPart: true });
    await page.waitForFunction(
      () => {
        const rect = window.getSelection().getRangeAt(0).getBoundingClientRect();
        return rect.height > 0 && rect.top >= 0 && rect.bottom <= window.innerHeight;
      },
      null,
      { timeout: patience }
    );
    await page.close();
  });

  it("prints every part", async () => {
    const page = await state.browser.newPage();
    await openLong(state, page);
    await page.emulateMedia({ media: "print" });
    const printed = await page.evaluate(() => {
      const parts = [...document.querySelectorAll(".tolva-part")];
      const last = document.getElementById("the-last-section");
      return {
        visible: parts.every((part) => getComputedStyle(part).contentVisibility === "visible"),
        lastShown: last.checkVisibility({ contentVisibilityAuto: true }),
      };
    });
    assert.deepEqual(printed, { visible: true, lastShown: true });
    const pdf = await page.pdf({ format: "A4" });
    await page.emulateMedia({ media: "screen" });
    // Every part on paper: a page of text for every few thousand pixels.
    const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || []).length;
    const { height } = await layout(page);
    assert.ok(pages > height / 2000, `${pages} pages for a ${height} px page`);
    await page.close();
  });

  it("keeps the block at the top in place when a paragraph is inserted far above, and stays exact", async () => {
    const page = await state.browser.newPage();
    await openLong(state, page);
    let navigations = 0;
    page.on("framenavigated", () => navigations++);
    await page.evaluate(() => {
      const blocks = [...document.querySelectorAll("article.markdown-body > .tolva-part > p")];
      const block = blocks[Math.floor(blocks.length / 2)];
      window.scrollTo({ top: block.getBoundingClientRect().top + window.scrollY + 7, behavior: "instant" });
    });
    await page.waitForTimeout(300);
    const before = await topBlock(page);
    const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
    // Far above, in a part out of sight; then before the heading that
    // begins a part, below the window.
    const partStart = await page.evaluate(() => {
      const parts = document.querySelectorAll(".tolva-part");
      return parts[Math.floor(parts.length * 0.75)].firstElementChild.textContent;
    });
    assert.match(partStart, /^Part \d+\.1 /);
    const changed = base
      .replace("## Section 20:", "A new paragraph, inserted far above.\n\nAnd another one.\n\n## Section 20:")
      .replace(`### ${partStart}`, `Between two parts.\n\n### ${partStart}`);
    fs.writeFileSync(docFile(state), changed);
    await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
    await page.waitForFunction(() => !document.querySelector(".tolva-part.is-measuring"), null, { timeout: patience });
    // Two paragraphs more above it.
    const after = await page.evaluate((index) => {
      const block = document.querySelectorAll("article.markdown-body > .tolva-part > *")[index];
      return { text: block.textContent, top: block.getBoundingClientRect().top };
    }, before.index + 2);
    assert.equal(after.text, before.text);
    assert.ok(Math.abs(after.top - before.top) <= 2, `the block moved from ${before.top} to ${after.top}`);
    assert.equal(navigations, 0);
    await assertInPlace(page, "after the update");
    const content = (p) =>
      p.evaluate(() =>
        [...document.querySelector("article.markdown-body").childNodes]
          .map((node) => (node.classList?.contains("tolva-part") ? node.innerHTML : node.outerHTML ?? node.data))
          .join("")
          .replace(/tolva-mermaid-\d+-(\d+)/g, "tolva-mermaid-N-$1")
      );
    const updated = await content(page);
    assert.match(updated, /inserted far above[\s\S]*Between two parts/);
    const fresh = await state.browser.newPage();
    await openPage(fresh, state.viewer.url);
    await waitForDiagrams(fresh);
    assert.equal(updated, await content(fresh), "the article, parts aside, equals a fresh load of the new file");
    await fresh.close();
    await page.close();
  });

  it("comes back in parts at the same place after the file was gone, and is whole while short", async () => {
    const page = await state.browser.newPage();
    await openLong(state, page);
    await page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight * 0.4, behavior: "instant" }));
    await page.waitForTimeout(300);
    const before = await topBlock(page);
    const parts = () => page.evaluate(() => document.querySelectorAll(".tolva-part").length);
    fs.rmSync(docFile(state));
    await page.waitForFunction(() => document.getElementById("tolva-notice"), null, { timeout: patience });
    fs.writeFileSync(docFile(state), base);
    await page.waitForFunction(() => !document.getElementById("tolva-notice"), null, { timeout: patience });
    const after = await topBlock(page);
    assert.equal(after.index, before.index);
    assert.ok(Math.abs(after.top - before.top) <= 2, `the block moved from ${before.top} to ${after.top}`);
    assert.ok((await parts()) > 10);

    fs.writeFileSync(docFile(state), "# Short\n\nOnly a line.\n");
    await page.waitForFunction(() => document.querySelectorAll("article p").length === 1, null, { timeout: patience });
    assert.equal(await parts(), 0);
    fs.writeFileSync(docFile(state), base);
    await page.waitForFunction(() => document.querySelectorAll("article p").length > 1000, null, { timeout: patience });
    await page.waitForFunction(() => !document.querySelector(".tolva-part.is-measuring"), null, { timeout: patience });
    await assertInPlace(page, "long again");
    await page.close();
  });
});
