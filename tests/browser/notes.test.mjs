// Small things of the page: the note on an empty document and on the error
// page, task lists without bullets, one rule above the footnotes, and links
// to other sites in a new tab.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const doc = `# Notes

- [x] done
- [ ] open
- plain item

A note[^1] and [a site](https://example.org/), [another](http://example.com/x),
[a page](other.md), [a heading](#notes) and <mailto:someone@example.org>.

[^1]: The footnote.
`;

describeWithViewer(
  "page notes",
  { files: { "doc.md": doc, "empty.md": "", "gone.md": "# Soon gone\n" } },
  (state) => {
    it("shows a centred note on an empty document", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url + "empty.md");
      const note = await page.$eval("article.markdown-body", (article) => {
        const style = getComputedStyle(article, "::before");
        return { empty: article.classList.contains("is-empty"), content: style.content, align: style.textAlign };
      });
      assert.deepEqual(note, { empty: true, content: '"빈 문서입니다"', align: "center" });
      await page.close();
    });

    it("says above the error page that the page comes back by itself", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url + "gone.md");
      assert.equal(await page.$("#tolva-notice"), null);
      fs.rmSync(path.join(state.viewer.docsDir, "gone.md"));
      await page.waitForFunction(() => document.getElementById("tolva-notice"), null, { timeout: patience });
      const notice = await page.evaluate(() => {
        const element = document.getElementById("tolva-notice");
        const article = document.querySelector("article");
        return {
          text: element.textContent,
          above: element.getBoundingClientRect().bottom <= article.querySelector("h1").getBoundingClientRect().top,
          error: article.querySelector("h1").textContent,
        };
      });
      assert.match(notice.text, /저절로/);
      assert.deepEqual([notice.above, notice.error], [true, "파일을 열 수 없습니다"]);
      fs.writeFileSync(path.join(state.viewer.docsDir, "gone.md"), "# Back again\n");
      await page.waitForFunction(() => document.querySelector("article h1")?.textContent === "Back again", null, {
        timeout: patience,
      });
      assert.equal(await page.$("#tolva-notice"), null, "the notice goes with the error");
      await page.close();
    });

    it("draws task items without bullets, one rule above the footnotes, and opens other sites in a new tab", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      const look = await page.evaluate(() => {
        const items = [...document.querySelectorAll("article ul > li")];
        const footnotes = document.querySelector(".footnotes");
        const rules = [footnotes, ...footnotes.querySelectorAll("hr")].filter((element) => {
          const style = getComputedStyle(element);
          if (element.localName === "hr") return style.display !== "none";
          return parseFloat(style.borderTopWidth) > 0;
        });
        const links = [...document.querySelectorAll("article a[href]")]
          .filter((a) => !a.closest(".footnotes") && !a.classList.contains("footnote-ref") && !a.classList.contains("tolva-heading-link"))
          .map((a) => [a.getAttribute("href"), a.target, a.rel]);
        return { bullets: items.map((li) => getComputedStyle(li).listStyleType), rules: rules.length, links };
      });
      assert.deepEqual(look.bullets, ["none", "none", "disc"]);
      assert.equal(look.rules, 1);
      assert.deepEqual(look.links, [
        ["https://example.org/", "_blank", "noopener"],
        ["http://example.com/x", "_blank", "noopener"],
        ["other.md", "", ""],
        ["#notes", "", ""],
        ["mailto:someone@example.org", "", ""],
      ]);
      await page.close();
    });
  }
);
