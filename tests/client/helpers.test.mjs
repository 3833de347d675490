// The page script's pure helpers, called directly: the rules that decide
// what is a formula, what live update replaces, where the reading place and
// the parts fall, and where search hits lie.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { installPage } from "./page_dom.mjs";

const window = installPage();
after(() => window.happyDOM.close());
const { dollarMathParts, looksLikeInlineMath } = await import("../../web/app/math.js");
const { changedRange } = await import("../../web/app/live.js");
const { headingAbove, nearestMatch } = await import("../../web/app/reading.js");
const { partMargin, partStarts } = await import("../../web/app/parts.js");
const { lastAtOrAbove } = await import("../../web/app/contents.js");
const { firstGroupFrom, groupOf, hitRanges, search } = await import("../../web/app/search-hits.js");

describe("inline dollar math in text", () => {
  const cases = [
    ["a lone formula", "$x$", ["\\(x\\)"]],
    ["formulas among prose", "a $x^2$ b $y$ c", ["a ", "\\(x^2\\)", " b ", "\\(y\\)", " c"]],
    ["prices stay prose", "$5 and $10", null],
    ["a rejected pair's closing dollar opens nothing", "$5 and $x$", null],
    ["an escaped dollar is no delimiter", "\\$5 and $y$", ["\\$5 and ", "\\(y\\)"]],
    ["two dollars are display math, not ours", "$$x$$", null],
    ["a formula does not cross a line", "$x\ny$", null],
    ["an empty pair", "$ $", null],
    ["a letter with digits", "cost $a1$.", ["cost ", "\\(a1\\)", "."]],
    ["a word is no formula", "$abc$", null],
    ["an odd run of backslashes escapes, an even one does not", "\\\\$x$", ["\\\\", "\\(x\\)"]],
    ["no dollar at all", "plain text", null],
  ];
  for (const [name, text, expected] of cases) {
    test(name, () => assert.deepEqual(dollarMathParts(text), expected));
  }

  test("the content test: a math character or one letter with digits", () => {
    const table = [
      ["x", true],
      ["x1", true],
      [" a ", true],
      ["a+b", true],
      ["\\alpha", true],
      ["≤", true],
      ["ab", false],
      ["5", false],
      ["", false],
      ["   ", false],
      ["1x", false],
    ];
    for (const [source, expected] of table) {
      assert.equal(looksLikeInlineMath(source), expected, JSON.stringify(source));
    }
  });
});

describe("live update's changed range", () => {
  const keys = (text) => [...text];
  const cases = [
    ["nothing changed", "abc", "abc", { start: 3, endOld: 3, endNew: 3 }],
    ["a node inserted in the middle", "abc", "abxc", { start: 2, endOld: 2, endNew: 3 }],
    ["a node removed", "abc", "ac", { start: 1, endOld: 2, endNew: 1 }],
    ["a node changed at the start", "abc", "xbc", { start: 0, endOld: 1, endNew: 1 }],
    ["appended at the end", "ab", "abc", { start: 2, endOld: 2, endNew: 3 }],
    ["everything new", "abc", "xyz", { start: 0, endOld: 3, endNew: 3 }],
    ["from empty", "", "ab", { start: 0, endOld: 0, endNew: 2 }],
    ["to empty", "ab", "", { start: 0, endOld: 2, endNew: 0 }],
    // The common start is taken first; the end never reaches back before it.
    ["a repeated node removed", "aa", "a", { start: 1, endOld: 2, endNew: 1 }],
    ["a repeated node added", "a", "aa", { start: 1, endOld: 1, endNew: 2 }],
  ];
  for (const [name, before, after, expected] of cases) {
    test(name, () => assert.deepEqual(changedRange(keys(before), before.length, keys(after)), expected));
  }

  test("an article reshaped since it was sent is replaced whole", () => {
    assert.deepEqual(changedRange(keys("abc"), 5, keys("abc")), { start: 0, endOld: 5, endNew: 3 });
  });
});

