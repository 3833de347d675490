// The contents panel: an entry per heading, and the entry of the heading
// being read marked. The active entry is found by binary search in the
// headings' page offsets, read in one pass and read again only after the
// article changed size (images, diagrams, fonts, window width).

import { animateOnce, article, byId, createElement, emit, on, onWindow, pageBody, root, scrollingElement } from "./page.js";
import { headingOffsets } from "./parts.js";
import { hitsDrawn } from "./search-hits.js";

const activeLine = 90;
const toc = {
  nav: null,
  button: null,
  links: [],
  headings: [],
  // Page offsets of the headings and panel offsets of the entries, read
  // in one pass when missing.
  offsets: null,
  entries: null,
  // The active entry's highlight: one element moved by a transform, so
  // that following the reader never repaints the page.
  marker: null,
  active: -1,
  scheduled: false,
  // The timer that waits for the scrolling to pause (see scheduleActive).
  settle: 0,
};

export const narrowWindow = () => typeof window.matchMedia === "function" && window.matchMedia("(max-width: 1260px)").matches;

export function setupToc() {
  toc.nav = byId("toc");
  toc.button = byId("toc-toggle");
  if (!toc.nav || !toc.button) {
    return;
  }
  on("parts-measured", () => {
    if (toc.headings.length > 0) {
      toc.offsets = headingOffsets(toc.headings);
    }
  });
  toc.button.addEventListener("click", () => {
    const opening = narrowWindow() ? !pageBody().classList.contains("toc-open") : pageBody().classList.contains("toc-collapsed");
    pageBody().classList.toggle(narrowWindow() ? "toc-open" : "toc-collapsed");
    if (opening) {
      animateOnce(toc.nav);
      revealActiveEntry();
    }
    emit("save-state");
  });
  // On a narrow window the panel is a drawer: choosing an entry closes it.
  toc.nav.addEventListener("click", (event) => {
    if (event.target instanceof Element && event.target.closest("a") && narrowWindow()) {
      pageBody().classList.remove("toc-open");
      emit("save-state");
    }
  });
  onWindow("scroll", scheduleActive, { passive: true });
  onWindow("resize", () => {
    toc.entries = null;
    scheduleActive();
  });
  if (typeof ResizeObserver === "function") {
    new ResizeObserver(() => {
      toc.offsets = null;
      scheduleActive();
    }).observe(article);
  }
  buildToc();
}

export function buildToc() {
  if (!toc.nav) {
    return;
  }
  const list = createElement("ol");
  toc.links = [];
  toc.headings = [];
  for (const heading of article.querySelectorAll("h1, h2, h3, h4")) {
    const text = heading.textContent.trim();
    if (!heading.id || !text) {
      continue;
    }
    const item = createElement("li");
    item.className = `toc-level-${heading.localName.charAt(1)}`;
    const link = createElement("a");
    link.href = `#${encodeURIComponent(heading.id)}`;
    link.textContent = text;
    item.appendChild(link);
    list.appendChild(item);
    toc.links.push(link);
    toc.headings.push(heading);
  }
  toc.offsets = null;
  toc.entries = null;
  toc.active = -1;
  const any = toc.links.length > 0;
  toc.marker = createElement("div");
  toc.marker.className = "tolva-toc-marker";
  toc.marker.setAttribute("aria-hidden", "true");
  toc.nav.replaceChildren(...(any ? [toc.marker, list] : []));
  toc.nav.hidden = !any;
  toc.button.hidden = !any;
  pageBody().classList.toggle("has-toc", any);
  if (any) {
    emit("contents-built", { nav: toc.nav, links: toc.links });
  }
  scheduleActive();
}

// While search hits are drawn, any change of style in the page has the
// browser place them again and repaint the whole article, however small
// and wherever the change: then the active entry follows the reader once
// the scrolling pauses, not at every heading passed.
const settleMilliseconds = 200;

export function scheduleActive() {
  if (toc.links.length === 0) {
    return;
  }
  if (hitsDrawn()) {
    clearTimeout(toc.settle);
    toc.settle = setTimeout(() => {
      toc.settle = 0;
      scheduleActiveNow();
    }, settleMilliseconds);
    return;
  }
  scheduleActiveNow();
}

function scheduleActiveNow() {
  if (toc.scheduled || toc.links.length === 0) {
    return;
  }
  toc.scheduled = true;
  requestAnimationFrame(() => {
    if (toc.offsets) {
      toc.scheduled = false;
      updateActive();
      return;
    }
    // The headings' places are read after this frame has laid the page
    // out, rather than asking for that layout before the frame.
    setTimeout(() => {
      toc.scheduled = false;
      updateActive();
    }, 0);
  });
}


export function updateActive() {
  if (toc.links.length === 0) {
    return;
  }
  // The entries' places in the panel stay: they do not follow the
  // article's size, and reading them all again costs a long frame.
  if (!toc.offsets) {
    toc.offsets = headingOffsets(toc.headings);
  }
  const scrolled = window.scrollY;
  const line = scrolled + activeLine;
  // The last heading at or above the line; the first while none is.
  let found = lastAtOrAbove(toc.offsets, line);
  // At the end of the page the last heading is the one being read, even
  // when it cannot reach the line.
  const scroller = scrollingElement() || root;
  if (scrolled > 0 && scrolled + window.innerHeight >= scroller.scrollHeight - 2) {
    found = toc.links.length - 1;
  }
  if (found === toc.active) {
    return;
  }
  if (toc.active >= 0 && toc.links[toc.active]) {
    toc.links[toc.active].classList.remove("is-active");
    toc.links[toc.active].removeAttribute("aria-current");
  }
  toc.active = found;
  toc.links[found].classList.add("is-active");
  toc.links[found].setAttribute("aria-current", "location");
  revealActiveEntry();
}

// Keeps the active entry inside the panel's visible part. The entries'
// places are read once (while the panel shows), so that following the
// reader costs no layout.
function revealActiveEntry() {
  if (!toc.links[toc.active] || toc.nav.hidden) {
    return;
  }
  if (!toc.entries || toc.entries.height === 0) {
    const height = toc.nav.clientHeight;
    toc.entries = { height, tops: toc.links.map((link) => link.offsetTop), sizes: toc.links.map((link) => link.offsetHeight) };
  }
  const { height } = toc.entries;
  if (height === 0) {
    return;
  }
  const top = toc.entries.tops[toc.active];
  const size = toc.entries.sizes[toc.active];
  const bottom = top + size;
  toc.marker.style.transform = `translateY(${top}px)`;
  if (toc.marker.style.height !== `${size}px`) {
    toc.marker.style.height = `${size}px`;
  }
  const view = toc.nav.scrollTop;
  const margin = Math.min(48, height / 4);
  if (top < view + margin) {
    toc.nav.scrollTop = Math.max(0, top - margin);
  } else if (bottom > view + height - margin) {
    toc.nav.scrollTop = bottom - height + margin;
  }
}

// The entries moved inside the panel (some hidden by a filter): their
// places are read again, and the active one's highlight follows.
export function entriesMoved() {
  toc.entries = null;
  revealActiveEntry();
}

// The headings moved (content changed, the reading place was put back):
// their offsets are read again, for the active entry now or at the next
// frame.
export function headingsMoved({ now = false } = {}) {
  toc.offsets = null;
  if (now) {
    updateActive();
  } else {
    scheduleActive();
  }
}

// The index of the last of the sorted `offsets` at or above `line`; 0 while
// none is.
export function lastAtOrAbove(offsets, line) {
  let low = 0;
  let high = offsets.length - 1;
  let found = 0;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (offsets[middle] <= line) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}
