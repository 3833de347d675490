// A tap outside an open panel closes it and does nothing else: the click
// that follows the press is dropped before anything beneath sees it.

import { onDocument } from "./page.js";

let swallowing = null;

export function swallowNextClick() {
  if (swallowing) {
    return;
  }
  const listening = new AbortController();
  // A press that ends in no click (a drag, a scroll) drops nothing later.
  const timer = setTimeout(() => listening.abort(), 800);
  swallowing = listening;
  listening.signal.addEventListener("abort", () => {
    clearTimeout(timer);
    swallowing = null;
  });
  onDocument(
    "click",
    (event) => {
      event.preventDefault();
      event.stopPropagation();
      listening.abort();
    },
    { capture: true, signal: listening.signal }
  );
}
