// Contents panel: built from h1-h4 with ids, active link follows scrolling,
// the button collapses it on wide windows and opens it on narrow ones.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience } from "./harness.mjs";

const filler = Array.from({ length: 30 }, (_, i) => `Paragraph ${i} of filler text to make the page scroll.`).join("\n\n");

const doc = `# Top heading

${filler}

## 사용 방법

${filler}

### Third level

${filler}

#### Fourth level

##### Fifth level is left out

<h2 class="raw">Raw heading without id</h2>

<h3 id="blank">   </h3>

${filler}
`;

const entries = (page) =>
  page.$$eval("#toc li", (items) =>
    items.map((li) => ({ level: li.className, href: li.firstElementChild.getAttribute("href"), text: li.textContent }))
  );

const activeText = (page) => page.$eval("#toc a.is-active", (a) => a.textContent);
const bodyClasses = (page) => page.evaluate(() => [...document.body.classList].sort());

describeWithViewer(
  "contents",
  {
    files: { "doc.md": doc, "plain.md": "Just a paragraph.\n\n<h2 class='raw'>no id</h2>\n" },
    browser: { reducedMotion: "reduce" },
  },
  (state) => {
    it("lists the headings of levels 1 to 4 that have ids and text", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      assert.deepEqual(await entries(page), [
        { level: "toc-level-1", href: "#top-heading", text: "Top heading" },
        { level: "toc-level-2", href: "#" + encodeURIComponent("사용-방법"), text: "사용 방법" },
        { level: "toc-level-3", href: "#third-level", text: "Third level" },
        { level: "toc-level-4", href: "#fourth-level", text: "Fourth level" },
      ]);
      assert.equal(await page.$eval("#toc", (nav) => nav.hidden), false);
      assert.equal(await page.$eval("#toc-toggle", (button) => button.hidden), false);
      assert.ok((await bodyClasses(page)).includes("has-toc"));
      assert.equal(await page.isVisible("#toc"), true);

      // Following the percent-encoded Korean link reaches its heading, which
      // stops below the fixed buttons.
      await page.click(`#toc a[href="#${encodeURIComponent("사용-방법")}"]`);
      await page.waitForFunction(() => {
        const top = document.getElementById("사용-방법").getBoundingClientRect().top;
        return Math.abs(top - 64) < 2;
      }, null, { timeout: patience });
      await page.close();
    });

    it("marks the section being read while scrolling", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      await page.waitForSelector("#toc a.is-active", { timeout: patience });
      assert.equal(await activeText(page), "Top heading");
      const activeAfterScrollTo = async (id, offset) => {
        await page.evaluate(
          ([target, shift]) => {
            const top = document.getElementById(target).getBoundingClientRect().top + window.scrollY;
            window.scrollTo({ top: top - shift, behavior: "instant" });
          },
          [id, offset]
        );
        await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
        return activeText(page);
      };
      assert.equal(await activeAfterScrollTo("third-level", 80), "Third level", "a heading above the 90 px line counts");
      assert.equal(await activeAfterScrollTo("third-level", 100), "사용 방법", "a heading below the line does not");
      assert.equal(await activeAfterScrollTo("fourth-level", 10), "Fourth level");
      assert.equal(await page.$$eval("#toc a.is-active", (links) => links.length), 1);
      await page.close();
    });

    it("follows the reader with search hits drawn, once the scrolling pauses", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      await page.waitForSelector("#toc a.is-active", { timeout: patience });
      await page.click("#search-open");
      await page.fill("#search-input", "filler");
      await page.waitForFunction(() => /^\d+\/\d+$/.test(document.getElementById("search-count").textContent), null, { timeout: patience });
      await page.evaluate(() => document.activeElement.blur());
      // Scrolled through both headings in steps, ending below the second.
      const moved = await page.evaluate(async () => {
        const target = document.getElementById("fourth-level").getBoundingClientRect().top + window.scrollY - 10;
        for (let y = window.scrollY; y < target; y += 150) {
          window.scrollTo({ top: y, behavior: "instant" });
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        window.scrollTo({ top: target, behavior: "instant" });
        return CSS.highlights.has("tolva-search-hit");
      });
      assert.ok(moved, "the hits are drawn");
      await page.waitForFunction(() => document.querySelector("#toc a.is-active")?.textContent === "Fourth level", null, { timeout: patience });
      assert.equal(await page.$$eval("#toc a.is-active", (links) => links.length), 1);
      assert.equal(await page.$eval("#search-panel", (panel) => panel.hidden), false, "the search stays open");
      await page.close();
    });

    it("collapses on a wide window and opens on a narrow one", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      await page.click("#toc-toggle");
      assert.deepEqual(await bodyClasses(page), ["has-toc", "toc-collapsed"]);
      assert.equal(await page.isVisible("#toc"), false);

      await page.setViewportSize({ width: 800, height: 900 });
      assert.equal(await page.isVisible("#toc"), false);
      await page.click("#toc-toggle");
      assert.deepEqual(await bodyClasses(page), ["has-toc", "toc-collapsed", "toc-open"]);
      assert.equal(await page.isVisible("#toc"), true, "an open drawer shows even when collapsed on wide windows");
      const box = await page.locator("#toc").boundingBox();
      assert.deepEqual([box.x, box.y, box.width], [12, 66, 300], "a drawer at the left below the bar, not a sheet over the page");

      await page.click("#toc-toggle");
      assert.deepEqual(await bodyClasses(page), ["has-toc", "toc-collapsed"]);
      await page.setViewportSize({ width: 1400, height: 900 });
      assert.equal(await page.isVisible("#toc"), false, "the wide-window choice survives narrowing");
      await page.click("#toc-toggle");
      assert.deepEqual(await bodyClasses(page), ["has-toc"]);
      assert.equal(await page.isVisible("#toc"), true);
      await page.close();
    });

    it("keeps the column centred, and clear of the shown panel", async () => {
      const page = await state.browser.newPage();
      const column = () =>
        page.$eval("article.markdown-body", (article) => {
          const box = article.getBoundingClientRect();
          return { left: box.left, right: document.documentElement.clientWidth - box.right, width: box.width };
        });
      await page.setViewportSize({ width: 1800, height: 900 });
      await openPage(page, state.viewer.url);
      const wide = await column();
      assert.equal(wide.width, 980);
      assert.ok(Math.abs(wide.left - wide.right) <= 1, `centred: ${JSON.stringify(wide)}`);

      await page.setViewportSize({ width: 1400, height: 900 });
      const beside = await column();
      const panel = await page.locator("#toc").boundingBox();
      assert.ok(beside.left >= panel.x + panel.width, `clear of the panel: ${JSON.stringify(beside)}`);

      await page.click("#toc-toggle");
      const collapsed = await column();
      assert.ok(Math.abs(collapsed.left - collapsed.right) <= 1, `centred: ${JSON.stringify(collapsed)}`);
      await page.close();
    });

    it("shows neither panel nor button without usable headings", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url + "plain.md");
      assert.equal(await page.isVisible("#toc"), false);
      assert.equal(await page.isVisible("#toc-toggle"), false);
      assert.equal(await page.$eval("#toc", (nav) => nav.childElementCount), 0);
      assert.deepEqual(await bodyClasses(page), []);
      await page.close();
    });
  }
);

