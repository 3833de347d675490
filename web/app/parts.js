// Parts of a long article. A long article is shown in parts of some dozens
// of blocks, each laid out and painted by the browser only while it is near
// the window; a part out of sight keeps the height it had when last laid
// out. Without parts every repaint while scrolling walks all blocks of the
// article, which on a page of tens of thousands of blocks takes longer than
// a frame.
//
// A part keeps the margins at its edges inside it (it lays out its blocks
// by itself), so each part gets a margin above it that makes up for that:
// every block stands exactly where it stood before. That holds where no
// inner block's margin joins the margins at the edge, so a part begins
// only at a heading and after a block whose bottom margin is its own.
//
// Reading the box of a block in a part out of sight would make the
// browser lay out that part: code that reads boxes of blocks far from the
// window reads the parts' boxes instead (firstBlockBelow, headingOffsets).

import { article, createElement, emit, onWindow } from "./page.js";
import { afterFrame } from "./tasks.js";
import { articleBlocks, articleParts, isPart, longArticle, partClass, topLevelBlock, watchPart } from "./blocks.js";

const blocksPerPart = 64;
// Where each heading stood within its part when last laid out.
const headingPlaces = new WeakMap();
// The parts the browser lays out now, as it tells when that changes. (Asking
// whether an element in a part is laid out would have it styled.)
const drawnParts = new WeakSet();
const canPart = typeof CSS !== "undefined" && typeof CSS.supports === "function" && CSS.supports("content-visibility", "auto");

const pixels = (value) => parseFloat(value) || 0;

// Whether no block inside `element` can join its margin at `side` ("top"
// or "bottom"): it holds only text (a paragraph, a heading), lays out its
// content by itself, or has padding or a border on that side.
function keepsOwnMargin(element, side) {
  const style = getComputedStyle(element);
  const display = style.display;
  if (
    display === "none" ||
    display === "contents" ||
    display.startsWith("inline") ||
    style.float !== "none" ||
    (style.position !== "static" && style.position !== "relative")
  ) {
    return false;
  }
  if (/^(p|h[1-6])$/.test(element.localName) || (display !== "block" && display !== "list-item")) {
    return true;
  }
  if (style.overflowX !== "visible" && style.overflowX !== "clip") {
    return true;
  }
  return side === "top"
    ? pixels(style.paddingTop) > 0 || pixels(style.borderTopWidth) > 0
    : pixels(style.paddingBottom) > 0 || pixels(style.borderBottomWidth) > 0;
}

const laidOutNode = (node) => node.nodeType === Node.ELEMENT_NODE || (node.nodeType === Node.TEXT_NODE && node.data.trim() !== "");

// Whether nothing but white space stands after `before` up to `block`
// (or, in two parts, after `before` in its part and before `block` in its).
function onlySpaceBetween(before, block) {
  const shared = before.parentNode === block.parentNode;
  for (let node = before.nextSibling; node && node !== block; node = node.nextSibling) {
    if (laidOutNode(node)) {
      return false;
    }
  }
  if (!shared) {
    for (let node = block.previousSibling; node; node = node.previousSibling) {
      if (laidOutNode(node)) {
        return false;
      }
    }
  }
  return true;
}

// Whether a part may begin at `block`, after `before`.
function canBeginPart(before, block) {
  return /^h[1-6]$/.test(block.localName) && onlySpaceBetween(before, block) && keepsOwnMargin(block, "top") && keepsOwnMargin(before, "bottom");
}

// The margin above a part beginning at `block` after `before`: the two
// margins as they join between blocks, less both, which stand inside the
// parts.
function partGap(before, block) {
  return partMargin(pixels(getComputedStyle(before).marginBottom), pixels(getComputedStyle(block).marginTop));
}

// The margin above a part between a block with margin `bottom` and one with
// margin `top`: the two as they join (the largest positive one plus the
// most negative one), less both.
export function partMargin(bottom, top) {
  const joined = Math.max(0, bottom, top) + Math.min(0, bottom, top);
  return joined - bottom - top;
}

