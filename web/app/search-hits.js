// Search hits: where they are, and their highlights. A search reads the
// article's text in slices of a few milliseconds (see search-slice.js) and
// notes every hit here. Hits are drawn as highlights of text ranges, never
// as elements: a search changes nothing in the article, so the browser
// never lays the page out again for it, and closing it only forgets the
// ranges.
//
// While highlights are drawn, every later change anywhere in the page (a
// count, a class) has the browser place them again and repaint the page,
// at a cost that grows with the number of ranges. So all hits are drawn
// only on a page with few of them; on others, those of the blocks within
// a few window heights of the window, drawn again when the window nears
// the edge of that band. A browser without highlights still counts, steps
// and scrolls to each hit, drawing nothing.
//
// The search's own state, `search`, is shared by the three search modules.

import { articleBlocks, boxOf, firstBlockBelow } from "./blocks.js";

const searchSkippedTags = new Set(["script", "style", "textarea", "input", "button"]);
export const skipForSearch = (element) =>
  searchSkippedTags.has(element.localName) ||
  element.classList.contains("katex") ||
  element.classList.contains("tolva-mermaid");
export const sliceMilliseconds = 6;
// Up to this many hits, all are drawn.
export const drawAllHits = 2000;
// The band of drawn hits reaches this many window heights beyond the
// window on either side, and is drawn again once the window comes within
// one height of its edge.
export const bandReach = 4;
export const canDraw =
  typeof CSS !== "undefined" &&
  typeof CSS.highlights === "object" &&
  CSS.highlights !== null &&
  typeof Highlight === "function" &&
  typeof StaticRange === "function";
const hitName = "tolva-search-hit";
const currentName = "tolva-search-current";
const hitHighlight = canDraw ? new Highlight() : null;
const currentHighlight = canDraw ? new Highlight() : null;
if (currentHighlight) {
  currentHighlight.priority = 1;
}
export const search = {
  panel: null,
  input: null,
  counter: null,
  // Per text node with hits, in document order: the node, the index of
  // its top-level block, its hits as [start, end) pairs and the number
  // of the first one.
  groups: [],
  count: 0,
  current: -1,
  pending: null,
  job: null,
  // What is drawn: all hits, or those of blocks `first` to `last`, which
  // span page offsets `top` to `bottom`; `partial` while the search has
  // not yet read to the end of that band.
  drawn: null,
  bandScheduled: false,
  // Where the window is moving to show the current hit, with the band
  // drawn there already, and until when that may take.
  moving: null,
};

// Forgets the hits and takes their highlights away.
export function clearHits() {
  if (canDraw) {
    hitHighlight.clear();
    currentHighlight.clear();
    CSS.highlights.delete(hitName);
    CSS.highlights.delete(currentName);
  }
  search.job = null;
  search.groups = [];
  search.count = 0;
  search.current = -1;
  search.drawn = null;
  search.moving = null;
}

// A highlight is registered only while it holds ranges: the browser looks
// at every registered one whenever the page changes.
function publish(name, highlight) {
  if (highlight.size === 0) {
    CSS.highlights.delete(name);
  } else if (CSS.highlights.get(name) !== highlight) {
    CSS.highlights.set(name, highlight);
  }
}

export const hitsDrawn = () => canDraw && (CSS.highlights.has(hitName) || CSS.highlights.has(currentName));

const hitRange = (node, start, end) => new StaticRange({ startContainer: node, startOffset: start, endContainer: node, endOffset: end });

// Notes the hits of the search `job` in text node `node`.
export function findHits(node, job) {
  const ranges = hitRanges(node.data, job.needle, job.length);
  if (ranges.length === 0) {
    return;
  }
  search.groups.push({ node, block: job.block, ranges, first: search.count });
  search.count += ranges.length / 2;
}

// The hits of the lower-case `needle` (of `length` characters as typed) in
// `text`, as [start, end) pairs in one flat array.
export function hitRanges(text, needle, length) {
  const lower = text.toLowerCase();
  const ranges = [];
  let p = 0;
  // Lower-casing keeps the length of nearly all text; where it does not
  // (a few letters such as U+0130), positions are clamped so that hits
  // never overlap or run past the node.
  for (let at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + needle.length)) {
    const start = Math.max(at, p);
    const end = Math.min(text.length, at + length);
    if (end > start) {
      ranges.push(start, end);
      p = end;
    }
  }
  return ranges;
}

// Marks the hit from `start` to `end` in `node` as the current one.
export function drawCurrentHit(node, start, end) {
  if (canDraw) {
    currentHighlight.clear();
    currentHighlight.add(hitRange(node, start, end));
    publish(currentName, currentHighlight);
  }
}

// The group of the hit numbered `index` (binary search by first hit).
export function groupOf(index) {
  const { groups } = search;
  let low = 0;
  let high = groups.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (groups[middle].first <= index) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return groups[low];
}

// The index of the first group in block `block` or after it.
export function firstGroupFrom(block) {
  const { groups } = search;
  let low = 0;
  let high = groups.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (groups[middle].block < block) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Draws all hits, when the search is done and they are few, else those
// of the band of blocks around the window placed at page offset `around`.
export function drawHits(around = window.scrollY) {
  if (!canDraw) {
    return;
  }
  const { groups } = search;
  const blocks = articleBlocks();
  hitHighlight.clear();
  let from = 0;
  let to = groups.length;
  if ((!search.job && search.count <= drawAllHits) || blocks.length === 0) {
    search.drawn = { all: true };
  } else {
    const height = window.innerHeight;
    const shift = around - window.scrollY;
    const first = firstBlockBelow(shift - bandReach * height);
    const last = firstBlockBelow(shift + (1 + bandReach) * height, "top");
    const scrolled = window.scrollY;
    search.drawn = {
      all: false,
      first,
      last,
      top: first > 0 ? boxOf(blocks[first]).top + scrolled : -Infinity,
      bottom: last < blocks.length - 1 ? boxOf(blocks[last]).bottom + scrolled : Infinity,
      partial: search.job !== null && search.job.block <= last,
      stale: false,
    };
    from = firstGroupFrom(first);
    to = firstGroupFrom(last + 1);
  }
  for (let g = from; g < to; g++) {
    const { node, ranges } = groups[g];
    for (let i = 0; i < ranges.length; i += 2) {
      hitHighlight.add(hitRange(node, ranges[i], ranges[i + 1]));
    }
  }
  publish(hitName, hitHighlight);
}

// Draws the band again when the window at page offset `around` nears its
// edge (or has left it).
export function keepDrawn(around = window.scrollY) {
  const { drawn } = search;
  if (!drawn) {
    drawHits(around);
    return;
  }
  const height = window.innerHeight;
  if (drawn.stale || (!drawn.all && (around - height < drawn.top || around + 2 * height > drawn.bottom))) {
    drawHits(around);
  }
}

export function scheduleBand() {
  if (!search.drawn || search.drawn.all || search.bandScheduled) {
    return;
  }
  search.bandScheduled = true;
  requestAnimationFrame(() => {
    search.bandScheduled = false;
    const { moving } = search;
    if (!search.drawn || (moving && Math.abs(window.scrollY - moving.top) >= 1 && performance.now() < moving.until)) {
      return;
    }
    search.moving = null;
    keepDrawn();
  });
}

