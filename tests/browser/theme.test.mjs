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
    icon: "auto",
    title: "테마: 자동",
    scheme: "light dark",
  },
  light: { light: "all", dark: "not all", icon: "light", title: "테마: 라이트", scheme: "light" },
  dark: { light: "not all", dark: "all", icon: "dark", title: "테마: 다크", scheme: "dark" },
};

function pageTheme(page) {
  return page.evaluate(() => {
    const button = document.getElementById("theme-toggle");
    return {
      light: document.getElementById("css-light").getAttribute("media"),
      dark: document.getElementById("css-dark").getAttribute("media"),
      icon: button.textContent === "" ? button.querySelector("svg")?.dataset.icon : button.textContent,
      title: button.title,
      scheme: getComputedStyle(document.documentElement).colorScheme,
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

// The frame (panels, buttons, search) follows the chosen theme; highlighted
// code lines stay readable in both; broken diagrams leave nothing behind.
const framed = `# Frame

\`\`\`python {linenos=true, hl_lines=[2]}
a = 1
b = 2
c = 3
\`\`\`

\`\`\`mermaid
this is not a diagram ((
\`\`\`

## Second

text
`;

// Colours as the screen shows them: painted into a canvas and read back.
function pageColours(page, selectors) {
  return page.evaluate((list) => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 1;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    const rgb = (value) => {
      context.clearRect(0, 0, 1, 1);
      context.fillStyle = "#000";
      context.fillStyle = value;
      context.fillRect(0, 0, 1, 1);
      return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    };
    return list.map(([selector, property]) => rgb(getComputedStyle(document.querySelector(selector))[property]));
  }, selectors);
}

function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, b2] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const isDark = (rgb) => rgb.every((c) => c < 90);
const isLight = (rgb) => rgb.every((c) => c > 170);

describeWithViewer("frame colours", { files: { "doc.md": framed } }, (state) => {
  it("draws the panels and buttons in the chosen theme, whatever the system prefers", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#search-open");
    const frame = () =>
      pageColours(page, [
        ["#toc", "backgroundColor"],
        ["#toc a", "color"],
        ["#search-input", "backgroundColor"],
        ["#theme-toggle", "color"],
      ]);
    for (const [system, clicks, want] of [
      ["light", 2, "dark"], // auto -> light -> dark on a light system
      ["dark", 2, "light"], // dark -> auto -> light on a dark system
    ]) {
      await page.emulateMedia({ colorScheme: system });
      for (let i = 0; i < clicks; i++) await page.click("#theme-toggle");
      const [panel, link, input, icon] = await frame();
      const background = want === "dark" ? isDark : isLight;
      const foreground = want === "dark" ? isLight : isDark;
      assert.ok(background(panel) && background(input), `${want} backgrounds on a ${system} system: ${panel} ${input}`);
      assert.ok(foreground(link) && foreground(icon), `${want} text on a ${system} system: ${link} ${icon}`);
    }
    await backToAuto(page);
    await page.emulateMedia({ colorScheme: "light" });
    await page.close();
  });

  it("keeps highlighted lines and line numbers at 4.5:1 or more in both themes", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    for (const choice of ["light", "dark"]) {
      await page.click("#theme-toggle");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.tolvaTheme), choice);
      const [plain, highlighted, number, numberOnHighlight] = await pageColours(page, [
        ["article pre", "backgroundColor"],
        ["article .line.hl", "backgroundColor"],
        ["article .line:not(.hl) .ln", "color"],
        ["article .line.hl .ln", "color"],
      ]);
      assert.ok(contrast(number, plain) >= 4.5, `${choice}: numbers ${number} on ${plain}`);
      assert.ok(contrast(numberOnHighlight, highlighted) >= 4.5, `${choice}: numbers ${numberOnHighlight} on ${highlighted}`);
      assert.notDeepEqual(highlighted, plain, `${choice}: highlighted lines stand out`);
    }
    await backToAuto(page);
    await page.close();
  });

  it("leaves none of the diagram library's error graphics after three theme changes", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    for (let i = 0; i < 3; i++) {
      await page.click("#theme-toggle");
      await waitForDiagrams(page);
    }
    const leftovers = await page.evaluate(() => {
      const article = document.querySelector("article");
      const outside = [...document.querySelectorAll("svg, [id^='dtolva-mermaid'], [id^='itolva-mermaid']")].filter(
        (element) => !article.contains(element) && !element.closest("#controls, #search-panel, .tolva-copy")
      );
      return {
        outside: outside.length,
        errorText: document.body.innerText.includes("Syntax error in text"),
        inPlace: document.querySelector("article .tolva-mermaid.is-error pre code")?.textContent.length > 0,
      };
    });
    assert.deepEqual(leftovers, { outside: 0, errorText: false, inPlace: true });
    assert.equal(await page.evaluate(() => document.getElementById("tolva-stage")?.childElementCount ?? 0), 0);
    await page.close();
  });
});

// Clicks on to "auto" and waits until the server has stored it.
async function backToAuto(page) {
  for (let i = 0; i < 3; i++) {
    const title = await page.getAttribute("#theme-toggle", "title");
    if (title === "테마: 자동") return;
    const stored = page.waitForResponse((response) => response.url().includes("/__tolva/theme"));
    await page.click("#theme-toggle");
    await stored;
  }
}
