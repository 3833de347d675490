// In-page search: keys that open and close it, drawing and counting hits,
// stepping with wrap-around, debounced typing, and the excluded regions.
import assert from "node:assert/strict";
import { it } from "node:test";
import { describeWithViewer, openPage, patience, waitForDiagrams } from "./harness.mjs";

const doc = `# Search

Apple one, apple TWO, APPLE three.

A paragraph with aaaa in it and some **bo**ld text.

\`\`\`
apple in a code block
\`\`\`

Math: $\\zeta + apple$ is typeset.

\`\`\`mermaid
graph TD
  A[zeta apple] --> B[banana]
\`\`\`

| fruit |
|---|
| apple in a table |
`;

const counter = (page) => page.textContent("#search-count");
// The drawn hits in document order, the current one starred: the ranges of
// the page's two highlights.
const hits = (page) =>
  page.evaluate(() => {
    const all = CSS.highlights.get("tolva-search-hit");
    const [current] = CSS.highlights.get("tolva-search-current") || [];
    const same = (a, b) => b && a.startContainer === b.startContainer && a.startOffset === b.startOffset;
    return [...(all || [])].map((r) => (same(r, current) ? "*" : "") + r.startContainer.data.slice(r.startOffset, r.endOffset));
  });
// The current hit's box in the window.
const currentBox = (page) =>
  page.evaluate(() => {
    const [hit] = CSS.highlights.get("tolva-search-current");
    const range = document.createRange();
    range.setStart(hit.startContainer, hit.startOffset);
    range.setEnd(hit.endContainer, hit.endOffset);
    return range.getBoundingClientRect().toJSON();
  });
const panelHidden = (page) => page.$eval("#search-panel", (panel) => panel.hidden);

async function waitForCounter(page, text) {
  await page.waitForFunction((want) => document.getElementById("search-count").textContent === want, text, {
    timeout: patience,
  });
}

// The share of a PNG's pixels within a small distance of the colour `rgb`,
// decoded in a blank page of `browser`.
async function colourShare(browser, png, rgb) {
  const decoder = await browser.newPage();
  try {
    return await decoder.evaluate(
      async ({ data, rgb }) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        let near = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          if (Math.abs(pixels[i] - rgb[0]) + Math.abs(pixels[i + 1] - rgb[1]) + Math.abs(pixels[i + 2] - rgb[2]) <= 24) near++;
        }
        return near / (pixels.length / 4);
      },
      { data: png.toString("base64"), rgb }
    );
  } finally {
    await decoder.close();
  }
}

// Types a query as one input event and reads the counter synchronously after it.
function typeQuery(page, query) {
  return page.evaluate((q) => {
    const input = document.getElementById("search-input");
    input.value = q;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    return document.getElementById("search-count").textContent;
  }, query);
}

