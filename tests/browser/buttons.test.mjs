// Copy buttons on code blocks (clipboard and fallback), print, open, and the
// buttons' drawn icons.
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

// The copy button shows its state as a drawn icon: copy, check or failed.
async function waitForButtonIcon(page, index, name) {
  await page.waitForFunction(
    ([i, want]) => {
      const button = document.querySelectorAll(".tolva-code .tolva-copy")[i];
      return button.dataset.icon === want && button.querySelector(`svg[data-icon="${want}"]`) !== null;
    },
    [index, name],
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
    const button = await page.$eval(".tolva-copy", (b) => ({ type: b.type, title: b.title, text: b.textContent, icon: b.dataset.icon }));
    assert.deepEqual(button, { type: "button", title: "코드 복사", text: "", icon: "copy" });
    await page.close();
  });

  it("copies the code through the clipboard and shows a check mark", async () => {
    await state.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: state.viewer.origin });
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    for (const index of [0, 1]) {
      await page.hover(`.tolva-code >> nth=${index}`);
      await copyButton(page, index).click();
      await waitForButtonIcon(page, index, "check");
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), codeTexts[index]);
      await waitForButtonIcon(page, index, "copy");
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
    await waitForButtonIcon(page, 2, "check");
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

  it("asks the pick endpoint with the open button, and says so when no dialog can be shown", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.evaluate(() => (window.__stillHere = true));
    const [request] = await Promise.all([
      page.waitForRequest((r) => r.url().endsWith("/__tolva/pick"), { timeout: patience }),
      page.click("#open-file"),
    ]);
    assert.equal(new URL(request.url()).pathname, "/__tolva/pick");
    // The viewer runs without a display here: no dialog, and a note instead
    // of a silent return to the same page.
    await page.waitForFunction(() => {
      const note = document.getElementById("tolva-note");
      return note && !note.hidden && note.textContent.includes("파일 열기 창을 띄울 수 없습니다");
    }, null, { timeout: patience });
    assert.equal(await page.evaluate(() => window.__stillHere), true, "the page stays");
    await page.close();
  });

  it("draws every button's icon inline, without text or further requests", async () => {
    const page = await state.browser.newPage();
    const requests = [];
    page.on("request", (request) => requests.push(new URL(request.url()).pathname));
    await openPage(page, state.viewer.url);
    const loaded = requests.length;
    const buttons = await page.$$eval("#controls button, #search-panel button, .tolva-copy", (list) =>
      list.map((b) => ({ id: b.id || b.className, text: b.textContent, svg: b.querySelectorAll("svg path").length > 0, label: b.getAttribute("aria-label") }))
    );
    for (const button of buttons) {
      assert.equal(button.text, "", `${button.id} has no text glyph`);
      assert.ok(button.svg, `${button.id} has a drawn icon`);
      assert.ok(button.label, `${button.id} has a label`);
    }
    await page.click("#theme-toggle");
    await page.click("#search-open");
    const later = requests.slice(loaded).filter((p) => p !== "/__tolva/status" && p !== "/__tolva/theme");
    assert.deepEqual(later, [], "icons need no requests");
    // Back to auto for the other tests.
    await page.click("#theme-toggle");
    await page.click("#theme-toggle");
    await page.close();
  });
});

// Every form of code block has one copy button at its top right, and copies
// the code alone: not the line numbers of either numbered form.
const codeForms = `# Code forms

\`\`\`python {linenos=true, hl_lines=[2]}
def fib(n):
    return n
\`\`\`

\`\`\`cpp {linenos=table, linenostart=10, hl_lines=[2]}
int a;
int b;
\`\`\`

\`\`\`js
const x = 1;
\`\`\`
`;

describeWithViewer("copy buttons on code forms", { files: { "doc.md": codeForms } }, (state) => {
  it("copies the code without line numbers, with one button per block at its top right", async () => {
    await state.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: state.viewer.origin });
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const blocks = await page.$$eval(".tolva-code", (wrappers) =>
      wrappers.map((wrapper) => {
        const box = wrapper.getBoundingClientRect();
        const buttons = wrapper.querySelectorAll(".tolva-copy");
        const button = buttons[0].getBoundingClientRect();
        // 8 px in from the corner (2 px higher while it is hidden).
        return {
          buttons: buttons.length,
          atTop: Math.abs(button.top - box.top - 7) <= 1,
          atRight: Math.round(box.right - button.right) === 8,
        };
      })
    );
    assert.deepEqual(
      blocks,
      Array.from({ length: 3 }, () => ({ buttons: 1, atTop: true, atRight: true }))
    );
    assert.equal(await page.$$eval("article .tolva-copy", (list) => list.length), 3);
    const copied = [];
    for (let index = 0; index < 3; index++) {
      await page.hover(`.tolva-code >> nth=${index}`);
      await page.locator(".tolva-code").nth(index).locator(".tolva-copy").click();
      await waitForButtonIcon(page, index, "check");
      copied.push(await page.evaluate(() => navigator.clipboard.readText()));
    }
    assert.deepEqual(copied, ["def fib(n):\n    return n\n", "int a;\nint b;\n", "const x = 1;\n"]);
    await page.close();
  });
});
