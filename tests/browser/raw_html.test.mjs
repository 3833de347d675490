// Raw HTML in a document cannot stop the page script: an element left open
// (a comment, a textarea) would swallow scripts that stood after the
// article, and a named image or form hides the document's method of that
// name. Each page keeps its contents, search and live update, and shows the
// document again by itself once the file is fixed.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const fixed = "# Fixed title\n\nThe alpha text is back.\n\n## Later part\n\nMore alpha.\n";

// Elements whose names hide methods and accessors of the document that the
// page script uses.
const namedElements = [
  '<img name="getElementById" alt="">',
  '<form name="querySelector"></form>',
  '<img name="querySelectorAll" alt="">',
  '<img name="body" alt="">',
  '<img name="title" alt="">',
  '<img name="activeElement" alt="">',
  '<embed name="createTreeWalker">',
  '<img name="createRange" alt="">',
].join("\n");

const cases = [
  {
    name: "an unclosed textarea at the top, after named elements",
    text: `${namedElements}\n\n<textarea>\n\n# Inside\n\nalpha inside the box\n`,
    // The textarea holds the rest of the page as its text: no heading, and
    // search does not look into form fields.
    headings: [],
    hits: "결과 없음",
  },
  {
    name: "an unclosed comment",
    text: "# Shown\n\nalpha before the comment\n\n<!--\n\n# Hidden\n\nalpha hidden\n",
    headings: ["Shown"],
    hits: "1/1",
  },
  {
    // Saved once while a comment is left open, then fixed: the page follows.
    name: "a save with an unclosed comment",
    text: "# Shown\n\nalpha before\n\n## Also shown\n\nalpha after\n",
    headings: ["Shown", "Also shown"],
    hits: "1/2",
    broken: "# Shown\n\nalpha before\n\n<!--\n\n## Also shown\n\nalpha after\n",
    brokenHeadings: ["Shown"],
  },
  {
    name: "named elements among headings",
    text: `# First\n\n${namedElements}\n\nalpha one\n\n## Second\n\nalpha two\n`,
    headings: ["First", "Second"],
    hits: "1/2",
    // The fixed file keeps them, so the page fetched anew hides the same names.
    fixed: `${namedElements}\n\n${fixed}`,
  },
];

const files = Object.fromEntries(cases.map((c, i) => [`case${i}.md`, c.text]));

const tocEntries = (page) => page.evaluate(() => [...Document.prototype.querySelectorAll.call(document, "#toc a")].map((a) => a.textContent));

async function searchFor(page, text) {
  await page.click("#search-open");
  await page.fill("#search-input", text);
  await page.waitForFunction(
    () => {
      const count = Document.prototype.getElementById.call(document, "search-count").textContent;
      return count !== "..." && !count.endsWith("…");
    },
    null,
    { timeout: patience }
  );
  return page.textContent("#search-count");
}

describeWithViewer("raw HTML that would stop the page", { files, document: "case0.md" }, (state) => {
  cases.forEach((c, i) => {
    it(`${c.name}: contents, search and live update keep working`, async () => {
      const file = path.join(state.viewer.docsDir, `case${i}.md`);
      fs.writeFileSync(file, c.text);
      const page = await state.browser.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await openPage(page, `${state.viewer.url}case${i}.md`);
      assert.deepEqual(await tocEntries(page), c.headings);
      assert.equal(await searchFor(page, "alpha"), c.hits);
      await page.click("#search-close");

      if (c.broken) {
        const before = await page.evaluate(() => window.__TOLVA__.stamp);
        fs.writeFileSync(file, c.broken);
        await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, before, { timeout: patience });
        assert.deepEqual(await tocEntries(page), c.brokenHeadings);
      }
      const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
      fs.writeFileSync(file, c.fixed ?? fixed);
      await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
      assert.match(await page.locator("article").innerText(), /The alpha text is back/);
      assert.deepEqual(await tocEntries(page), ["Fixed title", "Later part"]);
      assert.equal(await searchFor(page, "alpha"), "1/2");
      assert.deepEqual(errors, []);
      await page.close();
    });
  });
});

// Elements of the document that carry the ids of the page's own elements:
// the page keeps to its own, and leaves the document's as they are.
const ownIds = [
  "# Ids of the page's own",
  '<p id="tolva-notice">the document\'s notice</p>',
  '<div id="tolva-note" hidden></div>',
  '<button id="open-file" type="button">the document\'s button</button>',
].join("\n\n");

describeWithViewer("raw HTML with the page's own ids", { files: { "ids.md": `${ownIds}\n` }, document: "ids.md" }, (state) => {
  it("leaves the document's elements alone and keeps the page's notes its own", async () => {
    const page = await state.browser.newPage();
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    const picks = [];
    page.on("request", (request) => request.url().includes("/__tolva/pick") && picks.push(request.url()));
    await openPage(page, `${state.viewer.url}ids.md`);
    const article = page.locator("article");
    assert.equal(await article.locator("#tolva-notice").textContent(), "the document's notice");
    // The document's button is not taken for the page's open button.
    assert.equal(await article.locator("#open-file svg").count(), 0);
    await article.locator("#open-file").click();
    // A note of the page (a copied heading link) goes to the page's own line.
    await page.locator("article h1").hover();
    await page.locator("article h1 a").last().click();
    await page.waitForFunction(() => [...document.querySelectorAll("body > #tolva-note")].some((note) => !note.hidden), null, { timeout: patience });
    assert.equal(await article.locator("#tolva-note").textContent(), "");
    assert.deepEqual(picks, []);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
