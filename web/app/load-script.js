// Scripts the page loads only when its content needs them.

import { createElement, pageHead, scriptNonce } from "./page.js";

const loading = new Map();

// Loads the script at `src` once; resolves true when it ran, false when it
// could not be loaded.
export function loadScript(src) {
  if (!loading.has(src)) {
    loading.set(
      src,
      new Promise((resolve) => {
        const script = createElement("script");
        script.nonce = scriptNonce;
        script.src = src;
        // Not the server's: live update compares the page's own scripts.
        script.dataset.added = "";
        script.addEventListener("load", () => resolve(true));
        script.addEventListener("error", () => resolve(false));
        pageHead().appendChild(script);
      })
    );
  }
  return loading.get(src);
}
