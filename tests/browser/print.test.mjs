// Printing always uses the light look: a page in the dark theme prints
// exactly as the same page in the light theme, diagrams included, and the
// dark look comes back afterwards. Headings stay with what follows, and
// code and table cells wrap to the paper rather than being cut off; folded
// notes (<details>) are printed open.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const doc = `# Print

Some text before the code.

\`\`\`python {linenos=true, hl_lines=[2]}
def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)
\`\`\`

A line too long for paper, and a table cell without a break:

\`\`\`js
const url = "https://example.com/${"a".repeat(300)}";
\`\`\`

| name | value |
|---|---|
| key | \`${"b".repeat(300)}\` |

## A diagram

\`\`\`mermaid
graph LR
  A[start] --> B[end]
\`\`\`
`;

async function chooseTheme(page, want) {
  for (let i = 0; i < 3; i++) {
    if ((await page.getAttribute("#theme-toggle", "title")) === want) break;
    const stored = page.waitForResponse((response) => response.url().includes("/__tolva/theme"));
    await page.click("#theme-toggle");
    await stored;
  }
  await waitForDiagrams(page);
}

// The print look as the printer gets it: beforeprint, then print media.
async function printShot(page) {
  await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  await page.waitForFunction(
    () => [...document.querySelectorAll(".tolva-mermaid svg")].every((svg) => svg.id.endsWith("-print") || document.documentElement.dataset.tolvaTheme === "light"),
    null,
    { timeout: patience }
  );
  await page.emulateMedia({ media: "print" });
  const shot = await page.screenshot({ fullPage: true });
  await page.emulateMedia({ media: "screen" });
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  return shot;
}

describeWithViewer("printing", { files: { "doc.md": doc }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("prints the dark theme exactly as the light one, and restores it afterwards", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await chooseTheme(page, "테마: 라이트");
    const light = await printShot(page);
    await chooseTheme(page, "테마: 다크");
    const darkScreen = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const dark = await printShot(page);
    assert.ok(light.equals(dark), "the print of the dark theme equals the print of the light theme");
    const after = await page.evaluate(() => ({
      media: document.getElementById("css-dark").getAttribute("media"),
      body: getComputedStyle(document.body).backgroundColor,
      diagrams: [...document.querySelectorAll(".tolva-mermaid svg")].map((svg) => svg.id.endsWith("-print")),
    }));
    assert.deepEqual(after, { media: "all", body: darkScreen, diagrams: [false] });
    await chooseTheme(page, "테마: 자동");
    await page.close();
  });

  it("prints from the button in the light look and keeps headings with what follows", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await chooseTheme(page, "테마: 다크");
    await page.evaluate(() => {
      window.__printed = [];
      window.print = () =>
        window.__printed.push({
          light: document.getElementById("css-light").getAttribute("media"),
          dark: document.getElementById("css-dark").getAttribute("media"),
          scheme: getComputedStyle(document.documentElement).colorScheme,
          diagrams: [...document.querySelectorAll(".tolva-mermaid svg")].map((svg) => svg.id.endsWith("-print")),
        });
    });
    await page.click("#print-doc");
    await page.waitForFunction(() => window.__printed.length === 1, null, { timeout: patience });
    assert.deepEqual(await page.evaluate(() => window.__printed), [
      { light: "all", dark: "not all", scheme: "light", diagrams: [true] },
    ]);
    assert.equal(await page.evaluate(() => document.getElementById("css-dark").getAttribute("media")), "all");
    await page.emulateMedia({ media: "print" });
    const breaks = await page.$$eval("article h1, article h2", (list) => list.map((h) => getComputedStyle(h).breakAfter));
    assert.deepEqual(breaks, ["avoid", "avoid"]);
    await page.emulateMedia({ media: "screen" });
    await chooseTheme(page, "테마: 자동");
    await page.close();
  });

  it("wraps long code lines and table cells to the width of the paper", async () => {
    const page = await state.browser.newPage({ viewport: { width: 600, height: 800 } });
    await openPage(page, state.viewer.url);
    await page.emulateMedia({ media: "print" });
    // Every box that could scroll on screen shows all it holds on paper.
    const cut = await page.$$eval("article pre, article table", (boxes) =>
      boxes.filter((box) => box.scrollWidth > box.clientWidth + 1).map((box) => `${box.tagName} ${box.scrollWidth}>${box.clientWidth}`)
    );
    const article = await page.$eval("article", (a) => ({ scroll: a.scrollWidth, client: a.clientWidth }));
    await page.emulateMedia({ media: "screen" });
    assert.deepEqual(cut, []);
    assert.ok(article.scroll <= article.client + 1, `the article fits: ${JSON.stringify(article)}`);
    await page.close();
  });
});

// A README whose installation notes are folded away: paper gets them all,
// the page folds them again afterwards, and one the reader opened stays open.
const folded = `# 설치 안내

${Array.from({ length: 6 }, (_, i) => `<details>
<summary>방법 ${i + 1}</summary>

숨은 설명 ${i + 1}: hidden-step-${i + 1}

</details>
`).join("\n")}

<details open>
<summary>열린 것</summary>

already-open-text

</details>

| 항목 | 값 |
|---|---|
${Array.from({ length: 80 }, (_, i) => `| row-${i} | 값 ${i} |`).join("\n")}
`;

const pdftotext = "/usr/bin/pdftotext";
const noPdfText = fs.existsSync(pdftotext) ? false : `${pdftotext} not found (install poppler-utils)`;

describeWithViewer("printing folded notes", { files: { "README.md": folded }, document: "README.md" }, (state) => {
  it("prints the text of every closed <details>, and closes them again afterwards", { skip: noPdfText }, async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    // The reader opens the first one before printing.
    await page.click("details summary");
    const openBefore = await page.$$eval("article details", (all) => all.map((details) => details.open));
    assert.deepEqual(openBefore, [true, false, false, false, false, false, true]);

    await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
    const pdf = await page.pdf({ format: "A4" });
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));

    const text = spawnSync(pdftotext, ["-layout", "-", "-"], { input: pdf, encoding: "utf8" });
    assert.equal(text.status, 0, text.stderr);
    for (let i = 1; i <= 6; i++) {
      assert.ok(text.stdout.includes(`hidden-step-${i}`), `the text of the folded note ${i} is printed`);
    }
    assert.ok(text.stdout.includes("already-open-text"));
    // A table longer than a page goes on over the next one, every row whole.
    for (let i = 0; i < 80; i++) {
      assert.match(text.stdout, new RegExp(`row-${i}\\s+값\\s*${i}\\b`));
    }
    assert.deepEqual(await page.$$eval("article details", (all) => all.map((details) => details.open)), openBefore);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
