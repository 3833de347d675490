// Mermaid diagrams. The library draws one diagram at a time in a hidden,
// size-contained stage outside the article, so that measuring its text lays
// out only the stage and a failed drawing leaves nothing behind in the page.

import { article, byId, createElement, on, pageBody, pageState } from "./page.js";
import { resolvedTheme } from "./theme.js";
import { loadScript } from "./load-script.js";
import { afterFrame } from "./tasks.js";

const diagramSource = new WeakMap();
const diagramRun = new WeakMap();
const diagramDrawings = new WeakMap();
let diagramQueue = Promise.resolve();
let stage = null;
let mermaidRun = 0;

// The library, once loaded, is a global of its own; before (or without)
// it, an element of the article named "mermaid" would stand in its place.
const hasMermaid = () => typeof window.mermaid === "object" && window.mermaid !== null && typeof window.mermaid.render === "function";

// The code blocks the library draws (the same classes the server and other
// renderers give a "mermaid" block).
const mermaidCode = "pre > code.language-mermaid, pre > code.lang-mermaid, pre > code[data-lang='mermaid']";

const mermaidScript = "/__tolva/assets/mermaid.min.js";

// Starts fetching the library for an article with diagrams.
export function prefetchMermaid() {
  if (article.querySelector(mermaidCode)) {
    loadScript(mermaidScript);
  }
}

// Puts diagram hosts in the article and has them drawn once the page is
// laid out; resolves, once the hosts stand, with a promise of the first
// drawings. A page without diagrams never fetches the library.
export async function prepareMermaid() {
  // A change of look draws every diagram again in the new one.
  on("theme", () => renderMermaidDiagrams());
  if (!(await makeDiagramHosts(article))) {
    return { hosts: [], drawn: Promise.resolve() };
  }
  // Drawing measures text, for which the page must be laid out: the first
  // drawings wait until the first frame has laid it out, rather than ask
  // for that layout themselves while the page is still being set up.
  for (const host of article.querySelectorAll(".tolva-mermaid")) {
    host.classList.add("is-rendering");
  }
  let drawn = null;
  diagramQueue = afterFrame().then(() => {
    drawn = renderMermaidDiagrams();
  });
  return { hosts: [...article.querySelectorAll(".tolva-mermaid")], drawn: diagramQueue.then(() => drawn) };
}

// Puts a diagram host in the place of every Mermaid code block, once the
// library is loaded (fetched now if need be); false when there is none or
// the library cannot be had, which leaves the blocks as code.
export async function makeDiagramHosts(within) {
  const codes = [...within.querySelectorAll(mermaidCode)];
  if (codes.length === 0) {
    return false;
  }
  if (!hasMermaid() && !(await loadScript(mermaidScript))) {
    return false;
  }
  if (!hasMermaid()) {
    return false;
  }
  for (const code of codes) {
    const pre = code.parentNode;
    if (!pre.parentNode) {
      continue;
    }
    const host = createElement("div");
    host.className = "tolva-mermaid";
    host.dataset.source = code.textContent;
    pre.parentNode.replaceChild(host, pre);
  }
  return true;
}

function drawingStage() {
  if (!stage || !stage.isConnected) {
    stage = createElement("div");
    stage.id = "tolva-stage";
    stage.setAttribute("aria-hidden", "true");
    pageBody().appendChild(stage);
  }
  return stage;
}

// Draws one diagram after the ones asked for before it, each with its own
// settings, so that drawings in two themes never mix.
function drawDiagram(id, source, look) {
  const drawing = diagramQueue.then(async () => {
    window.mermaid.initialize({
      startOnLoad: false,
      securityLevel: "strict",
      theme: look,
      suppressErrorRendering: true,
    });
    const place = drawingStage();
    try {
      return await window.mermaid.render(id, source, place);
    } finally {
      place.replaceChildren();
      for (const leftover of [id, `d${id}`, `i${id}`]) {
        const element = byId(leftover);
        if (element && !article.contains(element)) {
          element.remove();
        }
      }
    }
  });
  diagramQueue = drawing.catch(() => {});
  return drawing;
}

