// Korean text: lines break between words, Hangul gets a Korean face (bold
// where the Latin is bold), and Hangul in code is exactly two columns wide.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage } from "./harness.mjs";

const doc = `# 한글 제목 Korean heading

한 번에 읽히는 문장입니다. 줄은 낱말 사이에서만 나뉩니다.

\`\`\`python
x = 1  # 주석
abcd   # aligned
\`\`\`
`;

const koreanFonts = ["Malgun Gothic", "Apple SD Gothic Neo", "Noto Sans KR", "Noto Sans CJK KR", "NanumGothic"];
const codingFonts = ["D2Coding", "NanumGothicCoding", "Noto Sans Mono CJK KR"];

describeWithViewer("Korean text", { files: { "doc.md": doc } }, (state) => {
  it("breaks lines between words in the article and the panels", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const styles = await page.evaluate(() =>
      ["article.markdown-body", "#toc", "#search-panel"].map((selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        return [selector, style.wordBreak, style.overflowWrap];
      })
    );
    assert.deepEqual(styles, [
      ["article.markdown-body", "keep-all", "anywhere"],
      ["#toc", "keep-all", "anywhere"],
      ["#search-panel", "keep-all", "anywhere"],
    ]);
    // A narrow line never splits a word: every line of the paragraph ends
    // at a space or at the end.
    const splits = await page.evaluate(() => {
      const p = document.querySelector("article p");
      p.style.width = "120px";
      const text = p.firstChild;
      const range = document.createRange();
      const lines = new Map();
      for (let i = 0; i < text.length; i++) {
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        const top = Math.round(range.getBoundingClientRect().top);
        lines.set(top, (lines.get(top) ?? "") + text.data[i]);
      }
      p.style.width = "";
      return [...lines.values()].filter((line) => !/[\s.]$/.test(line) && line !== [...lines.values()].at(-1));
    });
    assert.deepEqual(splits, []);
    await page.close();
  });

  it("names Korean text and coding fonts ahead of the theme sheets' lists", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const families = await page.evaluate(() => ({
      text: getComputedStyle(document.querySelector("article h1")).fontFamily,
      panel: getComputedStyle(document.getElementById("toc")).fontFamily,
      code: getComputedStyle(document.querySelector("article pre code")).fontFamily,
    }));
    for (const font of koreanFonts) {
      assert.ok(families.text.includes(font), `text fonts name ${font}: ${families.text}`);
      assert.ok(families.panel.includes(font), `panel fonts name ${font}: ${families.panel}`);
    }
    for (const font of codingFonts) {
      assert.ok(families.code.includes(font), `coding fonts name ${font}: ${families.code}`);
    }
    await page.close();
  });

  it("draws the Hangul of a heading in a bold Korean face and Hangul in code two columns wide", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = await cdp.send("DOM.getDocument");
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: "article h1" });
    const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
    const korean = fonts.filter((font) => /nanum|gothic|noto sans (cjk|kr)/i.test(font.familyName));
    assert.ok(korean.length > 0, `a Korean face draws the heading: ${JSON.stringify(fonts)}`);
    assert.ok(korean.every((font) => /bold/i.test(font.postScriptName)), `in bold: ${JSON.stringify(korean)}`);
    await cdp.detach();

    const widths = await page.evaluate(() => {
      const code = document.querySelector("article pre code");
      const measure = (text) => {
        const span = document.createElement("span");
        span.textContent = text;
        code.appendChild(span);
        const width = span.getBoundingClientRect().width;
        span.remove();
        return width;
      };
      return { hangul: measure("주석"), latin: measure("abcd") };
    });
    assert.ok(Math.abs(widths.hangul - widths.latin) < 0.5, `two Hangul = four Latin columns: ${JSON.stringify(widths)}`);
    await page.close();
  });
});
