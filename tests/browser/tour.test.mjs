// The tour document loads cleanly in both themes and at two widths; its
// screenshots (light, dark and print, at 1400 and 390 px) are written to
// test-artifacts/ for a human to look at.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { artifactsDir, describeWithViewer, openPage, repoRoot, waitForDiagrams } from "./harness.mjs";

const tour = path.join(repoRoot, "docs", "tour.md");

async function settle(page) {
  await waitForDiagrams(page);
  await page.evaluate(() => document.fonts.ready.then(() => new Promise((resolve) => requestAnimationFrame(resolve))));
}

// Clicks the theme button until it shows `title`, each choice stored.
async function chooseTheme(page, title) {
  for (let i = 0; i < 3 && (await page.getAttribute("#theme-toggle", "title")) !== title; i++) {
    const stored = page.waitForResponse((response) => response.url().includes("/__tolva/theme"));
    await page.click("#theme-toggle");
    await stored;
  }
  await settle(page);
}

async function screenshot(page, name) {
  fs.mkdirSync(artifactsDir, { recursive: true });
  const file = path.join(artifactsDir, name);
  await page.screenshot({ path: file, fullPage: true });
  assert.ok(fs.statSync(file).size > 0);
}

describeWithViewer("tour", { document: tour }, (state) => {
  it("loads with everything typeset and no console error or policy violation", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await settle(page);
    const summary = await page.evaluate(() => ({
      math: document.querySelectorAll(".tolva-math").length,
      unrendered: document.querySelectorAll('.tolva-math:not([data-rendered="true"])').length,
      diagrams: document.querySelectorAll(".tolva-mermaid svg").length,
      diagramErrors: document.querySelectorAll(".tolva-mermaid.is-error").length,
      copyButtons: document.querySelectorAll(".tolva-copy").length,
      tocEntries: document.querySelectorAll("#toc li").length,
      image: (() => {
        const img = document.querySelector("article img");
        return img ? img.complete && img.naturalWidth > 0 : false;
      })(),
      rawMath: document.querySelectorAll(".note .katex").length,
    }));
    assert.ok(summary.math >= 10, `math spans: ${summary.math}`);
    assert.equal(summary.unrendered, 0);
    assert.equal(summary.diagrams, 2);
    assert.equal(summary.diagramErrors, 0);
    assert.ok(summary.copyButtons >= 5);
    assert.ok(summary.tocEntries >= 10);
    assert.equal(summary.image, true, "the relative image loads");
    assert.equal(summary.rawMath, 1, "math inside raw HTML is typeset");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("renders light, dark and for print at 1400 and 390 px without problems", async () => {
    for (const width of [1400, 390]) {
      const page = await state.browser.newPage();
      await page.setViewportSize({ width, height: width === 390 ? 844 : 900 });
      await openPage(page, state.viewer.url);
      await chooseTheme(page, "테마: 라이트");
      await screenshot(page, `tour-${width}-light.png`);
      await chooseTheme(page, "테마: 다크");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.tolvaTheme), "dark");
      await screenshot(page, `tour-${width}-dark.png`);
      // Printed from the dark theme: the print look is the light one.
      await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
      await page.waitForFunction(
        () => [...document.querySelectorAll(".tolva-mermaid svg")].every((svg) => svg.id.endsWith("-print")),
        null,
        { timeout: 20000 }
      );
      await page.emulateMedia({ media: "print" });
      await screenshot(page, `tour-${width}-print.png`);
      await page.emulateMedia({ media: "screen" });
      await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
      await chooseTheme(page, "테마: 자동");
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  it("fits a narrow window", async () => {
    const page = await state.browser.newPage();
    await page.setViewportSize({ width: 700, height: 900 });
    await openPage(page, state.viewer.url);
    await settle(page);
    await screenshot(page, "tour-700.png");
    const layout = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      button: document.getElementById("search-open").getBoundingClientRect().width,
      padding: getComputedStyle(document.querySelector(".markdown-body")).paddingTop,
    }));
    assert.equal(layout.scrollWidth, 700, "nothing sticks out sideways");
    assert.equal(layout.button, 34);
    assert.equal(layout.padding, "72px");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("follows a relative link to another Markdown file", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click('article a[href="other.md"] >> nth=0');
    await page.waitForURL(/other\.md$/);
    await page.waitForFunction(() => document.documentElement.dataset.tolvaTheme !== undefined);
    assert.match(await page.locator("article h1").innerText(), /다른 문서/);
    assert.equal(await page.evaluate(() => window.__TOLVA__.path), "/other.md");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
