// DOM-shaped pieces of the page script against happy-dom: what the page adds
// to an article (copy buttons, link and task classes, text handed to the
// math renderer), the icons it draws, and how live update reads a page
// fetched anew.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { installPage } from "./page_dom.mjs";

const controls = ['<button id="search-open" title="검색"></button>', '<button id="theme-toggle" title="테마"></button>'].join("");
const window = installPage({ controls });
after(() => window.happyDOM.close());

const { addCopyButtons, codeText } = await import("../../web/app/copy.js");
const { markLinksAndTasks } = await import("../../web/app/content.js");
const { typesetMath } = await import("../../web/app/math.js");
const { drawControlIcons, iconShapes } = await import("../../web/app/icons.js");
const { adoptTheme } = await import("../../web/app/theme.js");
const { configOf } = await import("../../web/app/live.js");

// A detached article holding `html`.
function fragment(html) {
  const article = window.document.createElement("article");
  article.innerHTML = html;
  return article;
}

describe("copy buttons", () => {
  const numbered =
    '<div class="hilite"><table class="lntable"><tr><td><pre><span class="lnt">1\n</span><span class="lnt">2\n</span></pre></td>' +
    '<td><pre><code><span class="ln">1</span>first\n<span class="ln">2</span>second\n</code></pre></td></tr></table></div>';
  const cases = [
    ["a plain block", "<pre><code>let a = 1;\n</code></pre>", 1, "let a = 1;\n"],
    ["a numbered block is one block, without its numbers", numbered, 1, "first\nsecond\n"],
    ["a diagram gets none", '<div class="tolva-mermaid"><pre><code>graph LR</code></pre></div>', 0, null],
    ["two blocks", "<pre><code>a</code></pre><p>x</p><pre><code>b</code></pre>", 2, "a"],
    ["a block inside an <object> (raw HTML left one open) gets none", "<div><object><pre><code>a</code></pre></object></div><pre><code>b</code></pre>", 1, "b"],
  ];
  for (const [name, html, buttons, text] of cases) {
    test(name, async () => {
      const article = fragment(html);
      await addCopyButtons(article);
      // A second pass (a live update's content) wraps nothing twice.
      await addCopyButtons(article);
      const wrappers = article.querySelectorAll(".tolva-code");
      assert.equal(article.querySelectorAll(".tolva-copy").length, buttons);
      assert.equal(wrappers.length, buttons);
      if (text !== null) {
        assert.equal(codeText(wrappers[0]), text);
      }
    });
  }
});

test("links to other sites open in a new tab; task items get their classes", async () => {
  const article = fragment(
    '<p><a href="https://example.test/x">out</a> <a href="/other.md">in</a> <a href="#h">here</a> <a href="mailto:a@b">mail</a></p>' +
      '<ul><li><input type="checkbox" checked> done</li><li><em>plain</em> <input type="checkbox"></li></ul>'
  );
  await markLinksAndTasks(article);
  assert.deepEqual(
    [...article.querySelectorAll("a")].map((a) => a.target),
    ["_blank", "", "", ""]
  );
  assert.equal(article.querySelector("a").rel, "noopener");
  const items = article.querySelectorAll("li");
  assert.ok(items[0].classList.contains("task-list-item"));
  assert.ok(!items[1].classList.contains("task-list-item"), "a box not first in its item is no task");
  assert.ok(article.querySelector("ul").classList.contains("contains-task-list"));
});

test("math: dollar text is rewritten, code is not, and the renderer gets only the outermost holders", async () => {
  const article = fragment(
    "<p>Area $x^2$ here, <em>and $y$ there</em>.</p><pre><code>$x$ stays</code></pre><p>no math</p><div><p>\\(z\\)</p></div>"
  );
  const handed = [];
  window.renderMathInElement = (element) => handed.push(element);
  globalThis.window.renderMathInElement = window.renderMathInElement;
  await typesetMath(article);
  delete window.renderMathInElement;
  assert.equal(article.querySelector("p").textContent, "Area \\(x^2\\) here, and \\(y\\) there.");
  assert.equal(article.querySelector("code").textContent, "$x$ stays");
  assert.deepEqual(
    handed.map((element) => element.outerHTML.slice(0, 12)),
    ["<p>Area \\(x^", "<p>\\(z\\)</p>"]
  );
});

describe("icons", () => {
  test("every control gets its icon and a label from its title", () => {
    drawControlIcons();
    const button = window.document.getElementById("search-open");
    assert.equal(button.dataset.icon, "search");
    assert.equal(button.getAttribute("aria-label"), "검색");
    assert.equal(button.querySelectorAll("svg path").length, iconShapes.search.length);
  });

  test("the theme button shows the choice", () => {
    const table = [
      ["light", "light", "테마: 라이트"],
      ["dark", "dark", "테마: 다크"],
      ["auto", "auto", "테마: 자동"],
      ["", "auto", "테마: 자동"],
      ["sepia", "auto", "테마: 자동"],
    ];
    const button = window.document.getElementById("theme-toggle");
    for (const [choice, icon, title] of table) {
      adoptTheme(choice);
      assert.equal(button.dataset.icon, icon, choice);
      assert.equal(button.title, title, choice);
    }
  });
});

describe("the configuration of a page fetched anew", () => {
  const page = (head, body = "") =>
    new window.DOMParser().parseFromString(`<!DOCTYPE html><html><head>${head}</head><body>${body}</body></html>`, "text/html");
  const cases = [
    ["the head's script", '<script>window.__TOLVA__ = {"stamp": "7", "path": "/a.md", "theme": "dark"};</script>', "", { stamp: "7", path: "/a.md", theme: "dark" }],
    ["a script of the article is not it", "", '<script>window.__TOLVA__ = {"stamp": "8"};</script>', null],
    ["no stamp", '<script>window.__TOLVA__ = {"path": "/a.md"};</script>', "", null],
    ["not JSON", "<script>window.__TOLVA__ = {stamp: 1};</script>", "", null],
    ["a script with a source comes first", '<script src="/x.js"></script><script>window.__TOLVA__ = {"stamp": "9"};</script>', "", { stamp: "9" }],
  ];
  for (const [name, head, body, expected] of cases) {
    test(name, () => assert.deepEqual(configOf(page(head, body)), expected));
  }
});
