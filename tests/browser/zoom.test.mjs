// Zoom: a picture or a diagram opens alone over the dimmed page, fitted to
// the window; it zooms (wheel, pinch, + and −), pans (drag,
// arrows), fits again (0) and closes (Esc, a click beside it), by pointer
// and by keyboard, giving the focus back. A diagram is a copy of its
// drawing, laid out at each size (never magnified as a bitmap).
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const picture = `<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="800" viewBox="0 0 1600 800"><rect width="1600" height="800" fill="#dbeafe"/><circle cx="800" cy="400" r="300" fill="#6366f1"/></svg>`;

const doc = `# 그림

![큰 그림](picture.svg)

[![링크 그림](picture.svg)](other.md)

\`\`\`mermaid
sequenceDiagram
  participant A as Browser
  participant B as Viewer
  participant C as Engine
  A->>B: request with a long label to make it wide
  B->>C: convert
  C-->>A: page
\`\`\`
`;

const zoomState = (page) =>
  page.evaluate(() => {
    const overlay = document.getElementById("tolva-zoom");
    const sheet = overlay && overlay.querySelector(".tolva-zoom-sheet");
    const box = sheet ? sheet.getBoundingClientRect() : null;
    return {
      open: overlay !== null && !overlay.hidden,
      kind: overlay?.dataset.kind,
      scale: Number(overlay?.dataset.scale),
      box: box && { x: box.x, y: box.y, width: box.width, height: box.height },
      focusInside: overlay !== null && overlay.contains(document.activeElement),
      focused: [document.activeElement.localName, ...document.activeElement.classList].join("."),
    };
  });

const browser = { reducedMotion: "reduce", hasTouch: true };

// The picture opens once it has loaded (before that there is nothing to show).
const pictureLoaded = (page) =>
  page.waitForFunction(() => document.querySelector('article img[alt="큰 그림"]').naturalWidth > 0, null, { timeout: patience });