describe("the reading anchor's arithmetic", () => {
  const blocks = (names) => names.map((name) => (name.startsWith("#") ? { localName: "h2", id: name.slice(1) } : { localName: name, id: "" }));

  test("the heading above a block", () => {
    const page = blocks(["p", "#one", "p", "h2", "p", "#two", "p"]);
    const table = [
      [0, -1],
      [1, 1],
      [2, 1],
      // A heading without an id cannot be found again: the one before counts.
      [4, 1],
      [5, 5],
      [6, 5],
    ];
    for (const [index, expected] of table) {
      assert.equal(headingAbove(page, index), expected, `block ${index}`);
    }
  });

  test("the heading is looked for only 500 blocks back", () => {
    const page = blocks(["#far", ...Array(600).fill("p")]);
    assert.equal(headingAbove(page, 499), 0);
    assert.equal(headingAbove(page, 500), -1);
  });

  test("the nearest matching block, the earlier first at equal distance", () => {
    const at = (indices) => (i) => indices.includes(i);
    const table = [
      ["the expected one", 3, 10, at([1, 3, 5]), 3],
      ["before, at equal distance", 3, 10, at([1, 5]), 1],
      ["the nearer after", 3, 10, at([0, 4]), 4],
      ["far behind", 9, 10, at([0]), 0],
      ["far ahead", 0, 10, at([9]), 9],
      ["none", 3, 10, at([]), -1],
      ["none in an empty list", 0, 0, at([0]), -1],
    ];
    for (const [name, expected, length, matches, found] of table) {
      assert.equal(nearestMatch(expected, length, matches), found, name);
    }
  });
});

describe("the parts of a long article", () => {
  test("where parts begin", () => {
    const table = [
      ["a part per full size", 10, 3, () => true, [0, 3, 6, 9]],
      ["only where a part may begin", 10, 3, (j) => j % 4 === 0, [0, 4, 8]],
      ["fewer blocks than a part", 2, 3, () => true, [0]],
      ["nowhere to begin", 10, 3, () => false, [0]],
      ["a beginning waits for the full size", 10, 3, (j) => j === 2 || j === 5, [0, 5]],
    ];
    for (const [name, count, size, canBeginAt, expected] of table) {
      assert.deepEqual(partStarts(count, canBeginAt, size), expected, name);
    }
  });

  test("the margin above a part makes up for the margins kept inside", () => {
    const table = [
      // bottom, top: joined margin less both.
      [16, 24, -16],
      [24, 16, -16],
      [0, 0, 0],
      [16, -8, 0],
      [-8, -4, 4],
      [-10, 20, 0],
    ];
    for (const [bottom, top, expected] of table) {
      assert.equal(partMargin(bottom, top), expected, `${bottom}, ${top}`);
    }
  });
});

test("the active contents entry: the last heading at or above the line", () => {
  const offsets = [0, 100, 100, 300];
  const table = [
    [-50, 0],
    [0, 0],
    [99, 0],
    [100, 2],
    [299, 2],
    [5000, 3],
  ];
  for (const [line, expected] of table) {
    assert.equal(lastAtOrAbove(offsets, line), expected, `line ${line}`);
  }
  assert.equal(lastAtOrAbove([], 10), 0);
});

describe("search hits", () => {
  test("hit ranges in a text", () => {
    const table = [
      ["every hit, case-folded", "Alpha beta ALPHA", "alpha", 5, [0, 5, 11, 16]],
      ["hits never overlap", "aaaa", "aa", 2, [0, 2, 2, 4]],
      ["none", "beta", "alpha", 5, []],
      // "İ" lower-cases to two code units: the positions shift, but stay
      // inside the text and never overlap.
      ["a letter that grows when lower-cased", "İa İa", "a", 1, [2, 3]],
      ["Korean", "한국어 문서의 한국어", "한국어", 3, [0, 3, 8, 11]],
    ];
    for (const [name, text, needle, length, expected] of table) {
      const ranges = hitRanges(text, needle, length);
      assert.deepEqual(ranges, expected, name);
      for (let i = 0; i < ranges.length; i += 2) {
        assert.ok(ranges[i] < ranges[i + 1] && ranges[i + 1] <= text.length, `${name}: ${ranges}`);
      }
    }
  });

  test("finding a hit's group and a block's first group", () => {
    // Blocks 0, 2 and 5 hold hits: 2, 1 and 3 of them.
    search.groups = [
      { block: 0, first: 0, ranges: [0, 1, 2, 3] },
      { block: 2, first: 2, ranges: [0, 1] },
      { block: 5, first: 3, ranges: [0, 1, 2, 3, 4, 5] },
    ];
    const groupTable = [
      [0, 0],
      [1, 0],
      [2, 1],
      [3, 2],
      [5, 2],
    ];
    for (const [hit, group] of groupTable) {
      assert.equal(groupOf(hit), search.groups[group], `hit ${hit}`);
    }
    const blockTable = [
      [0, 0],
      [1, 1],
      [2, 1],
      [3, 2],
      [5, 2],
      [6, 3],
    ];
    for (const [block, group] of blockTable) {
      assert.equal(firstGroupFrom(block), group, `block ${block}`);
    }
    search.groups = [];
  });
});
