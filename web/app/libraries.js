// The math and diagram libraries, fetched only for a page that has
// something for them: each script is added once, with the nonce the page's
// own script came with (the content security policy admits no other).

import { createElement, currentScript, pageHead, query } from "./page.js";

const assets = "/__tolva/assets/";
// Read while this script runs, the one moment the page names it.
const nonce = currentScript()?.nonce || query("script[nonce]")?.nonce || "";
const loading = new Map();

// Resolves once the named script of the assets has run; rejects when it
// could not be fetched.
export function loadLibrary(name) {
  let promise = loading.get(name);
  if (!promise) {
    promise = new Promise((resolve, reject) => {
      const script = createElement("script");
      script.nonce = nonce;
      script.src = `${assets}${name}`;
      // Not part of the page as the server sends it (see live update).
      script.dataset.lazy = "";
      script.onload = () => resolve();
      script.onerror = () => reject(new Error(`${name} could not be loaded`));
      pageHead().appendChild(script);
    });
    loading.set(name, promise);
  }
  return promise;
}