describeWithViewer("zoom", { files: { "doc.md": doc, "picture.svg": picture, "other.md": "# other\n" }, browser }, (state) => {
  it("opens a picture by pointer, zooms with the wheel, pans by dragging, closes on a click beside it", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await pictureLoaded(page);
    await page.click('article img[alt="큰 그림"]');
    let view = await zoomState(page);
    assert.equal(view.open, true);
    assert.equal(view.kind, "image");
    // Fitted: as wide as the window allows, in the picture's proportions.
    assert.ok(Math.abs(view.box.width - (1400 - 48)) <= 1, `fitted width ${view.box.width}`);
    assert.ok(Math.abs(view.box.width / view.box.height - 2) < 0.01);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body.querySelector("#tolva-zoom")).backgroundColor), "rgba(0, 0, 0, 0.72)");

    const fitted = view.scale;
    await page.mouse.move(700, 450);
    await page.mouse.wheel(0, -400);
    await page.waitForFunction((s) => Number(document.getElementById("tolva-zoom").dataset.scale) > s, fitted, { timeout: patience });
    // The trackpad's pinch arrives as the wheel with Ctrl held.
    const wheeled = (await zoomState(page)).scale;
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -50);
    await page.keyboard.up("Control");
    await page.waitForFunction((s) => Number(document.getElementById("tolva-zoom").dataset.scale) > s, wheeled, { timeout: patience });

    // Two fingers spread apart on a touch screen.
    const pinched = (await zoomState(page)).scale;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.synthesizePinchGesture", { x: 700, y: 450, scaleFactor: 1.5, gestureSourceType: "touch" });
    await page.waitForFunction((s) => Number(document.getElementById("tolva-zoom").dataset.scale) > s * 1.3, pinched, { timeout: patience });
    assert.equal((await zoomState(page)).open, true);

    const before = (await zoomState(page)).box;
    await page.mouse.move(700, 450);
    await page.mouse.down();
    await page.mouse.move(800, 500, { steps: 5 });
    await page.mouse.up();
    view = await zoomState(page);
    assert.equal(view.open, true, "a drag does not close");
    assert.deepEqual([Math.round(view.box.x - before.x), Math.round(view.box.y - before.y)], [100, 50]);

    // A click on the picture keeps it; one beside it closes, focus back.
    await page.mouse.click(view.box.x + view.box.width / 2, view.box.y + view.box.height / 2);
    assert.equal((await zoomState(page)).open, true);
    await page.keyboard.press("0");
    await page.mouse.click(5, 895);
    view = await zoomState(page);
    assert.equal(view.open, false);
    assert.equal(view.focused, "img.tolva-zoomable");

    // A picture that is a link is followed, not zoomed.
    assert.equal(await page.locator('a img[alt="링크 그림"]').evaluate((image) => image.classList.contains("tolva-zoomable")), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("works by keyboard alone: opens, zooms, pans, fits, keeps the focus inside and closes", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await pictureLoaded(page);
    await page.focus('article img[alt="큰 그림"]');
    await page.keyboard.press("Enter");
    let view = await zoomState(page);
    assert.equal(view.open, true);
    assert.equal(view.focused, "div.tolva-zoom-stage");
    const fitted = view;

    await page.keyboard.press("+");
    await page.keyboard.press("+");
    view = await zoomState(page);
    assert.ok(Math.abs(view.scale / fitted.scale - 1.5625) < 1e-6, `two steps of 1.25: ${view.scale / fitted.scale}`);
    const zoomed = view.box;
    await page.keyboard.press("ArrowLeft");
    view = await zoomState(page);
    assert.equal(Math.round(view.box.x - zoomed.x), 48, "the picture moves right under the view going left");
    await page.keyboard.press("-");
    await page.keyboard.press("0");
    view = await zoomState(page);
    assert.equal(view.scale, fitted.scale);
    assert.deepEqual(view.box, fitted.box);

    // Tab goes round the view's own controls only.
    const focused = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press("Tab");
      focused.push((await zoomState(page)).focusInside);
    }
    assert.deepEqual(focused, [true, true, true, true, true, true]);
    // The search key does nothing while the view is open.
    await page.keyboard.press("/");
    assert.equal(await page.isVisible("#search-panel"), false);

    await page.keyboard.press("Escape");
    view = await zoomState(page);
    assert.equal(view.open, false);
    assert.equal(view.focused, "img.tolva-zoomable");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  it("shows a diagram as a copy of its drawing, laid out at each size, in the page's theme", async () => {
    const page = await state.browser.newPage();
    await page.emulateMedia({ colorScheme: "dark" });
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    await page.click(".tolva-mermaid svg");
    let view = await zoomState(page);
    assert.equal(view.kind, "diagram");
    const drawing = await page.evaluate(() => {
      const copy = document.querySelector(".tolva-zoom-sheet > svg");
      const ids = [...document.querySelectorAll("[id]")].map((element) => element.id);
      return {
        vector: copy !== null,
        unique: new Set(ids).size === ids.length,
        sheet: getComputedStyle(copy.parentElement).backgroundColor,
        page: getComputedStyle(document.body).backgroundColor,
      };
    });
    assert.deepEqual(drawing, { vector: true, unique: true, sheet: drawing.page, page: "rgb(13, 17, 23)" });

    // Zoomed far in by keys, the drawing is laid out at that size: the
    // sheet moves, but is never scaled.
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press("+");
    }
    view = await zoomState(page);
    const laidOut = await page.evaluate(() => {
      const sheet = document.querySelector(".tolva-zoom-sheet");
      const copy = sheet.firstElementChild;
      const matrix = new DOMMatrix(getComputedStyle(sheet).transform);
      return { scaleX: matrix.a, scaleY: matrix.d, width: copy.getBoundingClientRect().width };
    });
    assert.equal(laidOut.scaleX, 1);
    assert.equal(laidOut.scaleY, 1);
    assert.ok(Math.abs(laidOut.width - view.box.width) < 1, "the drawing fills the sheet at its zoomed size");

    await page.keyboard.press("0");
    await page.mouse.click(3, 3);
    assert.equal((await zoomState(page)).open, false, "a click beside it closes");
    await page.focus(".tolva-mermaid");
    await page.keyboard.press(" ");
    assert.equal((await zoomState(page)).kind, "diagram", "a diagram opens by keyboard too");
    await page.click('#tolva-zoom button[aria-label="닫기"]');
    view = await zoomState(page);
    assert.equal(view.open, false);
    assert.equal(view.focused, "div.tolva-mermaid.tolva-zoomable");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
