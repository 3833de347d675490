// Front matter read with the YAML parser the page loads, and the rules for
// images from other sites.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import * as yaml from "yaml";
import { installPage } from "./page_dom.mjs";

const window = installPage();
after(() => window.happyDOM.close());
const { frontMatterTitle, frontMatterValue, scalarText } = await import("../../web/app/front-matter.js");
const { isRemoteImage, remoteAllowedIn, remoteImagesAddress } = await import("../../web/app/images.js");

describe("front matter", () => {
  const cases = [
    ["a map", "title: 글\ntags: [a, b]\n", { title: "글", tags: ["a", "b"] }],
    ["nested maps and lists", "a:\n  b: [1, {c: d}]\n", { a: { b: [1, { c: "d" }] } }],
    ["a list is no table", "- a\n- b\n", null],
    ["a scalar is no table", "just text\n", null],
    ["empty", "", null],
    ["invalid YAML", "title: [unclosed\n", null],
    ["a repeated key is invalid", "a: 1\na: 2\n", null],
    ["a tab where indentation belongs is invalid", "a:\n\tb: 1\n", null],
    // Aliases are expanded, but not without bound.
    ["an alias", "base: &b {x: 1}\ncopy: *b\n", { base: { x: 1 }, copy: { x: 1 } }],
    ["dates stay text", "date: 2024-05-01\n", { date: "2024-05-01" }],
  ];
  for (const [name, text, expected] of cases) {
    test(name, () => assert.deepEqual(frontMatterValue(yaml, text), expected));
  }

  test("alias expansion that would blow up is refused", () => {
    const lines = ['a: &a ["x", "x", "x", "x", "x", "x", "x", "x", "x", "x"]'];
    for (let i = 1; i < 8; i++) {
      const name = String.fromCharCode(97 + i);
      const previous = String.fromCharCode(96 + i);
      lines.push(`${name}: &${name} [${Array(10).fill(`*${previous}`).join(", ")}]`);
    }
    assert.equal(frontMatterValue(yaml, `${lines.join("\n")}\n`), null);
  });

  test("the tab's title and the cells' text", () => {
    assert.equal(frontMatterTitle({ title: "  제목 " }), "제목");
    assert.equal(frontMatterTitle({ title: 3 }), "");
    assert.equal(frontMatterTitle({ title: ["a"] }), "");
    assert.equal(frontMatterTitle({}), "");
    const table = [
      [null, ""],
      [undefined, ""],
      [false, "false"],
      [3.5, "3.5"],
      ["글", "글"],
      [new Date(Date.UTC(2024, 4, 1)), "2024-05-01T00:00:00.000Z"],
    ];
    for (const [value, text] of table) {
      assert.equal(scalarText(value), text, String(value));
    }
  });
});

describe("images from other sites", () => {
  test("which addresses are another site's", () => {
    const page = "http://127.0.0.1:5000";
    const table = [
      ["http://127.0.0.1:5000/a.png", false],
      ["http://127.0.0.1:5001/a.png", true],
      ["http://127.0.0.2:5000/a.png", true],
      ["https://example.test/a.png", true],
      ["http://localhost:5000/a.png", true],
      ["data:image/png;base64,AAAA", false],
      ["blob:http://127.0.0.1:5000/x", false],
      ["not a url", false],
    ];
    for (const [src, expected] of table) {
      assert.equal(isRemoteImage(src, page), expected, src);
    }
  });

  test("the address that allows them keeps the rest of the page's and names the document", () => {
    const table = [
      ["http://127.0.0.1:5000/doc.md", "/doc.md?images=remote&doc=2"],
      ["http://127.0.0.1:5000/doc.md#part", "/doc.md?images=remote&doc=2#part"],
      ["http://127.0.0.1:5000/doc.md?images=remote", "/doc.md?images=remote&doc=2"],
      ["http://127.0.0.1:5000/doc.md?images=remote&doc=1", "/doc.md?images=remote&doc=2"],
      ["http://127.0.0.1:5000/%ED%95%9C.md?x=1", "/%ED%95%9C.md?x=1&images=remote&doc=2"],
    ];
    for (const [href, expected] of table) {
      assert.equal(remoteImagesAddress(href, "2"), expected, href);
    }
  });

  test("an address made for the document opened before allows nothing", () => {
    const table = [
      ["?images=remote&doc=2", true],
      ["?images=remote", true],
      ["?images=remote&doc=1", false],
      ["?images=remote&doc=", false],
      ["?doc=2", false],
      ["", false],
    ];
    for (const [search, expected] of table) {
      assert.equal(remoteAllowedIn(search, "2"), expected, search);
    }
  });
});