// The indices of the first block of each part, for `count` blocks: a part
// holds at least `size` blocks, and the next begins at the first block
// after that where `canBeginAt(index)` allows it.
export function partStarts(count, canBeginAt, size = blocksPerPart) {
  const starts = [0];
  for (let j = 1; j < count; j++) {
    if (j - starts[starts.length - 1] >= size && canBeginAt(j)) {
      starts.push(j);
    }
  }
  return starts;
}

// The index of the part that holds block `index`, for parts beginning at
// the blocks `starts`.
export function partIndex(starts, index) {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= index) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

function makePart(height, gap) {
  const part = createElement("div");
  part.className = partClass;
  part.style.containIntrinsicSize = `auto ${height}px`;
  if (gap !== 0) {
    part.style.marginTop = `${gap}px`;
  }
  watchPart(part);
  return part;
}

// Divides a long article into parts. Their heights are read once the
// browser has laid the article out for a frame of its own, so that reading
// them lays out nothing; only the boxes at the parts' edges and of the
// headings are read, and the margins only where a part may begin. The
// blocks then move into their parts in one go: the browser lays out again
// whatever moved, and moving them in slices would have it lay out the
// rest of the article again after each.
export async function partArticle() {
  if (!canPart || article.children.length <= longArticle) {
    return;
  }
  await afterFrame();
  const blocks = Array.from(article.children);
  if (blocks.length <= longArticle || blocks.some((block) => block.classList.contains(partClass))) {
    return;
  }
  const starts = partStarts(blocks.length, (j) => canBeginPart(blocks[j - 1], blocks[j]));
  if (starts.length < 2) {
    return;
  }
  const box = article.getBoundingClientRect();
  const style = getComputedStyle(article);
  const contentTop = box.top + pixels(style.paddingTop) + pixels(style.borderTopWidth);
  const contentBottom = box.bottom - pixels(style.paddingBottom) - pixels(style.borderBottomWidth);
  const last = starts.length - 1;
  const tops = starts.map((j, k) =>
    k === 0 ? contentTop : blocks[j].getBoundingClientRect().top - pixels(getComputedStyle(blocks[j]).marginTop)
  );
  const bottoms = starts.map((j, k) => {
    if (k === last) {
      return contentBottom;
    }
    const end = blocks[starts[k + 1] - 1];
    return end.getBoundingClientRect().bottom + pixels(getComputedStyle(end).marginBottom);
  });
  // Where each heading stands within its part, while all are laid out.
  const indexOf = new Map(blocks.map((block, i) => [block, i]));
  for (const heading of article.querySelectorAll("h1, h2, h3, h4")) {
    let block = heading;
    while (block.parentNode !== article) {
      block = block.parentNode;
    }
    const place = heading.getBoundingClientRect();
    if (place.width > 0 || place.height > 0) {
      headingPlaces.set(heading, place.top - tops[partIndex(starts, indexOf.get(block))]);
    }
  }
  starts.forEach((start, k) => {
    const part = makePart(bottoms[k] - tops[k], k === 0 ? 0 : tops[k] - bottoms[k - 1]);
    const first = k === 0 ? article.firstChild : blocks[start];
    const end = k === last ? null : blocks[starts[k + 1]];
    const nodes = [];
    for (let node = first; node !== end; node = node.nextSibling) {
      nodes.push(node);
    }
    article.insertBefore(part, first);
    part.append(...nodes);
  });
}

// Puts every block of the article back in the article itself.
function unpartArticle() {
  for (const part of articleParts()) {
    part.replaceWith(...part.childNodes);
  }
}

// Lays the given parts out in full for one frame, so that the browser
// notes their heights, and notes where their headings stand.
function measureParts(parts) {
  if (parts.length === 0) {
    return;
  }
  for (const part of parts) {
    part.classList.add("is-measuring");
  }
  // The first frame lays the parts out; the next one begins with them laid
  // out and their heights noted.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      // The contents read their headings' places while the parts are laid out.
      emit("parts-measured");
      for (const part of parts) {
        part.classList.remove("is-measuring");
      }
    })
  );
}