describeWithViewer("search", { files: { "doc.md": doc }, browser: { reducedMotion: "reduce" } }, (state) => {
  let page;

  it("opens with Ctrl+F and '/', and a '/' typed into the input is typed", async () => {
    page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    assert.equal(await panelHidden(page), true);

    await page.keyboard.press("Control+f");
    assert.equal(await panelHidden(page), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), "search-input");
    await page.keyboard.press("Escape");
    assert.equal(await panelHidden(page), true);

    await page.keyboard.press("/");
    assert.equal(await panelHidden(page), false);
    assert.equal(await page.inputValue("#search-input"), "", "the opening '/' is not typed");
    await page.keyboard.press("/");
    assert.equal(await page.inputValue("#search-input"), "/");
    await page.keyboard.press("Escape");
    assert.equal(await page.inputValue("#search-input"), "");

    await page.click("#search-open");
    assert.equal(await panelHidden(page), false);
    await page.click("#search-close");
    assert.equal(await panelHidden(page), true);

    // Escape then "/" at once, before the page is laid out again: the closed
    // input must not keep the focus and swallow the "/".
    await page.keyboard.press("/");
    const reopened = await page.evaluate(() => {
      const key = (name) => new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true });
      document.activeElement.dispatchEvent(key("Escape"));
      document.activeElement.dispatchEvent(key("/"));
      return !document.getElementById("search-panel").hidden && document.activeElement.id === "search-input";
    });
    assert.equal(reopened, true);
    await page.keyboard.press("Escape");
  });

  it("draws and counts hits case-insensitively, outside math and diagrams, changing nothing in the article", async () => {
    const before = await page.$eval("article", (a) => a.innerHTML);
    await page.keyboard.press("Control+Shift+F");
    assert.equal(await typeQuery(page, "APPLE"), "...", "typing is debounced");
    await waitForCounter(page, "1/5");
    assert.deepEqual(await hits(page), ["*Apple", "apple", "APPLE", "apple", "apple"]);
    const inside = await page.evaluate(() =>
      [...CSS.highlights.get("tolva-search-hit")].map((r) => {
        const element = r.startContainer.parentElement;
        return element.closest(".katex, .tolva-mermaid") ? "excluded" : element.closest("pre") ? "pre" : element.closest("td") ? "td" : "p";
      })
    );
    assert.deepEqual(inside, ["p", "p", "p", "pre", "td"]);
    assert.equal(await page.$eval("article", (a) => a.innerHTML), before, "the article is as it was");

    assert.equal(await typeQuery(page, "aa"), "...");
    await waitForCounter(page, "1/2");
    assert.deepEqual(await hits(page), ["*aa", "aa"]);

    assert.equal(await typeQuery(page, "zeta"), "...");
    await waitForCounter(page, "결과 없음");
    assert.deepEqual(await hits(page), []);
    assert.equal(await page.evaluate(() => CSS.highlights.size), 0, "no highlight stays registered");

    assert.equal(await typeQuery(page, ""), "0/0", "emptying the input clears at once");
  });

  it("steps with Enter, Shift+Enter and the buttons, wrapping around", async () => {
    await typeQuery(page, "apple");
    await waitForCounter(page, "1/5");
    await page.focus("#search-input");
    await page.keyboard.press("Shift+Enter");
    assert.equal(await counter(page), "5/5");
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "1/5");
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "2/5");
    await page.click("#search-prev");
    await page.click("#search-prev");
    assert.equal(await counter(page), "5/5");
    await page.click("#search-next");
    assert.equal(await counter(page), "1/5");
    assert.deepEqual(await hits(page), ["*Apple", "apple", "APPLE", "apple", "apple"]);

    // Enter while a search is pending runs it first, then steps.
    await typeQuery(page, "apple t");
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "2/2");

    // The current hit is scrolled into view.
    await page.keyboard.press("Enter");
    const box = await currentBox(page);
    assert.ok(box.height > 0 && box.top >= 0 && box.bottom <= (await page.evaluate(() => window.innerHeight)), JSON.stringify(box));
  });

  it("paints the hits, the current one in a colour of its own, on screen only", async () => {
    await typeQuery(page, "apple");
    await waitForCounter(page, "1/5");
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: "instant" }));
    const [currentClip, otherClip] = await page.evaluate(() =>
      [...CSS.highlights.get("tolva-search-hit")].slice(0, 2).map((hit) => {
        const range = document.createRange();
        range.setStart(hit.startContainer, hit.startOffset);
        range.setEnd(hit.endContainer, hit.endOffset);
        const { x, y, width, height } = range.getBoundingClientRect();
        return { x, y, width, height };
      })
    );
    const yellow = [0xff, 0xe0, 0x66];
    const orange = [0xff, 0x9f, 0x1a];
    const share = async (clip, rgb) => colourShare(state.browser, await page.screenshot({ clip }), rgb);
    assert.ok((await share(currentClip, orange)) > 0.3, "the current hit is orange");
    assert.ok((await share(otherClip, yellow)) > 0.3, "another hit is yellow");
    await page.emulateMedia({ media: "print" });
    const printed = [await share(currentClip, orange), await share(otherClip, yellow)];
    await page.emulateMedia({ media: "screen" });
    assert.deepEqual(printed, [0, 0], "paper shows no hits");
    await page.click("#search-close");
    assert.deepEqual([await share(currentClip, orange), await share(otherClip, yellow)], [0, 0], "closing takes them away");
    await page.click("#search-open");
  });

  it("closes with Escape from anywhere and leaves the text as it was", async () => {
    await typeQuery(page, "bo");
    await waitForCounter(page, "1/1");
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("Escape");
    assert.equal(await panelHidden(page), true);
    assert.equal(await counter(page), "0/0");
    assert.equal(await page.inputValue("#search-input"), "");
    assert.equal(await page.evaluate(() => CSS.highlights.size), 0);
    const textNodes = await page.$$eval("article p", (ps) => ps.map((p) => p.childNodes.length));
    assert.deepEqual(textNodes.slice(0, 2), [1, 3], "every paragraph keeps its own text nodes");

    // A query across the boundary of an earlier hit is found.
    await page.keyboard.press("/");
    await typeQuery(page, "ne, app");
    await waitForCounter(page, "1/1");
    await page.keyboard.press("Escape");
    await page.close();
  });
});

