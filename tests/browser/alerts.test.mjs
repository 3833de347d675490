// Alerts on the page: each of the five kinds shows its octicon and Korean
// title in the kind's colour, with a border of that colour, in the light and
// the dark theme; print uses the light look; a plain quote keeps its look.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const doc = `# Alerts

> [!NOTE]
> 참고할 내용.

> [!TIP]
> 팁.

> [!IMPORTANT]
> 중요한 내용.

> [!WARNING]
> 경고.

> [!CAUTION]
> 주의할 내용.

> 평범한 인용문.
`;

function look() {
  return [...document.querySelectorAll(".markdown-alert")].map((alert) => {
    const title = alert.querySelector(".markdown-alert-title");
    const icon = title.querySelector("svg");
    const box = icon.getBoundingClientRect();
    return {
      title: title.textContent,
      colour: getComputedStyle(title).color,
      border: getComputedStyle(alert).borderLeftColor,
      iconFill: getComputedStyle(icon).fill,
      iconSize: [box.width, box.height],
    };
  });
}

describeWithViewer("alerts", { files: { "doc.md": doc } }, (state) => {
  it("show each kind's icon and title in its colour, in both themes and in print", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    const light = await page.evaluate(look);
    assert.deepEqual(
      light.map((alert) => alert.title),
      ["참고", "팁", "중요", "경고", "주의"]
    );
    for (const alert of light) {
      assert.deepEqual(alert.iconSize, [16, 16], alert.title);
      assert.equal(alert.iconFill, alert.colour, `${alert.title}: the icon takes the title's colour`);
    }
    assert.equal(new Set(light.map((alert) => alert.colour)).size, 5, "five colours");
    const quoteBorder = await page.evaluate(() => getComputedStyle(document.querySelector("blockquote")).borderLeftColor);
    assert.ok(!light.some((alert) => alert.border === quoteBorder), "alerts are not grey quotes");

    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForFunction(
      (before) => getComputedStyle(document.querySelector(".markdown-alert-title")).color !== before,
      light[0].colour,
      { timeout: patience }
    );
    const dark = await page.evaluate(look);
    for (const [index, alert] of dark.entries()) {
      assert.notEqual(alert.colour, light[index].colour, `${alert.title}: a colour of the dark theme`);
      assert.equal(alert.iconFill, alert.colour);
    }

    await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
    await page.emulateMedia({ media: "print" });
    const printed = await page.evaluate(look);
    await page.emulateMedia({ media: "screen" });
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    assert.deepEqual(
      printed.map((alert) => [alert.colour, alert.border]),
      light.map((alert) => [alert.colour, alert.border]),
      "print uses the light look"
    );
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
