// Theme button: the auto -> light -> dark cycle, the stored choice, and
// following the system scheme (with diagrams redrawn) while on "auto".
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const doc = "# Theme\n\ntext\n\n```mermaid\ngraph TD\n  A --> B\n```\n";

const expected = {
  auto: {
    light: "(prefers-color-scheme: light)",
    dark: "(prefers-color-scheme: dark)",
    icon: "\u{1F317}",
    title: "테마: 자동",
  },
  light: { light: "all", dark: "not all", icon: "\u2600\uFE0F", title: "테마: 라이트" },
  dark: { light: "not all", dark: "all", icon: "\u{1F319}", title: "테마: 다크" },
};

function pageTheme(page) {
  return page.evaluate(() => {
    const button = document.getElementById("theme-toggle");
    return {
      light: document.getElementById("css-light").getAttribute("media"),
      dark: document.getElementById("css-dark").getAttribute("media"),
      icon: button.textContent,
      title: button.title,
      resolved: document.documentElement.dataset.tolvaTheme,
    };
  });
}

const diagramIds = (page) => page.$$eval(".tolva-mermaid svg", (svgs) => svgs.map((svg) => svg.id));

async function waitForDiagramRun(page, run) {
  await page.waitForFunction(
    (prefix) => [...document.querySelectorAll(".tolva-mermaid svg")].some((svg) => svg.id.startsWith(prefix)),
    `tolva-mermaid-${run}-`,
    { timeout: patience }
  );
  await waitForDiagrams(page);
}

describeWithViewer("theme", { files: { "doc.md": doc } }, (state) => {
  it("cycles auto, light, dark and back with one POST per click", async () => {
    const page = await state.browser.newPage();
    const posts = [];
    let answered = 0;
    page.on("request", (request) => {
      if (request.url().includes("/__tolva/theme")) {
        posts.push({ method: request.method(), search: new URL(request.url()).search });
      }
    });
    page.on("requestfinished", (request) => {
      if (request.url().includes("/__tolva/theme")) answered++;
    });
    await openPage(page, state.viewer.url);
    assert.deepEqual(await pageTheme(page), { ...expected.auto, resolved: "light" });

    for (const choice of ["light", "dark", "auto"]) {
      await page.click("#theme-toggle");
      const resolved = choice === "dark" ? "dark" : "light";
      assert.deepEqual(await pageTheme(page), { ...expected[choice], resolved }, `after switching to ${choice}`);
    }
    const deadline = Date.now() + patience;
    while (answered < 3 && Date.now() < deadline) await page.waitForTimeout(100);
    assert.deepEqual(posts, [
      { method: "POST", search: "?set=light" },
      { method: "POST", search: "?set=dark" },
      { method: "POST", search: "?set=auto" },
    ]);
    await page.close();
  });

  it("follows the system scheme on auto and redraws the diagrams", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagramRun(page, 1);
    assert.deepEqual(await diagramIds(page), ["tolva-mermaid-1-0"]);

    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForFunction(() => document.documentElement.dataset.tolvaTheme === "dark", null, {
      timeout: patience,
    });
    await waitForDiagramRun(page, 2);
    assert.deepEqual(await diagramIds(page), ["tolva-mermaid-2-0"]);
    // The sheets keep their queries; the browser now applies the dark one.
    assert.equal(await page.evaluate(() => document.getElementById("css-dark").sheet.media.mediaText), expected.auto.dark);
    assert.equal(await page.evaluate(() => matchMedia(document.getElementById("css-dark").media).matches), true);

    await page.emulateMedia({ colorScheme: "light" });
    await page.waitForFunction(() => document.documentElement.dataset.tolvaTheme === "light", null, {
      timeout: patience,
    });
    await waitForDiagramRun(page, 3);
    await page.close();
  });

  it("ignores system scheme changes on a fixed theme", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    await page.click("#theme-toggle"); // light
    await waitForDiagramRun(page, 2);
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.tolvaTheme), "light");
    assert.deepEqual(await diagramIds(page), ["tolva-mermaid-2-0"]);
    await page.emulateMedia({ colorScheme: "light" });
    await page.click("#theme-toggle"); // dark
    const stored = page.waitForResponse((response) => response.url().includes("?set=auto"));
    await page.click("#theme-toggle"); // auto
    await stored;
    await page.close();
  });

  it("starts a reloaded page with the stored choice", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const stored = page.waitForResponse((response) => response.url().includes("/__tolva/theme"));
    await page.click("#theme-toggle"); // auto -> light
    assert.equal((await stored).status(), 204);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.tolvaTheme !== undefined);
    assert.equal(await page.evaluate(() => window.__TOLVA__.theme), "light");
    assert.deepEqual(await pageTheme(page), { ...expected.light, resolved: "light" });

    // Back to auto for the other tests.
    await page.click("#theme-toggle");
    const back = page.waitForResponse((response) => response.url().includes("?set=auto"));
    await page.click("#theme-toggle");
    await back;
    await page.close();
  });
});
