// What the page shows before its script has run: the controls' icons are
// drawn by the base sheet, and no formula's TeX is visible until typeset,
// on the first load as on a live update.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { artifactsDir, describeWithViewer, openPage, patience } from "./harness.mjs";

const doc = "# First frame\n\nInline $E = mc^2$ and more text.\n\n$$\n\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}\n$$\n\nThe end.\n";
const pageScript = /\/__tolva\/assets\/app\.js$/;

// Dark pixels in a screenshot (PNG) and how many pixels differ clearly
// from a second one of the same size, counted by the page's own canvas.
function pixelStats(page, png, other = null) {
  return page.evaluate(
    async ([a, b]) => {
      const pixels = async (data) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
      };
      const first = await pixels(a);
      const second = b ? await pixels(b) : null;
      let dark = 0;
      let differing = 0;
      for (let i = 0; i < first.length; i += 4) {
        if (first[i] + first[i + 1] + first[i + 2] < 3 * 128) dark++;
        if (second && Math.max(...[0, 1, 2].map((c) => Math.abs(first[i + c] - second[i + c]))) > 96) differing++;
      }
      return { dark, differing, total: first.length / 4 };
    },
    [png.toString("base64"), other ? other.toString("base64") : null]
  );
}

// Screenshots of each control button's icon area.
async function buttonShots(page) {
  const shots = {};
  for (const id of ["search-open", "print-doc", "theme-toggle"]) {
    const box = await page.locator(`#${id}`).boundingBox();
    const clip = { x: box.x + box.width / 2 - 10, y: box.y + box.height / 2 - 10, width: 20, height: 20 };
    shots[id] = await page.screenshot({ clip });
  }
  return shots;
}

describeWithViewer("the first frame", { files: { "doc.md": doc } }, (state) => {
  it("shows the controls' icons before the page script runs, as the script draws them", async () => {
    const bare = await state.browser.newPage();
    await bare.route(pageScript, (route) => route.abort());
    await bare.goto(state.viewer.url, { waitUntil: "load" });
    fs.mkdirSync(artifactsDir, { recursive: true });
    await bare.screenshot({ path: path.join(artifactsDir, "first-frame-no-script.png"), clip: { x: 1100, y: 0, width: 300, height: 60 } });
    const before = await buttonShots(bare);
    const texts = await bare.$$eval("#controls button, #search-panel button", (list) => list.map((b) => b.textContent));
    assert.deepEqual(texts.filter((t) => t !== ""), [], "no text glyphs in the buttons");

    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const after = await buttonShots(page);
    for (const id of Object.keys(before)) {
      const stats = await pixelStats(page, before[id], after[id]);
      assert.ok(stats.dark >= 12, `${id}: an icon is drawn before the script (${JSON.stringify(stats)})`);
      assert.ok(stats.differing <= stats.total * 0.05, `${id}: the same icon as the script's (${JSON.stringify(stats)})`);
    }
    await bare.close();
    await page.close();
  });

  it("never shows a formula untypeset, on the first load or after an update", async () => {
    const page = await state.browser.newPage();
    // Every formula span that enters the page is checked at once: either
    // typeset or not visible.
    await page.addInitScript(() => {
      window.__shownRaw = [];
      const check = (span) => {
        if (span.dataset.rendered !== "true" && getComputedStyle(span).visibility !== "hidden") {
          window.__shownRaw.push(span.textContent);
        }
      };
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) {
            if (node.nodeType !== Node.ELEMENT_NODE) continue;
            if (node.matches(".tolva-math")) check(node);
            node.querySelectorAll(".tolva-math").forEach(check);
          }
        }
      }).observe(document, { childList: true, subtree: true });
    });
    // The page script comes late, so that the page is painted without it.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(pageScript, async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(state.viewer.url, { waitUntil: "commit" });
    await page.waitForSelector(".tolva-math", { state: "attached" });
    await page.waitForTimeout(300);
    const box = await page.locator(".tolva-math").first().boundingBox();
    assert.ok(box && box.width > 0, "the formula keeps its space before it is typeset");
    const early = await page.screenshot({ clip: box });
    assert.equal((await pixelStats(page, early)).dark, 0, "nothing of the formula is drawn before it is typeset");
    release();
    await page.waitForFunction(() => document.documentElement.dataset.tolvaReady !== undefined, null, { timeout: patience });
    await page.waitForFunction(() => [...document.querySelectorAll(".tolva-math")].every((s) => s.dataset.rendered === "true"), null, {
      timeout: patience,
    });
    const typeset = await page.screenshot({ clip: await page.locator(".tolva-math").first().boundingBox() });
    assert.ok((await pixelStats(page, typeset)).dark > 0, "the typeset formula is drawn");

    fs.writeFileSync(state.viewer.documentPath, `${doc}\nA new formula $x^2 + y^2$ here.\n`);
    await page.waitForFunction(() => document.querySelectorAll(".tolva-math").length === 3, null, { timeout: patience });
    assert.deepEqual(await page.evaluate(() => window.__shownRaw), [], "no formula was shown untypeset");
    await page.close();
  });
});
