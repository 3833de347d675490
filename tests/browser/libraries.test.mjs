// The math and diagram libraries are fetched only by a page that has
// something for them: a plain page asks for neither; a page with a diagram
// fetches Mermaid and draws it, one with formulas KaTeX and typesets them;
// a live update that brings a diagram fetches the library then.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const files = {
  "plain.md": "# Plain\n\nNo formulas here, only prices: $5 and $10, and a path C:\\temp.\n\n```js\nconst a = '$x$';\n```\n",
  "diagram.md": "# Diagram\n\n```mermaid\ngraph LR\n  A --> B\n```\n",
  "math.md": "# Math\n\nInline $E = mc^2$ here.\n",
};

const libraries = ["katex.min.js", "katex-auto-render.min.js", "mermaid.min.js"];

// Opens `name` and gives the libraries the page asked for.
async function librariesOf(state, name) {
  const page = await state.browser.newPage();
  const asked = [];
  page.on("request", (request) => {
    const file = path.basename(new URL(request.url()).pathname);
    if (libraries.includes(file)) asked.push(file);
  });
  await openPage(page, new URL(name, state.viewer.url).href);
  return { page, asked };
}

describeWithViewer("libraries when needed", { files, document: "plain.md" }, (state) => {
  it("a page without formulas or diagrams fetches neither library", async () => {
    const { page, asked } = await librariesOf(state, "plain.md");
    await page.waitForTimeout(500);
    assert.deepEqual(asked, []);
    assert.equal(await page.locator(".tolva-copy").count(), 1, "the page is set up all the same");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("a page with a diagram fetches the diagram library and draws it", async () => {
    const { page, asked } = await librariesOf(state, "diagram.md");
    await waitForDiagrams(page);
    assert.deepEqual(asked, ["mermaid.min.js"]);
    assert.equal(await page.locator(".tolva-mermaid > svg").count(), 1);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("a page with formulas fetches KaTeX and typesets them", async () => {
    const { page, asked } = await librariesOf(state, "math.md");
    assert.deepEqual(asked, ["katex.min.js"]);
    assert.equal(await page.locator('.tolva-math[data-rendered="true"] .katex').count(), 1);
    await page.close();
  });

  it("a diagram that comes with a live update fetches the library then", async () => {
    const { page, asked } = await librariesOf(state, "plain.md");
    await page.evaluate(() => (window.__stillHere = true));
    fs.writeFileSync(path.join(state.viewer.docsDir, "plain.md"), `${files["plain.md"]}\n${files["diagram.md"]}`);
    await page.waitForFunction(() => document.querySelector(".tolva-mermaid > svg"), null, { timeout: patience });
    assert.deepEqual(asked, ["mermaid.min.js"]);
    assert.equal(await page.evaluate(() => window.__stillHere), true, "updated in place");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