// Many headings: the active entry stays in sight inside the panel, the last
// one is marked at the end of the page, the panel is as tall as its entries,
// and on a narrow window it is a drawer that closes once an entry is chosen.
const manyHeadings = Array.from(
  { length: 300 },
  (_, i) => `## Heading ${i + 1}\n\n${"Some text of this section. ".repeat(8)}\n`
).join("\n");
const fewHeadings = "# One\n\ntext\n\n## Two\n\ntext\n\n## Three\n\ntext\n";

describeWithViewer(
  "contents of long and short documents",
  { files: { "doc.md": manyHeadings, "few.md": fewHeadings }, browser: { reducedMotion: "reduce" } },
  (state) => {
    const scrollToFraction = (page, fraction) =>
      page.evaluate((f) => {
        const height = document.documentElement.scrollHeight - innerHeight;
        window.scrollTo({ top: height * f, behavior: "instant" });
        return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      }, fraction);
    const activeInView = (page) =>
      page.evaluate(() => {
        const nav = document.getElementById("toc").getBoundingClientRect();
        const link = document.querySelector("#toc a.is-active");
        const box = link.getBoundingClientRect();
        return { text: link.textContent, inside: box.top >= nav.top && box.bottom <= nav.bottom };
      });

    it("keeps the active entry visible in the panel and marks the last heading at the end", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url);
      await page.waitForSelector("#toc a.is-active", { timeout: patience });
      for (const fraction of [0.6, 0.3, 0.9]) {
        await scrollToFraction(page, fraction);
        const active = await activeInView(page);
        assert.ok(active.inside, `at ${fraction * 100}% the active entry ${active.text} is in the panel`);
      }
      await scrollToFraction(page, 1);
      assert.deepEqual(await activeInView(page), { text: "Heading 300", inside: true });
      await page.close();
    });

    it("fits its height to its entries", async () => {
      const page = await state.browser.newPage();
      await openPage(page, state.viewer.url + "few.md");
      const sizes = await page.$eval("#toc", (nav) => ({ height: nav.clientHeight, content: nav.scrollHeight }));
      assert.equal(sizes.height, sizes.content);
      assert.ok(sizes.height < 200, `a short panel: ${sizes.height} px`);
      await page.close();
    });

    it("is a drawer on a phone that closes after an entry is chosen, landing below the buttons", async () => {
      const page = await state.browser.newPage();
      await page.setViewportSize({ width: 390, height: 844 });
      await openPage(page, state.viewer.url);
      await page.click("#toc-toggle");
      const drawer = await page.locator("#toc").boundingBox();
      assert.ok(drawer.width <= 366 && drawer.x === 12, `a drawer at the left: ${JSON.stringify(drawer)}`);
      assert.ok(drawer.height <= 844 - 70);
      await page.click('#toc a[href="#heading-5"]');
      await page.waitForFunction(() => !document.body.classList.contains("toc-open"), null, { timeout: patience });
      assert.equal(await page.isVisible("#toc"), false);
      await page.waitForFunction(
        () => Math.abs(document.getElementById("heading-5").getBoundingClientRect().top - 68) < 2,
        null,
        { timeout: patience }
      );
      const controls = await page.locator("#controls").boundingBox();
      const heading = await page.locator("#heading-5").boundingBox();
      assert.ok(heading.y >= controls.y + controls.height, "the heading is not under the buttons");
      await page.close();
    });

    it("keeps the first lines clear of the buttons at 1400 and 390 px", async () => {
      const page = await state.browser.newPage();
      for (const width of [1400, 390]) {
        await page.setViewportSize({ width, height: 844 });
        await openPage(page, state.viewer.url + "few.md");
        const controls = await page.locator("#controls").boundingBox();
        const first = await page.locator("article h1").boundingBox();
        assert.ok(first.y >= controls.y + controls.height, `${width} px: the first heading at ${first.y} is below the buttons`);
      }
      await page.close();
    });
  }
);
