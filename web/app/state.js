// Kept state, per page path, for the tab's life: the reading anchor, the
// contents panel's state and an open search's query.

import { config, on, pageBody } from "./page.js";
import { showsPlaceholder } from "./content.js";
import { diagramsSettled } from "./diagrams.js";
import { frontMatterSettled } from "./front-matter.js";
import { headingsMoved } from "./contents.js";
import { readAnchor, restoreAnchor } from "./reading.js";
import { openQuery, restoreSearch } from "./search.js";

const stateKey = `tolva:${config.path || "/"}`;
let readingAnchor = null;

export function currentAnchor() {
  // An error page or an empty document keeps the anchor of the content
  // it stands in for.
  if (!showsPlaceholder()) {
    readingAnchor = readAnchor();
  }
  return readingAnchor;
}

export function saveState({ anchor = false } = {}) {
  const body = pageBody();
  const state = {
    anchor: anchor ? currentAnchor() : readingAnchor,
    tocCollapsed: body.classList.contains("toc-collapsed"),
    tocOpen: body.classList.contains("toc-open"),
    search: openQuery(),
  };
  try {
    sessionStorage.setItem(stateKey, JSON.stringify(state));
  } catch {
    // Storage may be full or refused: the state is a convenience.
  }
}

function loadState() {
  try {
    const state = JSON.parse(sessionStorage.getItem(stateKey) || "null");
    return state !== null && typeof state === "object" ? state : null;
  } catch {
    return null;
  }
}

function navigationType() {
  const entries = typeof performance.getEntriesByType === "function" ? performance.getEntriesByType("navigation") : [];
  return entries.length > 0 ? entries[0].type : "navigate";
}

// After a reload (ours or the user's) or a step back: the same panel
// state, search and reading place. A fresh visit keeps the panel state.
export function restoreState() {
  on("save-state", () => saveState());
  const state = loadState();
  if (!state) {
    return;
  }
  pageBody().classList.toggle("toc-collapsed", state.tocCollapsed === true);
  pageBody().classList.toggle("toc-open", state.tocOpen === true);
  const returning = navigationType() !== "navigate";
  if (!returning) {
    return;
  }
  readingAnchor = state.anchor && typeof state.anchor === "object" ? state.anchor : null;
  if (typeof state.search === "string") {
    restoreSearch(state.search);
  }
  if (readingAnchor && !showsPlaceholder()) {
    holdAnchor(readingAnchor);
  }
}

// Restores the anchor now and again as diagrams and the front matter's
// table settle, until the reader scrolls.
function holdAnchor(anchor) {
  let expected = null;
  const apply = () => {
    if (expected !== null && Math.abs(window.scrollY - expected) > 1) {
      return false;
    }
    restoreAnchor(anchor);
    expected = window.scrollY;
    return true;
  };
  apply();
  Promise.all([diagramsSettled(), frontMatterSettled()]).then(() => {
    if (apply()) {
      headingsMoved();
    }
  });
}

// The page shows another document: its reading place starts afresh.
export function forgetAnchor() {
  readingAnchor = null;
}
