// Images from other sites: held back by default (no request leaves for
// them), each shown as its alt text in a box, with one line at the top
// counting them and a button that shows them for this page. The choice
// holds through live updates and reloads of that tab, not in other tabs.
// A server on a second loopback address stands in for the other site.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

// A 16×16 PNG.
const png = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAFklEQVR42mP8z8DwnwEPYBxVQF8FAHr/Ef9n2T+pAAAAAElFTkSuQmCC",
  "base64"
);
const remote = { server: null, base: "", asked: [] };

before(async () => {
  remote.server = http.createServer((request, response) => {
    remote.asked.push(request.url);
    response.writeHead(200, { "Content-Type": "image/png", "Cache-Control": "no-store" });
    response.end(png);
  });
  await new Promise((resolve) => remote.server.listen(0, "127.0.0.1", resolve));
  remote.base = `http://127.0.0.1:${remote.server.address().port}`;
});
after(() => remote.server.close());

const doc = () =>
  `# 그림\n\n[![빌드 배지](${remote.base}/badge.png)](https://example.invalid/)\n\n![](${remote.base}/banner.png)\n\n` +
  `![로컬 그림](local.png)\n`;

const pictures = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("article img")].map((img) => ({
      src: new URL(img.src).pathname,
      shown: img.getBoundingClientRect().width > 0 && img.naturalWidth > 0,
    }))
  );
const boxes = (page) => page.evaluate(() => [...document.querySelectorAll("article .tolva-image-box")].map((box) => box.textContent));
const notice = (page) => page.evaluate(() => document.getElementById("tolva-images")?.firstChild.textContent ?? null);

