// Walks over an element's text, as copy buttons and search read it.

import { createTreeWalker } from "./page.js";

// A walker over the text nodes of `within`, skipping whole subtrees that
// `skipped(element)` refuses.
export function textWalker(within, skipped) {
  return createTreeWalker(within, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => {
      if (node.nodeType === Node.TEXT_NODE) {
        return NodeFilter.FILTER_ACCEPT;
      }
      return skipped(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
    },
  });
}
