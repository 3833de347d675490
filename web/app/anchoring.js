// Scroll anchoring of long articles. The browser keeps the text in view when
// something above it changes size, but finds its anchor by walking the
// article's blocks from the start, at every layout after a scroll: on an
// article of many thousand blocks that walk costs more than the layout
// itself. Such an article turns it off (class "is-long") and is anchored
// here instead: the first block below the window's top edge, found by
// binary search after each scroll, is put back where it was whenever the
// article changes size.

import { article, onWindow } from "./page.js";
import { articleBlocks, boxOf, firstBlockBelow, longArticle } from "./blocks.js";

const held = { block: null, offset: 0, scrolled: -1, scheduled: false };

export function setupScrollAnchoring() {
  markLongArticle();
  onWindow(
    "scroll",
    () => {
      if (held.scheduled || !article.classList.contains("is-long")) {
        return;
      }
      held.scheduled = true;
      requestAnimationFrame(() => {
        held.scheduled = false;
        noteAnchor();
      });
    },
    { passive: true }
  );
  if (typeof ResizeObserver === "function") {
    new ResizeObserver(keepAnchor).observe(article);
  }
}

export function markLongArticle() {
  article.classList.toggle("is-long", articleBlocks().length > longArticle);
}

export function noteAnchor() {
  held.block = null;
  if (window.scrollY <= 0 || articleBlocks().length === 0) {
    return;
  }
  held.block = articleBlocks()[firstBlockBelow(0)];
  held.offset = boxOf(held.block).top;
  held.scrolled = window.scrollY;
}

function keepAnchor() {
  const { block } = held;
  if (!article.classList.contains("is-long") || !block || !block.isConnected || window.scrollY !== held.scrolled) {
    return;
  }
  const shift = boxOf(block).top - held.offset;
  if (Math.abs(shift) >= 1) {
    window.scrollBy({ top: shift, behavior: "instant" });
    held.scrolled = window.scrollY;
  }
}
