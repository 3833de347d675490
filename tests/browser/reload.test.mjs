// Live reload: the page polls its stamp and reloads when the file changes,
// turns into the error page when the file goes and back when it returns.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForSetup } from "./harness.mjs";

const articleText = (page) => page.locator("article.markdown-body").innerText();

async function waitForArticle(page, predicate, arg) {
  await page.waitForFunction(predicate, arg, { timeout: patience });
  await waitForSetup(page);
}

const contains = (text) => document.querySelector("article.markdown-body")?.textContent.includes(text);

describeWithViewer(
  "live reload",
  {
    files: {
      "doc.md": "# Reload\n\nfirst version\n",
      // A folder with a Markdown name exists but cannot be read as a file.
      "locked.md/placeholder.txt": "x",
    },
  },
  (state) => {
    it("polls the status address with the encoded page path and keeps an unchanged page", async () => {
      const page = await state.browser.newPage();
      const polls = [];
      page.on("request", (request) => {
        if (request.url().includes("/__tolva/status")) polls.push(request);
      });
      await openPage(page, state.viewer.url);
      await page.evaluate(() => (window.__stillHere = true));
      const deadline = Date.now() + patience;
      while (polls.length < 3 && Date.now() < deadline) await page.waitForTimeout(200);
      assert.ok(polls.length >= 3, "the page polls once a second");
      assert.equal(new URL(polls[0].url()).search, "?p=%2F");
      assert.equal(polls[0].method(), "GET");
      assert.equal(await page.evaluate(() => window.__stillHere), true, "an unchanged page must not reload");
      await page.close();
    });

    it("reloads on save, shows the error page when deleted and the content when restored", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      assert.match(await articleText(page), /first version/);
      const doc = path.join(state.viewer.docsDir, "doc.md");

      fs.writeFileSync(doc, "# Reload\n\nsecond version\n");
      await waitForArticle(page, contains, "second version");

      fs.rmSync(doc);
      await waitForArticle(page, contains, "파일을 열 수 없습니다");
      assert.equal(await page.locator("article h1").innerText(), "파일을 열 수 없습니다");

      fs.writeFileSync(doc, "# Reload\n\nthird version\n");
      await waitForArticle(page, contains, "third version");
      await page.close();
    });

    it("keeps retrying a file that exists but cannot be read", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url + "locked.md");
      assert.match(await articleText(page), /파일을 열 수 없습니다/);
      const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
      assert.match(stamp, /^retry-\d+$/);
      // Each poll sees a real stamp instead of the retry stamp and reloads.
      await page.waitForFunction((first) => window.__TOLVA__.stamp !== first, stamp, { timeout: patience });
      const next = await page.evaluate(() => window.__TOLVA__.stamp);
      assert.match(next, /^retry-\d+$/);

      // Once the name is a readable file, the next retry shows its content.
      const locked = path.join(state.viewer.docsDir, "locked.md");
      fs.rmSync(locked, { recursive: true });
      fs.writeFileSync(locked, "# Unlocked\n\nreadable now\n");
      await waitForArticle(page, contains, "readable now");
      await page.close();
    });
  }
);
