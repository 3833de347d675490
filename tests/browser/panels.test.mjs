// The panels at the left: the contents drawer of narrow windows closes on a
// tap outside and on Esc; a long contents list narrows to what is typed; the
// files panel lists the folder's documents in Korean collation order, reads
// a folder only when it is opened and goes to the document chosen.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const sections = Array.from({ length: 12 }, (_, i) => `## 절 ${i + 1}\n\n${"본문입니다. ".repeat(40)}\n`).join("\n");

// 400 headings, Korean and Latin.
const changelog =
  "# 변경 기록\n\n" +
  Array.from({ length: 399 }, (_, i) => (i % 2 === 0 ? `## 버전 ${i} 고침\n\n- 내용\n` : `## Release notes ${i}\n\n- text\n`)).join("\n");

const bigFolder = Object.fromEntries(Array.from({ length: 2001 }, (_, i) => [`big/page${i}.md`, `# ${i}\n`]));

const files = {
  // Its front matter renames the tab; the files panel still knows it.
  "README.md": `---\ntitle: 안내 문서\n---\n\n# 안내\n\n${sections}`,
  "changelog.md": changelog,
  "가나다.md": "# 가나다\n",
  "Zeta.md": "# Zeta\n",
  "alpha.md": "# alpha\n",
  "한글 문서.md": "# 한글 문서\n",
  "notes.txt": "not a document",
  "picture.png": "not a picture",
  "sub/깊은.md": "# 깊은\n",
  "sub/b.md": "# b\n",
  ".hidden/x.md": "# x\n",
  ...bigFolder,
};

const bodyHas = (page, name) => page.evaluate((cls) => document.body.classList.contains(cls), name);

