// The contents drawer of narrow windows closes on a tap outside it and on
// Esc, and gives the focus back to its button.

import { activeElement, byId, emit, onDocument, pageBody } from "./page.js";
import { narrowWindow } from "./contents.js";
import { swallowNextClick } from "./outside.js";

const drawerShown = () => pageBody().classList.contains("toc-open") && narrowWindow();
// The search panel lies above the drawer and takes Esc first.
const searchShown = () => byId("search-panel")?.hidden === false;

function closeDrawer(button, { focus }) {
  pageBody().classList.remove("toc-open");
  emit("save-state");
  if (focus) {
    button.focus();
  }
}

export function setupDrawer() {
  const nav = byId("toc");
  const button = byId("toc-toggle");
  const controls = byId("controls");
  if (!nav || !button || !controls) {
    return;
  }
  onDocument(
    "pointerdown",
    (event) => {
      const target = event.target;
      if (!drawerShown() || !(target instanceof Node) || nav.contains(target) || controls.contains(target)) {
        return;
      }
      closeDrawer(button, { focus: nav.contains(activeElement()) });
      // The tap closes the drawer and does nothing else: a link beneath it
      // is not followed.
      swallowNextClick();
    },
    true
  );
  onDocument("keydown", (event) => {
    if (event.key === "Escape" && !event.defaultPrevented && drawerShown() && !searchShown()) {
      event.preventDefault();
      closeDrawer(button, { focus: true });
    }
  });
}