describeWithViewer("images from other sites", { files: { "doc.md": "# 준비\n", "local.png": png } }, (state) => {
  const file = () => path.join(state.viewer.docsDir, "doc.md");

  it("are held back with a notice; the button shows them, and live updates and reloads keep them", async () => {
    fs.writeFileSync(file(), doc());
    const page = await state.browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await openPage(page, `${state.viewer.url}doc.md`);
    assert.equal(await notice(page), "다른 사이트의 이미지 2개를 표시하지 않았습니다. ");
    assert.deepEqual(await boxes(page), ["빌드 배지", "이미지"]);
    await page.waitForFunction(() => document.querySelector('img[src="local.png"]').complete, null, { timeout: patience });
    assert.deepEqual(await pictures(page), [
      { src: "/badge.png", shown: false },
      { src: "/banner.png", shown: false },
      { src: "/local.png", shown: true },
    ]);
    assert.deepEqual(remote.asked, [], "nothing was asked of the other site");

    await page.click("#tolva-images button");
    await page.waitForURL(/\?images=remote&doc=1$/, { timeout: patience });
    await page.waitForFunction(() => [...document.images].every((img) => img.complete && img.naturalWidth > 0), null, { timeout: patience });
    assert.equal(await notice(page), null);
    assert.deepEqual(await boxes(page), []);
    assert.ok(remote.asked.includes("/badge.png") && remote.asked.includes("/banner.png"), remote.asked.join(" "));

    // A live update adds another image of the other site: it shows.
    const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
    fs.writeFileSync(file(), `${doc()}\n![새 그림](${remote.base}/new.png)\n`);
    await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
    await page.waitForFunction(() => [...document.images].length === 4 && [...document.images].every((img) => img.complete && img.naturalWidth > 0), null, {
      timeout: patience,
    });
    assert.equal(await notice(page), null);

    await page.reload();
    await page.waitForFunction(() => [...document.images].length === 4 && [...document.images].every((img) => img.complete && img.naturalWidth > 0), null, {
      timeout: patience,
    });
    assert.match(page.url(), /\?images=remote&doc=1$/);

    // Opened again in the same tab without the choice in its address.
    await openPage(page, `${state.viewer.url}doc.md`);
    await page.waitForURL(/\?images=remote&doc=1$/, { timeout: patience });
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("stay held back in another tab, and a live update counts the new ones", async () => {
    fs.writeFileSync(file(), doc());
    const page = await state.browser.newPage();
    await openPage(page, `${state.viewer.url}doc.md`);
    assert.equal(await notice(page), "다른 사이트의 이미지 2개를 표시하지 않았습니다. ");
    const asked = remote.asked.length;

    const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
    fs.writeFileSync(file(), `${doc()}\n![새 그림](${remote.base}/new.png)\n`);
    await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
    assert.equal(await notice(page), "다른 사이트의 이미지 3개를 표시하지 않았습니다. ");
    assert.deepEqual(await boxes(page), ["빌드 배지", "이미지", "새 그림"]);

    fs.writeFileSync(file(), "# 그림 없이\n");
    await page.waitForFunction(() => !document.getElementById("tolva-images"), null, { timeout: patience });
    assert.equal(remote.asked.length, asked, "nothing more was asked of the other site");
    await page.close();
  });

  it("are counted even when the document holds an element of the notice's id", async () => {
    fs.writeFileSync(file(), `<div id="tolva-images"></div>\n\n${doc()}`);
    const page = await state.browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await openPage(page, `${state.viewer.url}doc.md`);
    const lines = () => page.evaluate(() => [...document.querySelectorAll("#tolva-images")].map((line) => line.textContent));
    assert.deepEqual(await lines(), ["다른 사이트의 이미지 2개를 표시하지 않았습니다. 이 페이지에서 보기", ""]);
    // Gone with the images, and back with them.
    const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
    fs.writeFileSync(file(), `<div id="tolva-images"></div>\n\n# 그림 없이\n`);
    await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
    assert.deepEqual(await lines(), [""]);
    fs.writeFileSync(file(), `<div id="tolva-images"></div>\n\n${doc()}`);
    await page.waitForFunction(() => document.querySelectorAll("#tolva-images").length === 2, null, { timeout: patience });
    assert.deepEqual(await lines(), ["다른 사이트의 이미지 2개를 표시하지 않았습니다. 이 페이지에서 보기", ""]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Runs last: it switches the viewer to another document.
  it("are held back again for another document opened in the tab, also through the old address", async () => {
    fs.writeFileSync(file(), doc());
    const other = path.join(state.viewer.docsDir, "other", "README.md");
    fs.mkdirSync(path.dirname(other), { recursive: true });
    fs.writeFileSync(other, `# 다른 문서\n\n![추적](${remote.base}/other.png)\n`);
    // The recent list, where the help page's links and the open button lead.
    const recent = path.join(state.viewer.configDir, "tolva", "recent.json");
    fs.writeFileSync(recent, JSON.stringify({ files: [file(), other] }));

    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#tolva-images button");
    await page.waitForURL(/\?images=remote/, { timeout: patience });
    await page.waitForFunction(() => [...document.images].every((img) => img.complete && img.naturalWidth > 0), null, { timeout: patience });
    const chosenAddress = page.url();
    // A second tab at the same address, which follows the switch by itself.
    const watcher = await state.browser.newPage();
    await openPage(watcher, chosenAddress);

    // The document at "/" becomes another one, as a recent file's link does it.
    const token = await page.evaluate(() => window.__TOLVA__.token);
    await openPage(page, `${state.viewer.url}__tolva/open?token=${encodeURIComponent(token)}&p=${encodeURIComponent(other)}`);
    assert.equal(await page.evaluate(() => document.querySelector("h1").textContent), "다른 문서");
    assert.equal(await notice(page), "다른 사이트의 이미지 1개를 표시하지 않았습니다. ");
    // The address the choice was made at, now serving the other document.
    await openPage(page, chosenAddress);
    assert.equal(await page.evaluate(() => document.querySelector("h1").textContent), "다른 문서");
    assert.equal(await notice(page), "다른 사이트의 이미지 1개를 표시하지 않았습니다. ");
    await watcher.waitForFunction(() => document.querySelector("h1")?.textContent === "다른 문서", null, { timeout: patience });
    await watcher.waitForFunction(() => document.getElementById("tolva-images"), null, { timeout: patience });
    assert.equal(await notice(watcher), "다른 사이트의 이미지 1개를 표시하지 않았습니다. ");
    assert.ok(!remote.asked.includes("/other.png"), remote.asked.join(" "));
    await watcher.close();
    await page.close();
  });
});
