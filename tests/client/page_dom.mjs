// A page for the client's modules to import against: a happy-dom window
// whose document holds the page's shell and the given article, installed as
// the globals the page script reads. Install it before importing a module
// (the modules read the document when they are first imported), once per
// test file: the modules keep the page they were first imported with.
import { setImmediate } from "node:timers";
import { Window } from "happy-dom";

const globalNames = [
  "document",
  "Document",
  "DOMParser",
  "Element",
  "EventTarget",
  "getComputedStyle",
  "history",
  "HTMLElement",
  "location",
  "MutationObserver",
  "navigator",
  "Node",
  "NodeFilter",
  "requestAnimationFrame",
  "ResizeObserver",
  "sessionStorage",
];

// The page's "run soon" channel as a task queue of Node's own, which (unlike
// Node's MessageChannel) lets the test process end.
class TaskChannel {
  constructor() {
    const port1 = { onmessage: null };
    this.port1 = port1;
    this.port2 = { postMessage: (data) => setImmediate(() => port1.onmessage && port1.onmessage({ data })) };
  }
}

export function installPage({ article = "", config = { stamp: "1", path: "/doc.md", theme: "auto" }, controls = "" } = {}) {
  const window = new Window({ url: "http://127.0.0.1:5000/doc.md", width: 1400, height: 900 });
  window.document.write(
    `<!DOCTYPE html><html lang="ko"><head><title>doc · tolva</title>` +
      `<style id="css-light"></style><style id="css-dark"></style></head>` +
      `<body><div id="controls">${controls}</div><article class="markdown-body">${article}</article></body></html>`
  );
  window.__TOLVA__ = config;
  globalThis.window = window;
  for (const name of globalNames) {
    Object.defineProperty(globalThis, name, { value: window[name], configurable: true, writable: true });
  }
  globalThis.MessageChannel = TaskChannel;
  return window;
}
