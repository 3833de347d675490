// Live update in place: a save replaces the article's content without a
// navigation, typeset and drawn before it shows (no screenshot in
// between shows raw TeX or diagram source), with the block at the top of
// the window kept where it was; the contents panel's state and an open
// search survive it and a reload; a file briefly gone comes back at the
// same place.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { artifactsDir, describeWithViewer, openPage, patience, waitForDiagrams, waitForSetup } from "./harness.mjs";

const sections = (from, to) =>
  Array.from({ length: to - from }, (_, i) => {
    const n = from + i;
    return `## Section ${n}\n\nParagraph ${n} alpha, with enough words to wrap onto a second line in the column of the page at this width.\n\nSecond paragraph ${n} alpha.\n`;
  }).join("\n");

const base = `# Updates\n\n${sections(0, 40)}\nThe formula $$\\frac{a}{b}$$ stands here.\n\n\`\`\`mermaid\ngraph LR\n  A[first] --> B[second]\n\`\`\`\n\n${sections(40, 60)}`;

const docFile = (state) => path.join(state.viewer.docsDir, "doc.md");

// The first top-level block crossing the top edge of the window, by its
// text, and its offset from the edge.
const topBlock = (page) =>
  page.evaluate(() => {
    for (const block of document.querySelectorAll("article.markdown-body > *")) {
      const box = block.getBoundingClientRect();
      if (box.bottom > 0) return { text: block.textContent.slice(0, 40), top: box.top };
    }
    return null;
  });

const blockTop = (page, text) =>
  page.evaluate((want) => {
    for (const block of document.querySelectorAll("article.markdown-body > *")) {
      if (block.textContent.slice(0, 40) === want) return block.getBoundingClientRect().top;
    }
    return null;
  }, text);

async function scrollToText(page, text, offset) {
  await page.evaluate(
    ([want, shift]) => {
      const block = [...document.querySelectorAll("article.markdown-body > *")].find((b) => b.textContent.startsWith(want));
      window.scrollTo({ top: block.getBoundingClientRect().top + window.scrollY - shift, behavior: "instant" });
    },
    [text, offset]
  );
}

async function saveAndWait(page, file, text) {
  const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
  fs.writeFileSync(file, text);
  await page.waitForFunction((old) => window.__TOLVA__.stamp !== old, stamp, { timeout: patience });
}

