// The search panel: its buttons and keys, opening and closing it.

import { activeElement, animateOnce, byId, emit, onDocument, onWindow } from "./page.js";
import { canDraw, clearHits, scheduleBand, search } from "./search-hits.js";
import { activate, cancelPending, finishSearch, flushSearch, runSearch, scheduleSearch, showCount } from "./search-slice.js";

export function setupSearch() {
  const panel = byId("search-panel");
  const input = byId("search-input");
  const counter = byId("search-count");
  const prevButton = byId("search-prev");
  const nextButton = byId("search-next");
  const closeButton = byId("search-close");
  if (!panel || !input || !counter || !prevButton || !nextButton || !closeButton) {
    return;
  }
  Object.assign(search, { panel, input, counter });
  const openButton = byId("search-open");
  if (openButton) {
    openButton.addEventListener("click", () => openSearch());
  }
  input.addEventListener("input", () => {
    scheduleSearch();
    emit("save-state");
  });
  prevButton.addEventListener("click", () => step(-1));
  nextButton.addEventListener("click", () => step(1));
  closeButton.addEventListener("click", closeSearch);
  if (canDraw) {
    onWindow("scroll", scheduleBand, { passive: true });
    onWindow("scrollend", () => {
      search.moving = null;
      scheduleBand();
    });
    onWindow("resize", () => {
      if (search.drawn) {
        search.drawn.stale = true;
        scheduleBand();
      }
    });
  }

  onDocument("keydown", (event) => {
    // Keys that finish or cancel a character of an input method belong
    // to it, not to the page.
    if (event.isComposing || event.keyCode === 229) {
      return;
    }
    const key = typeof event.key === "string" ? event.key : "";
    if ((event.ctrlKey || event.metaKey) && key.toLowerCase() === "f") {
      event.preventDefault();
      openSearch();
    } else if (key === "/" && !isTyping(event.target)) {
      event.preventDefault();
      openSearch();
    } else if (key === "Escape" && !panel.hidden) {
      event.preventDefault();
      closeSearch();
    } else if (key === "Enter" && event.target === input && !panel.hidden) {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
    }
  });
}

function isTyping(target) {
  if (!target || target.nodeType !== Node.ELEMENT_NODE) {
    return false;
  }
  const tag = target.localName;
  return tag === "input" || tag === "textarea" || target.isContentEditable;
}


function step(delta) {
  flushSearch();
  const next = search.current + delta;
  // Wrapping around needs the whole count.
  if (search.job && (next < 0 || next >= search.count)) {
    finishSearch();
  }
  activate(next);
}

export function openSearch({ restoring = false } = {}) {
  const { panel, input } = search;
  if (!panel) {
    return;
  }
  if (panel.hidden && !restoring) {
    animateOnce(panel);
  }
  panel.hidden = false;
  if (!restoring) {
    input.focus();
    input.select();
  }
  runSearch({ scroll: !restoring });
  emit("save-state");
}

function closeSearch() {
  const { panel, input } = search;
  // A hidden element keeps the focus until the browser next lays the
  // page out; a "/" typed before that would go into the hidden input.
  if (panel.contains(activeElement())) {
    activeElement().blur();
  }
  panel.hidden = true;
  cancelPending();
  clearHits();
  input.value = "";
  showCount();
  emit("save-state");
}

// The query of the open search, or null while the panel is closed.
export function openQuery() {
  return search.panel && !search.panel.hidden ? search.input.value : null;
}

// Puts a query back into the panel, opened as it was.
export function restoreSearch(query) {
  if (search.panel) {
    search.input.value = query;
    openSearch({ restoring: true });
  }
}

// Forgets the hits before the article changes under them; gives what
// resumeSearch needs to search the new article again.
export function suspendSearch() {
  const paused = { query: openQuery() || "", keep: Math.max(search.current, 0) };
  cancelPending();
  clearHits();
  return paused;
}

export function resumeSearch({ query, keep }) {
  if (query !== "") {
    runSearch({ keep, scroll: false });
  }
}
