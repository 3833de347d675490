// The page frame at the widths people read at: the text never shows under
// the buttons, however far the page is scrolled, and on a touch screen
// (no hover) the copy buttons show without one.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage } from "./harness.mjs";

const lines = Array.from({ length: 60 }, (_, i) => `- 변경 ${i + 1}: 고친 것과 더한 것 (fixes and additions), 줄이 바뀔 만큼 긴 문장입니다.`).join("\n");
const doc = `# 문서 뷰어

마크다운 문서를 브라우저에서 읽기 좋게 보여 줍니다. A small program that shows Markdown documents in the browser, with a line long enough to reach the right edge of the column.

| 항목 | 설명 | 기본값 | 비고 (remarks long enough to fill the row to the right edge of the column) |
|---|---|---|---|
| theme | 테마 | auto | light, dark, auto 중 하나 |

## 변경 기록

${lines}

## 사용법

\`\`\`sh
tolva notes.md    # serve notes.md and open the browser, a comment long enough to reach the edge
\`\`\`

${lines}
`;

const widths = [
  [390, 844],
  [1024, 768],
  [1280, 800],
  [1366, 768],
  [1400, 900],
];

// The part of the controls' box under which the article's text can be seen:
// the controls' box meets the article's content box, inside the window,
// at points where no opaque layer lies between the text and the controls.
// Sampled every 2 px; the answer is the seen area in square pixels.
function seenUnderControls() {
  const controls = document.getElementById("controls").getBoundingClientRect();
  const article = document.querySelector(".markdown-body");
  const box = article.getBoundingClientRect();
  const style = getComputedStyle(article);
  const content = {
    left: box.left + parseFloat(style.paddingLeft),
    right: box.right - parseFloat(style.paddingRight),
    top: Math.max(box.top + parseFloat(style.paddingTop), 0),
    bottom: Math.min(box.bottom - parseFloat(style.paddingBottom), window.innerHeight),
  };
  const left = Math.max(controls.left, content.left);
  const right = Math.min(controls.right, content.right);
  const top = Math.max(controls.top, content.top);
  const bottom = Math.min(controls.bottom, content.bottom);
  const opaque = (element) => {
    const colour = getComputedStyle(element).backgroundColor;
    // "rgba(r, g, b, a)", or a colour with "/ a", or one without alpha.
    const alpha = colour.startsWith("rgba(") ? colour.match(/,\s*([\d.]+)\)$/) : colour.match(/\/\s*([\d.]+)\)$/);
    return colour !== "transparent" && (alpha === null || Number(alpha[1]) === 1);
  };
  let seen = 0;
  for (let y = top + 1; y < bottom; y += 2) {
    for (let x = left + 1; x < right; x += 2) {
      const stack = document.elementsFromPoint(x, y);
      const below = stack.findIndex((element) => article.contains(element));
      if (below < 0) continue;
      if (!stack.slice(0, below).some(opaque)) seen += 4;
    }
  }
  return seen;
}

describeWithViewer("page frame", { files: { "doc.md": doc } }, (state) => {
  for (const [width, height] of widths) {
    it(`shows no text under the buttons at ${width} px, at the top and scrolled`, async () => {
      const page = await state.browser.newPage();
      await page.setViewportSize({ width, height });
      await openPage(page, state.viewer.url);
      const seen = [];
      for (const scrolled of [0, 120, 600, 1500]) {
        await page.evaluate((y) => window.scrollTo({ top: y, behavior: "instant" }), scrolled);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        seen.push(await page.evaluate(seenUnderControls));
      }
      assert.deepEqual(seen, [0, 0, 0, 0], "square pixels of text seen under the buttons at each scroll position");
      await page.close();
    });
  }

  it("shows copy buttons without hover on a touch screen", async () => {
    const page = await state.browser.newPage();
    const cdp = await page.context().newCDPSession(page);
    // A touch screen: the browser then answers "hover: none".
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await cdp.send("Emulation.setEmitTouchEventsForMouse", { enabled: true, configuration: "mobile" });
    await openPage(page, state.viewer.url);
    assert.equal(await page.evaluate(() => matchMedia("(hover: none)").matches), true);
    await page.mouse.move(0, 0);
    const look = await page.$eval(".tolva-copy", (button) => ({
      colour: getComputedStyle(button).color,
      icon: getComputedStyle(button.querySelector(".tolva-icon")).display,
    }));
    assert.notEqual(look.colour, "rgba(0, 0, 0, 0)");
    assert.notEqual(look.icon, "none");
    await page.close();
  });
});