// After a change of the article's blocks between `before` and `after`
// (the nodes next to the change, either may be null): drops emptied
// parts, joins a part to the one before it where it may no longer begin,
// sets the margins above the parts around the change and has them
// measured. A change too large for its parts divides the article anew,
// and an article no longer long is shown whole.
export function tidyParts(before, after) {
  let parts = articleParts();
  if (parts.length === 0) {
    // An article that has grown long is divided now.
    partArticle();
    return;
  }
  if (articleBlocks().length <= longArticle) {
    // Short now: shown whole, as on a fresh load.
    unpartArticle();
    return;
  }
  for (const part of parts) {
    if (!part.firstChild) {
      part.remove();
    }
  }
  parts = articleParts();
  const touched = new Set();
  for (const node of [before, after]) {
    if (node && node.isConnected && isPart(node.parentNode)) {
      touched.add(node.parentNode);
    }
  }
  if (touched.size === 0 && parts.length > 0) {
    touched.add(parts[parts.length - 1]);
  }
  const indices = [...touched].map((part) => parts.indexOf(part)).sort((a, b) => a - b);
  const from = Math.max(0, indices[0]);
  const to = Math.min(parts.length - 1, indices[indices.length - 1] + 1);
  const changed = new Set();
  let previous = from > 0 ? parts[from - 1] : null;
  for (let k = from; k <= to; k++) {
    const part = parts[k];
    const first = part.firstElementChild;
    const end = previous ? previous.lastElementChild : null;
    if (previous && (!first || !end || !canBeginPart(end, first))) {
      previous.append(...part.childNodes);
      part.remove();
      changed.add(previous);
      continue;
    }
    part.style.marginTop = previous ? `${partGap(end, first)}px` : "";
    changed.add(part);
    previous = part;
  }
  if ([...changed].some((part) => part.childElementCount > 8 * blocksPerPart)) {
    unpartArticle();
    partArticle();
    return;
  }
  measureParts([...changed].filter((part) => part.isConnected));
}

// A wider or narrower window lays text out in more or fewer lines: once
// the window keeps its width, every part is measured again.
export function setupParts() {
  article.addEventListener("contentvisibilityautostatechange", (event) => {
    if (isPart(event.target)) {
      if (event.skipped) {
        drawnParts.delete(event.target);
      } else {
        drawnParts.add(event.target);
      }
    }
  });
  let width = window.innerWidth;
  let timer = 0;
  onWindow("resize", () => {
    if (window.innerWidth === width || articleParts().length === 0) {
      return;
    }
    width = window.innerWidth;
    clearTimeout(timer);
    timer = setTimeout(() => measureParts(articleParts()), 250);
  });
}

// The page offsets of `headings`, in order and never decreasing; those in
// parts out of sight where they stood when last laid out.
export function headingOffsets(headings) {
  const offsets = new Array(headings.length);
  const scrolled = window.scrollY;
  const parted = articleParts().length > 0;
  const partTops = new Map();
  let previous = -Infinity;
  headings.forEach((heading, i) => {
    let top;
    const part = parted ? partOf(heading) : null;
    if (part && !drawnParts.has(part) && !part.classList.contains("is-measuring")) {
      // In a part out of sight: where it stood in its part when last laid
      // out, if it was.
      let partTop = partTops.get(part);
      if (partTop === undefined) {
        partTop = part.getBoundingClientRect().top + scrolled;
        partTops.set(part, partTop);
      }
      const place = headingPlaces.get(heading);
      top = place === undefined ? previous : partTop + place;
    } else {
      // A heading that is not laid out (inside a closed <details>) keeps
      // the offset of the one before it, so the list stays sorted.
      const box = heading.getBoundingClientRect();
      top = box.width === 0 && box.height === 0 ? previous : box.top + scrolled;
      if (part) {
        if (top === previous) {
          headingPlaces.delete(heading);
        } else {
          headingPlaces.set(heading, box.top - part.getBoundingClientRect().top);
        }
      }
    }
    previous = Math.max(previous, top);
    offsets[i] = previous;
  });
  return offsets;
}

// Has the parts that hold any of `elements` measured again (their content
// changed height while they stood out of sight).
export function measurePartsOf(elements) {
  if (articleParts().length === 0) {
    return;
  }
  const parts = new Set();
  for (const element of elements) {
    const part = element.isConnected ? partOf(element) : null;
    if (part) {
      parts.add(part);
    }
  }
  measureParts([...parts]);
}

function partOf(element) {
  const block = topLevelBlock(element);
  return block && isPart(block.parentNode) ? block.parentNode : null;
}
