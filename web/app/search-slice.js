// Running a search: the article's text read block by block in slices of a
// few milliseconds (the browser paints in between, the count grows as it
// goes), and the current hit made current and brought into view.

import { article, createRange } from "./page.js";
import { articleBlocks, boxOf, firstBlockBelow } from "./blocks.js";
import { textWalker } from "./walk.js";
import {
  bandReach,
  canDraw,
  clearHits,
  drawAllHits,
  drawCurrentHit,
  drawHits,
  findHits,
  groupOf,
  keepDrawn,
  search,
  skipForSearch,
  sliceMilliseconds,
} from "./search-hits.js";

// Runs `task` as a new task soon, without the clamping of nested timers.
const yieldChannel = new MessageChannel();
let yieldedTask = null;
yieldChannel.port1.onmessage = () => {
  const task = yieldedTask;
  yieldedTask = null;
  if (task) {
    task();
  }
};
function runSoon(task) {
  yieldedTask = task;
  yieldChannel.port2.postMessage(null);
}


export function cancelPending() {
  if (search.pending !== null) {
    clearTimeout(search.pending);
    search.pending = null;
  }
}


export function showCount() {
  const { count, current, job, counter } = search;
  if (count === 0) {
    counter.textContent = job ? "…" : search.input.value === "" ? "0/0" : "결과 없음";
  } else {
    counter.textContent = `${current + 1}/${count}${job ? "…" : ""}`;
  }
}

// Starts a search for the input's text. `keep` names the hit to make
// current (by number) and `scroll` whether to bring it into view.
export function runSearch({ keep = 0, scroll = true } = {}) {
  cancelPending();
  clearHits();
  const query = search.input.value;
  if (query === "") {
    showCount();
    return;
  }
  // The last block of the band drawn around the window: the first current
  // hit waits until the search has read past it, so that it is drawn
  // together with the hits near it, in one repaint.
  const nearEnd = articleBlocks().length > 0 ? firstBlockBelow((1 + bandReach) * window.innerHeight, "top") : -1;
  search.job = {
    needle: query.toLowerCase(),
    length: query.length,
    block: -1,
    walker: null,
    keep,
    scroll,
    nearEnd,
    // When the count was last shown, when the last slice ended, and the
    // longest pause between slices since then (the frame that showed it).
    shown: 0,
    ended: 0,
    pause: 0,
  };
  searchSlice(search.job, sliceMilliseconds);
}

// The next text node to search, block by block.
function nextSearchNode(job) {
  for (;;) {
    if (job.walker) {
      const node = job.walker.nextNode();
      if (node) {
        return node;
      }
      job.walker = null;
    }
    job.block++;
    const block = articleBlocks()[job.block];
    if (!block) {
      return null;
    }
    if (!skipForSearch(block)) {
      job.walker = textWalker(block, skipForSearch);
    }
  }
}

function searchSlice(job, budget) {
  if (search.job !== job) {
    return;
  }
  if (job.walker && !job.walker.currentNode.isConnected) {
    // The content changed under the search: start it again.
    runSearch({ keep: job.keep, scroll: false });
    return;
  }
  const started = performance.now();
  if (job.ended > 0) {
    job.pause = Math.max(job.pause, started - job.ended);
  }
  const deadline = started + budget;
  for (let visited = 1; ; visited++) {
    const node = nextSearchNode(job);
    if (!node) {
      search.job = null;
      break;
    }
    findHits(node, job);
    if ((visited & 31) === 0 && performance.now() > deadline) {
      break;
    }
  }
  const nearRead = !search.job || job.block > job.nearEnd;
  if (search.current < 0 && search.count > 0 && (search.count > job.keep || !search.job) && nearRead) {
    activate(Math.min(job.keep, search.count - 1), { scroll: job.scroll });
  } else {
    const { drawn } = search;
    if (drawn && ((drawn.partial && (!search.job || job.block > drawn.last)) || (!search.job && !drawn.all && search.count <= drawAllHits))) {
      drawHits();
    }
    // A growing count is shown at most four times a second, not after
    // every slice: each change costs the browser a frame. Where that frame
    // costs more (a long page repainted with its highlights), less often,
    // so that showing the count takes about a fifth of the time, but at
    // least once a second.
    if (!search.job || performance.now() - job.shown > Math.min(1000, Math.max(250, 4 * job.pause))) {
      showCount();
      job.shown = performance.now();
      job.pause = 0;
    }
  }
  if (search.job === job) {
    job.ended = performance.now();
    runSoon(() => searchSlice(job, sliceMilliseconds));
  }
}


// Reads the rest of a running search at once.
export function finishSearch() {
  const job = search.job;
  if (job) {
    searchSlice(job, Infinity);
  }
}

export function scheduleSearch() {
  cancelPending();
  if (search.input.value === "") {
    runSearch();
    return;
  }
  search.counter.textContent = "...";
  search.pending = setTimeout(() => {
    search.pending = null;
    runSearch();
  }, 120);
}

export function flushSearch() {
  if (search.pending !== null) {
    runSearch();
  }
}

export function activate(target, { scroll = true } = {}) {
  if (search.count === 0) {
    search.current = -1;
    showCount();
    return;
  }
  search.current = ((target % search.count) + search.count) % search.count;
  const group = groupOf(search.current);
  const at = 2 * (search.current - group.first);
  const { node } = group;
  const [start, end] = group.ranges.slice(at, at + 2);
  showCount();
  drawCurrentHit(node, start, end);
  // A hit inside closed details is shown by opening them.
  for (let up = node.parentElement; up && up !== article; up = up.parentElement) {
    if (up.localName === "details" && !up.open) {
      up.open = true;
    }
  }
  const range = createRange();
  range.setStart(node, start);
  range.setEnd(node, end);
  const top = scroll && node.isConnected ? scrollTargetOf(range) : null;
  if (canDraw) {
    keepDrawn(top === null ? window.scrollY : top);
  }
  if (top !== null && Math.abs(top - window.scrollY) >= 1) {
    // The band is drawn around where the window goes: the frames of a
    // smooth scroll on the way there need not draw it again.
    search.moving = { top, until: performance.now() + 1500 };
    window.scrollTo({ top });
  }
}

// The window's scroll offset that puts the hit in the window's middle,
// yet clear of the search panel fixed at its top; null for a hit that is
// not laid out (hidden content). Wide code and tables, which scroll
// sideways in their own box, are scrolled to the hit first.
function scrollTargetOf(range) {
  // A first read lays out the part that holds the hit, if it is out of
  // sight (see boxOf).
  boxOf(range);
  for (let up = range.startContainer.parentElement; up && up !== article; up = up.parentElement) {
    if (up.scrollWidth > up.clientWidth) {
      const box = range.getBoundingClientRect();
      const left = up.getBoundingClientRect().left + up.clientLeft;
      const right = left + up.clientWidth;
      if (box.left < left) {
        up.scrollLeft -= left - box.left + 16;
      } else if (box.right > right) {
        up.scrollLeft += box.right - right + 16;
      }
    }
  }
  const box = boxOf(range);
  if (box.width === 0 && box.height === 0) {
    return null;
  }
  const clear = search.panel.hidden ? 0 : search.panel.getBoundingClientRect().bottom + 16;
  const middle = window.scrollY + box.top + box.height / 2 - window.innerHeight / 2;
  return Math.max(0, Math.min(middle, window.scrollY + box.top - clear));
}