function svgElement(markup) {
  const holder = createElement("div");
  holder.innerHTML = markup;
  return holder.firstElementChild;
}

// Draws every host of `within` (the article unless given) in the current
// theme; resolves when all have their drawing or error. In the dark theme
// a light drawing is made afterwards too, for printing.
export function renderMermaidDiagrams(within = article) {
  if (!hasMermaid()) {
    return Promise.resolve();
  }
  const hosts = within.querySelectorAll(".tolva-mermaid");
  if (hosts.length === 0) {
    return Promise.resolve();
  }
  mermaidRun++;
  const run = mermaidRun;
  const look = resolvedTheme() === "dark" ? "dark" : "default";
  const drawn = [...hosts].map((host, index) => {
    if (!host.dataset.source && !diagramSource.has(host)) {
      // Redraws start from the text the host first held, never from an
      // earlier drawing.
      diagramSource.set(host, host.textContent);
    }
    const source = host.dataset.source || diagramSource.get(host);
    diagramRun.set(host, run);
    host.classList.remove("is-error");
    host.classList.add("is-rendering");
    return drawDiagram(`tolva-mermaid-${run}-${index}`, source, look).then(
      (result) => {
        if (diagramRun.get(host) !== run) {
          return null;
        }
        const svg = svgElement(result.svg);
        host.replaceChildren(...(svg ? [svg] : []));
        host.classList.remove("is-rendering");
        diagramDrawings.set(host, { look, svg, light: look === "default" ? svg : null });
        if (typeof result.bindFunctions === "function") {
          result.bindFunctions(host);
        }
        return { host, source, index };
      },
      (error) => {
        if (diagramRun.get(host) !== run) {
          return null;
        }
        const pre = createElement("pre");
        const code = createElement("code");
        code.textContent = error && error.message ? error.message : String(error);
        pre.appendChild(code);
        host.replaceChildren(pre);
        host.classList.remove("is-rendering");
        host.classList.add("is-error");
        diagramDrawings.delete(host);
        return null;
      }
    );
  });
  return Promise.all(drawn).then((results) => {
    if (look === "dark") {
      drawForPrinting(results.filter(Boolean), run);
    }
  });
}

function drawForPrinting(drawnHosts, run) {
  for (const { host, source, index } of drawnHosts) {
    drawDiagram(`tolva-mermaid-${run}-${index}-print`, source, "default").then(
      (result) => {
        const drawing = diagramDrawings.get(host);
        if (diagramRun.get(host) === run && drawing) {
          drawing.light = svgElement(result.svg);
          if (pageState.printing) {
            showDrawing(host, drawing.light);
          }
        }
      },
      () => {}
    );
  }
}

function showDrawing(host, svg) {
  if (svg && host.firstElementChild !== svg) {
    host.replaceChildren(svg);
  }
}

// Shows every diagram's light drawing (for paper) or the one of the look on
// screen.
export function showDrawings({ light }) {
  for (const host of article.querySelectorAll(".tolva-mermaid")) {
    const drawing = diagramDrawings.get(host);
    if (drawing) {
      showDrawing(host, light ? drawing.light : drawing.svg);
    }
  }
}

// Resolves when every diagram has a light drawing, or after a while.
export function lightDrawingsReady() {
  const waiting = () =>
    [...article.querySelectorAll(".tolva-mermaid")].some((host) => {
      const drawing = diagramDrawings.get(host);
      return host.classList.contains("is-rendering") || (drawing && !drawing.light);
    });
  return new Promise((resolve) => {
    const started = performance.now();
    const check = () => {
      if (!waiting() || performance.now() - started > 3000) {
        resolve();
      } else {
        setTimeout(check, 50);
      }
    };
    check();
  });
}

// Resolves once no drawing is waiting any more.
export function diagramsSettled() {
  // Drawings asked for while waiting join the queue: wait until it stays.
  const queue = diagramQueue;
  return queue.then(() =>
    diagramQueue === queue ? new Promise((resolve) => requestAnimationFrame(() => resolve())) : diagramsSettled()
  );
}
