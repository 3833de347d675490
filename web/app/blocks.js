// The article's top-level blocks, also when a long article stands in
// parts (see parts.js): the lists the binary searches of contents, search,
// scroll anchoring and the reading place jump about in.

import { article } from "./page.js";

export const partClass = "tolva-part";
// An article of more blocks than this is long: it is anchored by the page
// and shown in parts.
export const longArticle = 3000;

// The article's top-level blocks as an array, made again once they
// changed; the blocks of a part (see below) count as the article's own.
// The binary searches below jump about the blocks, and the browser's live
// list of an element's children reaches an index by walking from the last
// one it gave: on a long article each jump would walk thousands of
// blocks. The observer's pending records tell at once (not only in its
// later callback) that the blocks have changed.
let blockList = null;
// The article's parts, and the index of each one's first block.
let partList = [];
let partFirsts = [];
const blockWatch =
  typeof MutationObserver === "function"
    ? new MutationObserver(() => {
        blockList = null;
      })
    : null;
if (blockWatch && article) {
  blockWatch.observe(article, { childList: true });
}

export function articleBlocks() {
  if (blockWatch && blockWatch.takeRecords().length > 0) {
    blockList = null;
  }
  if (!blockList || !blockWatch) {
    const blocks = [];
    partList = [];
    partFirsts = [];
    for (const child of article.children) {
      if (child.classList.contains(partClass)) {
        partList.push(child);
        partFirsts.push(blocks.length);
        for (const block of child.children) {
          blocks.push(block);
        }
      } else {
        blocks.push(child);
      }
    }
    blockList = blocks;
  }
  return blockList;
}

export function articleParts() {
  articleBlocks();
  return partList;
}

export const isPart = (node) =>
  node !== null && node.nodeType === Node.ELEMENT_NODE && node.parentNode === article && node.classList.contains(partClass);

export const isTopBlock = (node) => node.parentNode === article || isPart(node.parentNode);

// The article's top-level nodes as the server sent them: those of each
// part in its place.
export function articleNodes() {
  const nodes = [];
  for (const child of article.childNodes) {
    if (isPart(child)) {
      nodes.push(...child.childNodes);
    } else {
      nodes.push(child);
    }
  }
  return nodes;
}


// The index of the first top-level block whose bottom (or top) edge lies
// below `y` in the window; the blocks stand one below the other.
export function firstBlockBelow(y, edge = "bottom") {
  const blocks = articleBlocks();
  let low = 0;
  let high = blocks.length - 1;
  let found = blocks.length - 1;
  if (partList.length > 0) {
    // First the part: the first whose bottom lies below `y`. The block
    // is in it, or is the first of the next part.
    let part = partList.length - 1;
    let a = 0;
    let b = partList.length - 1;
    while (a <= b) {
      const middle = (a + b) >> 1;
      if (partList[middle].getBoundingClientRect().bottom > y) {
        part = middle;
        b = middle - 1;
      } else {
        a = middle + 1;
      }
    }
    low = partFirsts[part];
    high = part + 1 < partList.length ? partFirsts[part + 1] - 1 : blocks.length - 1;
    found = Math.min(high + 1, blocks.length - 1);
  }
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (boxOf(blocks[middle])[edge] > y) {
      found = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return found;
}

// Has the blocks of a new part noticed when they change.
export function watchPart(part) {
  if (blockWatch) {
    blockWatch.observe(part, { childList: true });
  }
}

// The box of an element, also in a part out of sight: the browser lays
// such a part out for the first read of a box in it, and answers that
// first read with an empty box.
export function boxOf(target) {
  const box = target.getBoundingClientRect();
  return box.width === 0 && box.height === 0 && partList.length > 0 ? target.getBoundingClientRect() : box;
}

// The top-level block (of the article or a part) that holds `element`.
export function topLevelBlock(element) {
  let block = element;
  while (block && !isTopBlock(block)) {
    block = block.parentNode;
  }
  return block;
}
