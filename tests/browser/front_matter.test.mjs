// Front matter on the page: a YAML map at the start of a document shows as
// a table (a header row of its keys, one row of values, maps and lists
// nested as tables), its string title becomes the tab's title, and neither
// enters the contents; YAML that is not a map, or not valid, stays a
// highlighted code block; the parser is loaded only by pages that need it;
// live updates keep all of it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { artifactsDir, describeWithViewer, openPage, patience } from "./harness.mjs";

const withMap = `---
title: React로 사고하기
tags: [react, 문서]
author:
  name: 김하늘
  site: ko.example
draft: false
---

# 제목

본문.
`;

const files = {
  "map.md": withMap,
  "list.md": "---\n- a\n- b\n---\n\n# 목록\n",
  "broken.md": "---\ntitle: [unclosed\n---\n\n# 깨짐\n",
  "none.md": "# 없음\n\n본문.\n",
};

// The front matter as the page shows it: a table's header and cells, text
// for nested tables, or the code block's text.
function frontMatter() {
  const block = document.querySelector(".tolva-front-matter");
  if (!block) return null;
  const table = block.querySelector(":scope > table");
  if (!table) return { code: block.querySelector("pre code").textContent };
  const cells = [...table.querySelector(":scope > tbody > tr").children];
  return {
    keys: [...table.querySelectorAll(":scope > thead > tr > th")].map((th) => th.textContent),
    cells: cells.map((td) => {
      const nested = td.querySelector(":scope > table");
      if (!nested) return td.textContent;
      const head = [...nested.querySelectorAll(":scope > thead th")].map((th) => th.textContent);
      const row = [...nested.querySelectorAll(":scope > tbody > tr > td")].map((cell) => cell.textContent);
      return head.length > 0 ? { head, row } : { row };
    }),
  };
}

const contents = (page) => page.evaluate(() => [...document.querySelectorAll("#toc a")].map((a) => a.textContent));

async function openWhenReady(page, url) {
  await openPage(page, url);
  // The table comes once the parser has loaded and read the block.
  await page.waitForFunction(
    () => {
      const block = document.querySelector(".tolva-front-matter");
      return !block || block.dataset.shown;
    },
    null,
    { timeout: patience }
  );
}

describeWithViewer("front matter", { files, document: "map.md" }, (state) => {
  it("a map shows as a table with nested tables; its title names the tab; the contents leave it out", async () => {
    const page = await state.browser.newPage();
    await openWhenReady(page, `${state.viewer.url}map.md`);
    assert.deepEqual(await page.evaluate(frontMatter), {
      keys: ["title", "tags", "author", "draft"],
      cells: ["React로 사고하기", { row: ["react", "문서"] }, { head: ["name", "site"], row: ["김하늘", "ko.example"] }, "false"],
    });
    assert.equal(await page.title(), "React로 사고하기 · tolva");
    assert.deepEqual(await contents(page), ["제목"]);
    fs.mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, "front-matter-light.png") });
    await page.emulateMedia({ colorScheme: "dark" });
    await page.screenshot({ path: path.join(artifactsDir, "front-matter-dark.png") });
    await page.close();
  });

  it("YAML that is not a map, or not valid, stays a highlighted block and names nothing", async () => {
    for (const [name, code, heading] of [
      ["list.md", "- a\n- b\n", "목록"],
      ["broken.md", "title: [unclosed\n", "깨짐"],
    ]) {
      const page = await state.browser.newPage();
      await openWhenReady(page, `${state.viewer.url}${name}`);
      assert.deepEqual(await page.evaluate(frontMatter), { code }, name);
      assert.ok(await page.locator(".tolva-front-matter pre code span").count(), `${name}: highlighted`);
      assert.equal(await page.title(), `${name} · tolva`);
      assert.deepEqual(await contents(page), [heading], name);
      await page.close();
    }
  });

  it("a page without front matter does not load the parser", async () => {
    const page = await state.browser.newPage();
    const asked = [];
    page.on("request", (request) => asked.push(new URL(request.url()).pathname));
    await openPage(page, `${state.viewer.url}none.md`);
    assert.ok(asked.includes("/__tolva/assets/app.js"));
    assert.ok(!asked.includes("/__tolva/assets/yaml.js"), asked.join(" "));
    await page.close();
  });

  it("live updates change the table and the tab's title, and take them away with the front matter", async () => {
    const file = path.join(state.viewer.docsDir, "map.md");
    fs.writeFileSync(file, withMap);
    const page = await state.browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await openWhenReady(page, `${state.viewer.url}map.md`);
    await page.evaluate(() => (window.__stillHere = true));

    fs.writeFileSync(file, withMap.replace("title: React로 사고하기", "title: 새 제목\nlang: ko"));
    await page.waitForFunction(() => document.title === "새 제목 · tolva", null, { timeout: patience });
    const updated = await page.evaluate(frontMatter);
    assert.deepEqual(updated.keys, ["title", "lang", "tags", "author", "draft"]);

    fs.writeFileSync(file, "# 제목\n\n앞머리 없이.\n");
    await page.waitForFunction(() => !document.querySelector(".tolva-front-matter"), null, { timeout: patience });
    assert.equal(await page.title(), "map.md · tolva");

    fs.writeFileSync(file, withMap);
    await page.waitForFunction(() => document.title === "React로 사고하기 · tolva", null, { timeout: patience });
    assert.equal((await page.evaluate(frontMatter)).keys.length, 4);
    assert.deepEqual(await contents(page), ["제목"]);
    assert.equal(await page.evaluate(() => window.__stillHere), true, "updated in place");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
