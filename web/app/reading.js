// The reading place. Its anchor is the first top-level block of the article
// whose box crosses the top edge of the window: its position among the
// blocks, its id, the nearest heading above it, a sample of its text and
// its offset from the edge.

import { article, byId } from "./page.js";
import { articleBlocks, boxOf, firstBlockBelow, isTopBlock, topLevelBlock } from "./blocks.js";

const blockSample = (block) => `${block.localName}:${block.textContent.slice(0, 120)}`;

export function readAnchor() {
  const blocks = articleBlocks();
  if (blocks.length === 0) {
    return null;
  }
  const index = firstBlockBelow(0);
  const block = blocks[index];
  const heading = headingAbove(blocks, index);
  return {
    index,
    id: block.id || "",
    heading: heading >= 0 ? blocks[heading].id : "",
    after: heading >= 0 ? index - heading : 0,
    sample: blockSample(block),
    offset: boxOf(block).top,
  };
}

function findAnchorBlock(anchor) {
  const blocks = articleBlocks();
  if (anchor.id) {
    const element = byId(anchor.id);
    if (element && article.contains(element)) {
      return topLevelBlock(element);
    }
  }
  let expected = Math.min(anchor.index, blocks.length - 1);
  if (anchor.heading) {
    const heading = byId(anchor.heading);
    if (heading && isTopBlock(heading)) {
      expected = Math.min(Array.prototype.indexOf.call(blocks, heading) + anchor.after, blocks.length - 1);
    }
  }
  // The expected block, else the nearest block with the same text.
  const found = nearestMatch(expected, blocks.length, (i) => blockSample(blocks[i]) === anchor.sample);
  return blocks[found >= 0 ? found : expected] || null;
}

// The index of the nearest heading with an id at or above block `index`
// (looking back at most 500 blocks), or -1.
export function headingAbove(blocks, index) {
  for (let i = index; i >= 0 && i > index - 500; i--) {
    if (/^h[1-6]$/.test(blocks[i].localName) && blocks[i].id) {
      return i;
    }
  }
  return -1;
}

// The index in [0, length) nearest to `expected` for which `matches(index)`
// holds, the one before it first at equal distance; -1 if none does.
export function nearestMatch(expected, length, matches) {
  for (let distance = 0; distance < length; distance++) {
    for (const i of [expected - distance, expected + distance]) {
      if (i >= 0 && i < length && matches(i)) {
        return i;
      }
    }
    if (expected - distance < 0 && expected + distance >= length) {
      break;
    }
  }
  return -1;
}

export function restoreAnchor(anchor) {
  if (!anchor || articleBlocks().length === 0) {
    return;
  }
  const block = findAnchorBlock(anchor);
  if (block) {
    const top = boxOf(block).top + window.scrollY - anchor.offset;
    window.scrollTo({ top, behavior: "instant" });
  }
}
