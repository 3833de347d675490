// Heading links: a mark beside each heading with an id, drawn on hover or
// focus; choosing it puts the heading's address in the address bar and on
// the clipboard, with a short note, and the reader stays where they are.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const filler = "본문입니다. ".repeat(200);
const doc = `# 안내\n\n${filler}\n\n## 설치 방법\n\n${filler}\n\n### Build from source\n\n${filler}\n\n<h2>no id</h2>\n`;

// The mark's icon is drawn by the base sheet, before its content.
const markDrawn = (page, selector) =>
  page.$eval(`${selector} > .tolva-heading-link`, (mark) => getComputedStyle(mark, "::before").content !== "none");

describeWithViewer("heading links", { files: { "doc.md": doc }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("marks every heading with an id, drawn on hover and on focus, leaving its text as it was", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const headings = await page.$$eval("article :is(h1, h2, h3)", (all) =>
      all.map((heading) => ({ text: heading.textContent, marks: heading.querySelectorAll(".tolva-heading-link").length }))
    );
    assert.deepEqual(headings, [
      { text: "안내", marks: 1 },
      { text: "설치 방법", marks: 1 },
      { text: "Build from source", marks: 1 },
      { text: "no id", marks: 0 },
    ]);
    assert.deepEqual(await page.$$eval("#toc a", (links) => links.map((link) => link.textContent)), ["안내", "설치 방법", "Build from source"]);
    await page.mouse.move(1, 1);
    assert.equal(await markDrawn(page, "#설치-방법"), false);
    await page.hover("#설치-방법");
    assert.equal(await markDrawn(page, "#설치-방법"), true);
    await page.mouse.move(1, 1);
    await page.focus("#build-from-source > .tolva-heading-link");
    assert.equal(await markDrawn(page, "#build-from-source"), true);
    await page.close();
  });

  it("puts the heading's address in the address bar and on the clipboard", async () => {
    const page = await state.browser.newPage();
    await state.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: state.viewer.origin });
    await openPage(page, state.viewer.url);
    await page.locator("#설치-방법").scrollIntoViewIfNeeded();
    const scrolled = await page.evaluate(() => window.scrollY);
    await page.hover("#설치-방법");
    await page.click("#설치-방법 > .tolva-heading-link");
    await page.waitForFunction(() => document.getElementById("tolva-note")?.textContent === "링크 복사됨", null, { timeout: patience });
    const address = await page.evaluate(() => location.href);
    assert.equal(address, `${state.viewer.url}#${encodeURIComponent("설치-방법")}`);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, "no jump");
    // The address leads back to the heading.
    await openPage(page, address);
    await page.waitForFunction(() => Math.abs(document.getElementById("설치-방법").getBoundingClientRect().top - 64) < 3, null, { timeout: patience });
    // The note goes away by itself, soon.
    await page.waitForFunction(() => document.getElementById("tolva-note")?.hidden !== false, null, { timeout: patience });
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