describeWithViewer("panels", { files, document: "README.md", browser: { hasTouch: true } }, (state) => {
  it("closes the phone's contents drawer on a tap outside it and on Esc, focus back on ☰", async () => {
    const page = await state.browser.newPage();
    await page.setViewportSize({ width: 390, height: 844 });
    await openPage(page, state.viewer.url);
    const scrolled = await page.evaluate(() => window.scrollY);

    await page.click("#toc-toggle");
    assert.equal(await page.isVisible("#toc"), true);
    const drawer = await page.locator("#toc").boundingBox();
    // A tap on the text beside the drawer closes it and does nothing else.
    await page.touchscreen.tap(drawer.x + drawer.width + 30, 600);
    await page.waitForFunction(() => !document.body.classList.contains("toc-open"), null, { timeout: patience });
    assert.equal(await page.isVisible("#toc"), false);
    assert.equal(await page.evaluate(() => window.scrollY), scrolled);

    await page.click("#toc-toggle");
    await page.focus("#toc a");
    await page.keyboard.press("Escape");
    assert.equal(await bodyHas(page, "toc-open"), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), "toc-toggle");

    // A tap inside the drawer (on its padding, beside the entries) leaves it open.
    await page.click("#toc-toggle");
    const inside = await page.locator("#toc").boundingBox();
    await page.touchscreen.tap(inside.x + 4, inside.y + inside.height / 2);
    assert.equal(await bodyHas(page, "toc-open"), true);
    // With the search open above it, Esc closes the search only.
    await page.keyboard.press("/");
    await page.waitForSelector("#search-panel:not([hidden])");
    await page.keyboard.press("Escape");
    assert.equal(await page.isVisible("#search-panel"), false);
    assert.equal(await bodyHas(page, "toc-open"), true);
    await page.keyboard.press("Escape");
    assert.equal(await bodyHas(page, "toc-open"), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("narrows a 400-heading contents list to what is typed, Korean and Latin alike", async () => {
    const page = await state.browser.newPage();
    await openPage(page, `${state.viewer.url}changelog.md`);
    const shown = () => page.$$eval("#toc li:not([hidden]) a", (links) => links.map((link) => link.textContent));
    assert.equal((await shown()).length, 400);
    const filter = page.locator("#toc .tolva-toc-filter input");

    await filter.fill("고침");
    const korean = await shown();
    assert.equal(korean.length, 200);
    assert.ok(korean.every((text) => text.includes("고침")));

    // Letter case does not matter; Hangul typed as jamo matches syllables.
    await filter.fill("RELEASE NOTES 39");
    assert.deepEqual(await shown(), ["Release notes 39", "Release notes 391", "Release notes 393", "Release notes 395", "Release notes 397"]);
    await filter.fill("버전 12 고침".normalize("NFD"));
    assert.deepEqual(await shown(), ["버전 12 고침"]);

    // Enter follows the first entry left; Esc empties the box.
    const first = await page.$eval("#toc li:not([hidden]) a", (link) => link.hash);
    await filter.press("Enter");
    await page.waitForFunction((hash) => location.hash === hash, first, { timeout: patience });
    await filter.press("Escape");
    assert.equal(await filter.inputValue(), "");
    assert.equal((await shown()).length, 400);

    // A short list has no box.
    await openPage(page, state.viewer.url);
    assert.equal(await page.locator("#toc .tolva-toc-filter").count(), 0);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("lists the folder's documents in collation order, reads a folder when opened and goes to the one chosen", async () => {
    const page = await state.browser.newPage();
    const asked = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (url.pathname.endsWith("/") || url.search === "?list") asked.push(decodeURIComponent(url.pathname) + url.search);
    });
    await openPage(page, state.viewer.url);
    asked.length = 0;
    await page.click("#files-toggle");
    // The listing read (until then the tree says it is reading).
    await page.waitForSelector("#tolva-files .tolva-files-tree > li > a");
    const top = await page.$$eval("#tolva-files .tolva-files-tree > li", (items) =>
      items.map((item) => item.firstElementChild.textContent)
    );
    const order = await page.evaluate(() => {
      const collator = new Intl.Collator("ko", { numeric: true });
      const folders = [".hidden", "big", "sub"].sort(collator.compare);
      const documents = ["README.md", "changelog.md", "가나다.md", "Zeta.md", "alpha.md", "한글 문서.md"].sort(collator.compare);
      return [...folders, ...documents];
    });
    assert.deepEqual(top, order, "folders first, each in Korean collation order; only Markdown documents");
    assert.equal(await page.getAttribute('#tolva-files a[aria-current="page"]', "href"), "/", "the document shown is marked");
    assert.deepEqual(asked, ["/?list"], "only the served folder is read");

    await page.click('#tolva-files .tolva-files-folder > button:text-is("sub")');
    await page.waitForSelector('#tolva-files a:text-is("깊은.md")');
    assert.deepEqual(asked, ["/?list", "/sub/"], "a folder is read when it is opened");
    const subNames = await page.$$eval('#tolva-files .tolva-files-folder.is-open a', (links) => links.map((link) => link.textContent));
    assert.deepEqual(subNames, ["b.md", "깊은.md"].sort(new Intl.Collator("ko", { numeric: true }).compare));

    // The filter narrows the names read so far.
    await page.fill("#tolva-files .tolva-files-head input", "깊");
    const found = await page.$$eval("#tolva-files a", (links) => links.filter((link) => link.offsetParent !== null).map((link) => link.textContent));
    assert.deepEqual(found, ["깊은.md"]);

    await Promise.all([page.waitForNavigation(), page.click('#tolva-files a:text-is("깊은.md")')]);
    await page.waitForFunction(() => document.title.startsWith("깊은.md"), null, { timeout: patience });
    assert.equal(decodeURIComponent(new URL(page.url()).pathname), "/sub/깊은.md");
    await page.goBack();
    await page.waitForFunction(() => document.title.startsWith("안내 문서"), null, { timeout: patience });
    await page.goForward();
    await page.waitForFunction(() => document.title.startsWith("깊은.md"), null, { timeout: patience });

    // Opened by its key on a document in a folder: the way there opens by
    // itself and the document is marked.
    await page.keyboard.press("f");
    await page.waitForSelector('#tolva-files a[aria-current="page"]');
    assert.equal(await page.textContent('#tolva-files a[aria-current="page"]'), "깊은.md");
    assert.equal(await page.evaluate(() => document.activeElement.closest("#tolva-files") !== null), true);
    await page.keyboard.press("Escape");
    assert.equal(await page.isVisible("#tolva-files"), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), "files-toggle");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("leaves hidden and very large folders closed until asked", async () => {
    const page = await state.browser.newPage();
    const asked = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (url.pathname.endsWith("/") || url.search === "?list") asked.push(url.pathname + url.search);
    });
    for (const [documentPath, folder] of [
      ["/.hidden/x.md", ".hidden"],
      ["/big/page7.md", "big"],
    ]) {
      await openPage(page, new URL(documentPath, state.viewer.url).href);
      asked.length = 0;
      await page.keyboard.press("f");
      await page.waitForSelector(`#tolva-files .tolva-files-folder > button:text-is("${folder}")`);
      // Give a way that would open by itself the time to do so.
      await page.waitForTimeout(300);
      const item = page.locator(`#tolva-files .tolva-files-folder:has(> button:text-is("${folder}"))`);
      assert.equal(await item.getAttribute("class"), "tolva-files-folder", `${folder} stays closed`);
      if (folder === ".hidden") {
        assert.deepEqual(asked, ["/?list"], "a hidden folder is not even read");
      } else {
        assert.match(await item.locator(":scope > button").textContent(), /\(2,001개\)/);
      }
      await item.locator(":scope > button").click();
      await page.waitForSelector(`#tolva-files .tolva-files-folder.is-open:has(> button:text-is("${folder}")) a`);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("closes the files panel on a click outside it", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#files-toggle");
    await page.waitForSelector("#tolva-files a");
    await page.mouse.click(900, 600);
    assert.equal(await page.isVisible("#tolva-files"), false);
    await page.close();
  });
});
