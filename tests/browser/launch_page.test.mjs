// The way in that a user's browser takes on Linux: it is given the viewer's
// private launch page (file://), which moves on to the keyed address; the
// viewer answers that cross-site visit with a page that moves on again as a
// same-origin one, so the SameSite=Strict cookie is sent, and the browser
// ends on the document, admitted, with no key in its address bar.
import assert from "node:assert/strict";
import fs from "node:fs";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { launchBrowser, patience, skipReason, startViewer, waitForSetup } from "./harness.mjs";

const reason = skipReason();

describe("opening the launch page", { skip: reason ?? false }, () => {
  let viewer, browser;
  before(async () => {
    viewer = await startViewer({ files: { "doc.md": "# 시작 문서\n\n본문\n", "other.md": "# other\n" } });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    viewer?.stop();
  });

  it("ends on the document page, admitted, with a clean address, and the file is gone", async () => {
    assert.match(viewer.launchedUrl, /^file:\/\//);
    const page = await browser.newPage();
    await page.goto(viewer.launchedUrl);
    await page.waitForURL(viewer.url, { timeout: patience });
    await waitForSetup(page);
    assert.equal(page.url(), viewer.url);
    assert.equal(await page.locator("h1").first().textContent(), "시작 문서");
    // Admitted: the cookie came with the same-origin move, and stays.
    const cookies = await browser.context.cookies(viewer.url);
    assert.deepEqual(
      cookies.map(({ name, httpOnly, sameSite }) => ({ name, httpOnly, sameSite })),
      [{ name: `tolva-${new URL(viewer.url).port}`, httpOnly: true, sameSite: "Strict" }]
    );
    const other = await page.evaluate(async () => (await fetch("/other.md")).status);
    assert.equal(other, 200);
    assert.equal(fs.existsSync(fileURLToPath(viewer.launchedUrl)), false);
    assert.deepEqual(page.problems, []);
  });
});