describeWithViewer("live update", { files: { "doc.md": base }, browser: { reducedMotion: "reduce" } }, (state) => {
  it("keeps the block at the top of the window in place when a paragraph is inserted far above, without navigating", async () => {
    fs.writeFileSync(docFile(state), base);
    const page = await state.browser.newPage();
    let navigations = 0;
    await openPage(page, state.viewer.url);
    page.on("framenavigated", () => navigations++);
    await page.evaluate(() => (window.__stillHere = true));
    await scrollToText(page, "Paragraph 30 alpha", -17);
    const before = await topBlock(page);
    assert.match(before.text, /^Paragraph 30 alpha/);
    await saveAndWait(page, docFile(state), base.replace("## Section 2\n", "## Section 2\n\nA new paragraph, inserted far above.\n\nAnd another one.\n"));
    assert.match(await page.locator("article").innerText(), /inserted far above/);
    const after = await blockTop(page, before.text);
    assert.ok(Math.abs(after - before.top) <= 2, `the block moved from ${before.top} to ${after}`);
    assert.equal(await page.evaluate(() => window.__stillHere), true);
    assert.equal(navigations, 0);
    await page.close();
  });

  it("shows a changed formula and diagram only once typeset and drawn, as a fresh load shows them", async () => {
    fs.writeFileSync(docFile(state), base);
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await waitForDiagrams(page);
    await scrollToText(page, "The formula", 100);
    // Every frame, record whether raw TeX or diagram source is on screen.
    await page.evaluate(() => {
      window.__raw = [];
      const check = () => {
        const article = document.querySelector("article");
        const rawMath = [...article.querySelectorAll(".tolva-math")].some((span) => span.dataset.rendered !== "true");
        const texText = [...article.querySelectorAll("p")].some(
          (p) => /\\frac|\\sqrt/.test([...p.childNodes].filter((n) => n.nodeType === 3).map((n) => n.data).join(""))
        );
        const rawDiagram =
          article.querySelector("pre > code.language-mermaid") !== null ||
          [...article.querySelectorAll(".tolva-mermaid")].some((host) => !host.querySelector("svg"));
        if (rawMath || texText || rawDiagram) window.__raw.push({ rawMath, texText, rawDiagram });
        window.__checking = requestAnimationFrame(check);
      };
      check();
    });
    const changed = base
      .replace("$$\\frac{a}{b}$$", "$$\\sqrt{x^2 + y^2}$$")
      .replace("A[first] --> B[second]", "A[first] --> C[third]");
    // And what the screen shows, every 50 ms: the article's column is the
    // old picture or the new one, never one in between.
    const column = await page.$eval("article", (article) => {
      const box = article.getBoundingClientRect();
      return { x: box.left, y: 0, width: box.width, height: window.innerHeight };
    });
    const shot = () => page.screenshot({ clip: column });
    const before = await shot();
    const shots = [];
    const stamp = await page.evaluate(() => window.__TOLVA__.stamp);
    fs.writeFileSync(docFile(state), changed);
    const deadline = Date.now() + patience;
    let taken = false;
    while (Date.now() < deadline) {
      const at = Date.now();
      shots.push(await shot());
      if (taken) break;
      taken = await page.evaluate(
        (old) => window.__TOLVA__.stamp !== old && [...document.querySelectorAll(".tolva-mermaid")].every((host) => !host.classList.contains("is-rendering")),
        stamp
      );
      await page.waitForTimeout(Math.max(0, 50 - (Date.now() - at)));
    }
    assert.ok(taken, "the page took the new content");
    await waitForDiagrams(page);
    await page.evaluate(() => cancelAnimationFrame(window.__checking));
    assert.deepEqual(await page.evaluate(() => window.__raw), [], "no raw TeX or diagram source was shown");
    await page.waitForTimeout(300);
    const after = await shot();
    assert.ok(!after.equals(before), "the picture changed");
    const between = shots.filter((picture) => !picture.equals(before) && !picture.equals(after));
    if (between.length > 0) {
      fs.mkdirSync(artifactsDir, { recursive: true });
      between.forEach((picture, i) => fs.writeFileSync(path.join(artifactsDir, `update-between-${i}.png`), picture));
    }
    assert.equal(between.length, 0, `${between.length} of ${shots.length} screenshots show neither the old nor the new page (in test-artifacts/)`);

    const normalised = (p) =>
      p.$eval("article", (article) => article.innerHTML.replace(/tolva-mermaid-\d+-(\d+)/g, "tolva-mermaid-N-$1"));
    const updated = await normalised(page);
    const fresh = await state.browser.newPage();
    await openPage(fresh, state.viewer.url);
    await waitForDiagrams(fresh);
    assert.equal(updated, await normalised(fresh), "the updated article equals a fresh load of the new file");
    assert.match(updated, /third/);
    await fresh.close();
    await page.close();
  });

  it("keeps a collapsed contents panel and an open search through an update and a reload", async () => {
    fs.writeFileSync(docFile(state), base);
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await page.click("#toc-toggle");
    await page.click("#search-open");
    await page.fill("#search-input", "alpha");
    await page.waitForFunction(() => /^\d+\/\d+$/.test(document.getElementById("search-count").textContent), null, {
      timeout: patience,
    });
    await scrollToText(page, "Paragraph 20 alpha", -5);
    const state0 = async () =>
      page.evaluate(() => ({
        collapsed: document.body.classList.contains("toc-collapsed"),
        searchOpen: !document.getElementById("search-panel").hidden,
        query: document.getElementById("search-input").value,
        count: document.getElementById("search-count").textContent.split("/")[1],
        // Drawn, and every drawn range over the query's text in the page.
        hits: [...(CSS.highlights.get("tolva-search-hit") || [])]
          .map((r) => (r.startContainer.isConnected ? r.startContainer.data.slice(r.startOffset, r.endOffset).toLowerCase() : "gone"))
          .reduce((all, text) => (all === "" || all === text ? text : "mixed"), ""),
      }));
    const expected = { collapsed: true, searchOpen: true, query: "alpha", count: "121", hits: "alpha" };
    assert.deepEqual(await state0(), { ...expected, count: "120" });
    const top = await topBlock(page);

    await saveAndWait(page, docFile(state), base.replace("## Section 1\n", "## Section 1\n\nOne more alpha.\n"));
    await page.waitForFunction(() => /^\d+\/121$/.test(document.getElementById("search-count").textContent), null, {
      timeout: patience,
    });
    assert.deepEqual(await state0(), expected, "after the update in place");

    await page.reload();
    await waitForSetup(page);
    await page.waitForFunction(() => /^\d+\/121$/.test(document.getElementById("search-count").textContent), null, {
      timeout: patience,
    });
    assert.deepEqual(await state0(), expected, "after a reload");
    const again = await blockTop(page, top.text);
    assert.ok(Math.abs(again - top.top) <= 2, `back at the anchor after the reload: ${top.top} -> ${again}`);
    await page.close();
  });

  it("returns to the same place when the file is deleted and written again", async () => {
    fs.writeFileSync(docFile(state), base);
    const page = await state.browser.newPage();
    await openPage(page, state.viewer.url);
    await scrollToText(page, "Paragraph 45 alpha", -9);
    const before = await topBlock(page);
    fs.rmSync(docFile(state));
    await page.waitForFunction(() => document.getElementById("tolva-notice"), null, { timeout: patience });
    await saveAndWait(page, docFile(state), base);
    await page.waitForFunction(() => !document.getElementById("tolva-notice"), null, { timeout: patience });
    const after = await blockTop(page, before.text);
    assert.ok(Math.abs(after - before.top) <= 2, `back at the anchor: ${before.top} -> ${after}`);
    await page.close();
  });
});
