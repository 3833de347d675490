// Diagrams: Mermaid blocks become hosts drawn under per-run ids, redrawn on
// a theme change; a broken diagram shows its error in place.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const doc = `# Diagrams

\`\`\`mermaid
graph LR
  A[start] --> B[end]
\`\`\`

\`\`\`mermaid
sequenceDiagram
  Alice->>Bob: hello
\`\`\`

\`\`\`mermaid
this is not a diagram at all ((
\`\`\`

\`\`\`Mermaid
graph TD
  X --> Y
\`\`\`
`;

function hostStates(page) {
  return page.$$eval("article .tolva-mermaid", (hosts) =>
    hosts.map((host) => ({
      svg: host.querySelector(":scope > svg")?.id ?? null,
      error: host.classList.contains("is-error"),
      rendering: host.classList.contains("is-rendering"),
      align: getComputedStyle(host).textAlign,
    }))
  );
}

describeWithViewer("diagrams", { files: { "doc.md": doc } }, (state) => {
  let page;

  it("draws each Mermaid block under the first run's ids", async () => {
    page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    const hosts = await hostStates(page);
    assert.deepEqual(
      hosts.map((h) => [h.svg, h.error]),
      [
        ["tolva-mermaid-1-0", false],
        ["tolva-mermaid-1-1", false],
        [null, true],
      ]
    );
    assert.equal(hosts[0].align, "center");
    assert.equal(await page.$$eval("article pre code.language-mermaid", (list) => list.length), 0);
    // The differently cased block stays a code block, with a copy button.
    assert.equal(await page.$$eval(".tolva-code pre code", (codes) => codes.filter((c) => /X --> Y/.test(c.textContent)).length), 1);
    assert.equal(await page.$$eval(".tolva-mermaid .tolva-copy", (list) => list.length), 0);
  });

  it("shows a broken diagram's error, left-aligned", async () => {
    const broken = (await hostStates(page))[2];
    assert.equal(broken.error, true);
    assert.equal(broken.align, "left");
    const message = await page.$eval("article .tolva-mermaid.is-error > pre > code", (code) => code.textContent);
    assert.ok(message.length > 0);
  });

  it("redraws every diagram from its source after a theme click", async () => {
    await page.click("#theme-toggle");
    await page.waitForFunction(() => document.querySelector("article .tolva-mermaid svg")?.id === "tolva-mermaid-2-0", null, {
      timeout: patience,
    });
    await waitForDiagrams(page);
    assert.deepEqual(
      (await hostStates(page)).map((h) => [h.svg, h.error]),
      [
        ["tolva-mermaid-2-0", false],
        ["tolva-mermaid-2-1", false],
        [null, true],
      ]
    );
    // Two quick clicks: only the last run's drawings remain.
    await page.click("#theme-toggle");
    await page.click("#theme-toggle");
    await page.waitForFunction(() => document.querySelector("article .tolva-mermaid svg")?.id === "tolva-mermaid-4-0", null, {
      timeout: patience,
    });
    await waitForDiagrams(page);
    await page.waitForTimeout(300);
    assert.deepEqual(
      (await hostStates(page)).map((h) => h.svg),
      ["tolva-mermaid-4-0", "tolva-mermaid-4-1", null]
    );
    await page.close();
  });
});
