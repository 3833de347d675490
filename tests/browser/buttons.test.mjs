// Copy buttons on code blocks (clipboard and fallback), print and open.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const doc = `# Buttons

\`\`\`python
def f():
    return "<ok>"
\`\`\`

\`\`\`
plain block
second line
\`\`\`

    indented block

<pre id="raw">raw pre</pre>

See [the site](https://example.org/) and [a page](other.md).
`;

const codeTexts = ['def f():\n    return "<ok>"\n', "plain block\nsecond line\n", "indented block\n", "raw pre"];

const copyButton = (page, index) => page.locator(".tolva-code").nth(index).locator(".tolva-copy");

async function waitForButtonText(page, index, text) {
  await page.waitForFunction(
    ([i, want]) => document.querySelectorAll(".tolva-code .tolva-copy")[i].textContent === want,
    [index, text],
    { timeout: patience }
  );
}

describeWithViewer("buttons", { files: { "doc.md": doc } }, (state) => {
  it("gives every pre exactly one copy button", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const wrappers = await page.$$eval("article pre", (pres) =>
      pres.map((pre) => ({
        wrapped: pre.parentElement.classList.contains("tolva-code"),
        buttons: pre.parentElement.querySelectorAll(":scope > button.tolva-copy").length,
        text: pre.textContent,
      }))
    );
    assert.deepEqual(
      wrappers,
      codeTexts.map((text) => ({ wrapped: true, buttons: 1, text }))
    );
    const button = await page.$eval(".tolva-copy", (b) => ({ type: b.type, title: b.title, text: b.textContent }));
    assert.deepEqual(button, { type: "button", title: "코드 복사", text: "\u29C9" });
    await page.close();
  });

  it("copies the code through the clipboard and shows a check mark", async () => {
    await state.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: state.viewer.origin });
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    for (const index of [0, 1]) {
      await page.hover(`.tolva-code >> nth=${index}`);
      await copyButton(page, index).click();
      await waitForButtonText(page, index, "\u2713");
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), codeTexts[index]);
      await waitForButtonText(page, index, "\u29C9");
    }
    await page.close();
  });

  it("falls back to the copy command without the clipboard interface", async () => {
    const page = await state.browser.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, "clipboard", { get: () => undefined, configurable: true });
      window.__copied = [];
      document.addEventListener("copy", (event) => {
        window.__copied.push(event.target.value);
      });
    });
    await openPage(page, state.viewer.url);
    assert.equal(await page.evaluate(() => navigator.clipboard), undefined);
    await page.hover(".tolva-code >> nth=2");
    await copyButton(page, 2).click();
    await waitForButtonText(page, 2, "\u2713");
    assert.deepEqual(await page.evaluate(() => window.__copied), [codeTexts[2]]);
    assert.equal(await page.$$eval("textarea", (list) => list.length), 0, "the helper text area is removed");
    await page.close();
  });

  it("prints with the print button", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.evaluate(() => {
      window.__printed = 0;
      window.print = () => window.__printed++;
    });
    await page.click("#print-doc");
    assert.equal(await page.evaluate(() => window.__printed), 1);
    await page.close();
  });

  it("prints without the controls and with web link addresses", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.emulateMedia({ media: "print" });
    const look = await page.evaluate(() => {
      const display = (selector) => getComputedStyle(document.querySelector(selector)).display;
      const after = (selector) => getComputedStyle(document.querySelector(selector), "::after").content;
      const article = getComputedStyle(document.querySelector(".markdown-body"));
      return {
        controls: display("#controls"),
        copy: display(".tolva-copy"),
        maxWidth: article.maxWidth,
        padding: article.paddingTop,
        background: getComputedStyle(document.body).backgroundColor,
        webLink: after('a[href^="https"]'),
        localLink: after('a[href="other.md"]'),
      };
    });
    assert.deepEqual(look, {
      controls: "none",
      copy: "none",
      maxWidth: "none",
      padding: "0px",
      background: "rgb(255, 255, 255)",
      webLink: '" (https://example.org/)"',
      localLink: "none",
    });
    await page.close();
  });

  it("goes to the pick endpoint with the open button", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const [request] = await Promise.all([
      page.waitForRequest((r) => r.url().endsWith("/__tolva/pick"), { timeout: patience }),
      page.click("#open-file"),
    ]);
    assert.equal(new URL(request.url()).pathname, "/__tolva/pick");
    await page.close();
  });
});
