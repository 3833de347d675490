// The files panel's reading of the server's folder listings, and the zoom
// view's renaming of a copied drawing's ids, called directly.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { installPage } from "./page_dom.mjs";

const window = installPage();
after(() => window.happyDOM.close());
const { documentEntries, entryPath, listingAddress, parseListing } = await import("../../web/app/folder-listing.js");
const { renameIds } = await import("../../web/app/zoom.js");

const listing = (lines) =>
  `<!doctype html>\n<meta name="viewport" content="width=device-width">\n<pre>\n${lines.map((line) => `${line}\n`).join("")}</pre>\n`;

describe("folder listings", () => {
  test("reads names and folders, unescaping the names", () => {
    const html = listing(['<a href="a%20&%20b.md">a &amp; b.md</a>', '<a href="z/">z/</a>', '<a href="./c:d.md">c:d.md</a>']);
    assert.deepEqual(parseListing(html), [
      { name: "a & b.md", folder: false },
      { name: "z", folder: true },
      { name: "c:d.md", folder: false },
    ]);
  });

  test("an empty folder has no entries; a page that is no listing is none", () => {
    const cases = [
      ["an empty listing", listing([]), []],
      ["a folder's index.html", "<!doctype html><h1>Docs</h1><p><a href='x.md'>x</a></p>", null],
      ["a <pre> of other things", "<pre>\nsome code\n</pre>", null],
      ["plain text", "404 page not found\n", null],
    ];
    for (const [what, html, expected] of cases) {
      assert.deepEqual(parseListing(html), expected, what);
    }
  });

  test("keeps folders and Markdown documents, folders first, in Korean collation order", () => {
    const entries = ["b.txt", "나.md", "Zeta.MD", "가.markdown", "alpha.md", "image.png", "notes.mkd", "chapter10.md", "chapter2.md"]
      .map((name) => ({ name, folder: false }))
      .concat([{ name: "문서", folder: true }, { name: "docs", folder: true }]);
    const names = documentEntries(entries).map((entry) => entry.name);
    const collator = new Intl.Collator("ko", { numeric: true });
    const files = ["나.md", "Zeta.MD", "가.markdown", "alpha.md", "notes.mkd", "chapter10.md", "chapter2.md"].sort(collator.compare);
    assert.deepEqual(names, [...["문서", "docs"].sort(collator.compare), ...files]);
    assert.ok(names.indexOf("chapter2.md") < names.indexOf("chapter10.md"), "numbers by their value");
  });

  test("addresses: the served folder's listing is /?list, others their own path", () => {
    assert.equal(listingAddress("/"), "/?list");
    assert.equal(listingAddress("/문서/a b/"), "/%EB%AC%B8%EC%84%9C/a%20b/");
    assert.equal(entryPath("/docs/", { name: "가.md", folder: false }), "/docs/가.md");
    assert.equal(entryPath("/", { name: "sub", folder: true }), "/sub/");
  });
});

describe("a copied drawing's ids", () => {
  test("are made unique, and every reference follows", () => {
    // Built element by element: the test DOM does not parse all of svg.
    const make = (name, attributes = {}, parent = null, text = "") => {
      const element = window.document.createElementNS("http://www.w3.org/2000/svg", name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      if (text) element.textContent = text;
      if (parent) parent.appendChild(element);
      return element;
    };
    const svg = make("svg", { id: "m-1", "aria-labelledby": "t-1 other" });
    make("title", { id: "t-1" }, svg, "T");
    make("style", {}, svg, "#m-1 .node{fill:red}#m-10 .x{}");
    make("marker", { id: "arrow" }, make("defs", {}, svg));
    make("path", { "marker-end": "url(#arrow)" }, svg);
    make("use", { href: "#arrow" }, svg);
    make("a", { href: "#elsewhere" }, svg);
    renameIds(svg, "-zoom");
    assert.equal(svg.id, "m-1-zoom");
    assert.equal(svg.getAttribute("aria-labelledby"), "t-1-zoom other");
    assert.equal(svg.querySelector("title").id, "t-1-zoom");
    assert.equal(svg.querySelector("style").textContent, "#m-1-zoom .node{fill:red}#m-10 .x{}");
    assert.equal(svg.querySelector("path").getAttribute("marker-end"), "url(#arrow-zoom)");
    assert.equal(svg.querySelector("use").getAttribute("href"), "#arrow-zoom");
    assert.equal(svg.querySelector("a").getAttribute("href"), "#elsewhere", "a name that is no id of the drawing stays");
  });
});
