// Math typesetting: server math spans, dollar math left as text in raw HTML,
// and the prose that must stay prose.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage } from "./harness.mjs";

const doc = String.raw`# Math $a_1$

Inline $x^2$ and \(y_1\) and display-inline $$z = 1$$ in a line.

$$
\frac{a}{b}
$$

| formula |
|---|
| $\sqrt{2}$ |

<div id="raw">Let $x+y$ be a sum and $a$ and $b$ letters.</div>

<div id="money">It costs $5 and $10 today, or $5 and $x$.</div>

<div id="split">$a <em>and</em> b$</div>

<pre id="raw-pre">$q+r$ stays</pre>
`;

// The TeX source of every typeset formula inside `selector`, in order.
const typesetSources = (page, selector) =>
  page.$$eval(`${selector} .katex annotation[encoding="application/x-tex"]`, (list) => list.map((a) => a.textContent));

describeWithViewer("math", { files: { "doc.md": doc } }, (state) => {
  let page;

  it("typesets every server math span in its mode", async () => {
    page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const spans = await page.$$eval(".tolva-math", (list) =>
      list.map((span) => ({
        display: span.dataset.display,
        rendered: span.dataset.rendered,
        katex: !!span.querySelector(":scope > .katex, :scope > .katex-display"),
        block: !!span.querySelector(".katex-display"),
        error: span.classList.contains("is-error"),
      }))
    );
    assert.equal(spans.length, 6);
    for (const span of spans) {
      assert.equal(span.rendered, "true");
      assert.equal(span.katex, true);
      assert.equal(span.error, false);
      assert.equal(span.block, span.display === "true", "display spans are typeset in display mode");
    }
    assert.deepEqual(await typesetSources(page, "td"), ["\\sqrt{2}"]);
    assert.deepEqual(await typesetSources(page, "h1"), ["a_1"]);
    // Contents are built after typesetting, from the typeset heading.
    assert.match(await page.$eval("#toc a", (a) => a.textContent), /^Math /);
    assert.deepEqual(page.problems, []);
  });

  it("typesets single-dollar math left as text in raw HTML", async () => {
    assert.deepEqual(await typesetSources(page, "#raw"), ["x+y", "a", "b"]);
    assert.equal(
      await page.$eval("#raw", (div) => div.querySelectorAll(".katex-display").length),
      0,
      "wrapped dollar math is inline"
    );
  });

  it("leaves prices, split pairs and preformatted text alone", async () => {
    assert.equal(await page.$eval("#money", (div) => div.textContent), "It costs $5 and $10 today, or $5 and $x$.");
    assert.equal(await page.$$eval("#money .katex", (list) => list.length), 0);
    assert.equal(await page.$eval("#split", (div) => div.textContent), "$a and b$");
    assert.equal(await page.$eval("#raw-pre", (pre) => pre.textContent), "$q+r$ stays");
    await page.close();
  });
});