// Korean input: keys that belong to an input method's composition never act.
describeWithViewer("search with an input method", { files: { "doc.md": "# 검색\n\n한국어 문장에서 한국을 찾습니다. 한국 두 번째.\n" }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("ignores Enter and Escape while a composition is going on", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#search-open");
    await typeQuery(page, "한국");
    await waitForCounter(page, "1/3");
    // The sequence a Korean input method sends while the last syllable is
    // still being composed: keydown events with isComposing (key code 229).
    const after = await page.evaluate(() => {
      const input = document.getElementById("search-input");
      const key = (name, composing) =>
        input.dispatchEvent(
          new KeyboardEvent("keydown", { key: name, keyCode: composing ? 229 : 0, isComposing: composing, bubbles: true, cancelable: true })
        );
      input.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
      const enterTaken = !key("Enter", true);
      const escapeTaken = !key("Escape", true);
      input.dispatchEvent(new CompositionEvent("compositionend", { data: "국" }));
      return {
        enterTaken,
        escapeTaken,
        count: document.getElementById("search-count").textContent,
        open: !document.getElementById("search-panel").hidden,
      };
    });
    assert.deepEqual(after, { enterTaken: false, escapeTaken: false, count: "1/3", open: true });
    // Once the composition has ended, Enter steps again.
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "2/3");
    await page.close();
  });
});

// Hits in closed details, the current hit clear of the panel on a phone.
const longDoc = `# Details

<details>
<summary>More</summary>

The hidden needle sits here.

</details>

${Array.from({ length: 60 }, (_, i) => `Paragraph ${i} of filler.`).join("\n\n")}

The last needle is at the end.

\`\`\`
${"wide code ".repeat(30)}haystack
\`\`\`
`;

describeWithViewer("search on a small screen", { files: { "doc.md": longDoc }, browser: { viewport: { width: 390, height: 844 }, reducedMotion: "reduce" } }, (state) => {
  it("opens closed details for the current hit, and keeps it clear of the panel", async () => {
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#search-open");
    await typeQuery(page, "needle");
    await waitForCounter(page, "1/2");
    assert.equal(await page.$eval("details", (d) => d.open), true, "the first hit's details opened");
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "2/2");
    const panelBottom = () => page.$eval("#search-panel", (panel) => panel.getBoundingClientRect().bottom);
    const place = { hit: (await currentBox(page)).top, panel: await panelBottom() };
    assert.ok(place.hit > place.panel, `the hit (${place.hit}) is below the panel (${place.panel})`);
    // The first hit again, which scrolls back up, clear of the panel too.
    await page.keyboard.press("Enter");
    const first = { hit: (await currentBox(page)).top, panel: await panelBottom() };
    assert.ok(first.hit > first.panel, `the first hit (${first.hit}) is below the panel (${first.panel})`);

    // A hit beyond the right edge of a wide code block: the block scrolls
    // sideways to it, the window down.
    await typeQuery(page, "haystack");
    await waitForCounter(page, "1/1");
    const wide = await page.evaluate(() => {
      const [hit] = CSS.highlights.get("tolva-search-current");
      const range = document.createRange();
      range.setStart(hit.startContainer, hit.startOffset);
      range.setEnd(hit.endContainer, hit.endOffset);
      const box = range.getBoundingClientRect();
      const pre = hit.startContainer.parentElement.closest("pre");
      const frame = pre.getBoundingClientRect();
      return { scrolled: pre.scrollLeft > 0, inside: box.left >= frame.left && box.right <= frame.right, inView: box.top >= 0 && box.bottom <= window.innerHeight };
    });
    assert.deepEqual(wide, { scrolled: true, inside: true, inView: true });
    await page.close();
  });
});

// A browser without highlights of text ranges still counts the hits, steps
// through them and brings each into view.
describeWithViewer("search without highlights", { files: { "doc.md": longDoc }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("counts, steps and scrolls to the hits, drawing nothing", async () => {
    const page = await state.browser.newPage();
    await page.addInitScript(() => {
      delete CSS.highlights;
    });
    await openPage(page, state.viewer.url);
    assert.equal(await page.evaluate(() => "highlights" in CSS), false);
    await page.click("#search-open");
    await typeQuery(page, "needle");
    await waitForCounter(page, "1/2");
    await page.keyboard.press("Enter");
    assert.equal(await counter(page), "2/2");
    const last = await page.evaluate(() => {
      const paragraph = [...document.querySelectorAll("article p")].find((p) => p.textContent.startsWith("The last needle"));
      const box = paragraph.getBoundingClientRect();
      return { top: box.top, bottom: box.bottom, height: window.innerHeight };
    });
    assert.ok(last.top >= 0 && last.bottom <= last.height, `the last hit is in view: ${JSON.stringify(last)}`);
    await page.close();
  });
});
