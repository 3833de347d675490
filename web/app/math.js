// Math: the formulas the server hands over in spans, typeset with KaTeX,
// and "$tex$" or "\\(tex\\)" left as text in raw HTML, handed to KaTeX's
// automatic renderer. KaTeX is fetched only for a page that has either.

import { article, createFragment, createTextNode, createTreeWalker } from "./page.js";
import { loadScript } from "./load-script.js";
import { inSlices, nextTask, sliceMilliseconds } from "./tasks.js";

const mathSkippedTags = new Set(["script", "noscript", "style", "textarea", "pre", "code", "option"]);
const mathSkippedClasses = ["katex", "tolva-math", "tolva-mermaid"];
const mathOptions = {
  delimiters: [
    { left: "$$", right: "$$", display: true },
    { left: "\\[", right: "\\]", display: true },
    { left: "\\(", right: "\\)", display: false },
  ],
  throwOnError: false,
  ignoredTags: [...mathSkippedTags],
  ignoredClasses: mathSkippedClasses,
};

export function setupMath() {
  return typesetMath(article);
}

const katexScript = "/__tolva/assets/katex.min.js";
const rendererScript = "/__tolva/assets/katex-auto-render.min.js";

// Starts fetching KaTeX for an article with server math spans (the text
// the automatic renderer reads is found later, by a longer walk).
export function prefetchMath() {
  if (article.querySelector(".tolva-math")) {
    loadScript(katexScript);
  }
}

// The library, once loaded, is a global of its own; before (or without)
// it, an element of the article named "katex" would stand in its place.
const hasKatex = () => typeof window.katex === "object" && window.katex !== null && typeof window.katex.render === "function";

// Typesets the formulas of `within`; resolves, when all are typeset (or
// marked faulty), with the elements that changed. Without formulas nothing
// is fetched. The text that the automatic renderer would read is found
// first: a "$$", "\\(" or "\\[" in some text outside code (after "$tex$" is
// rewritten as "\\(tex\\)").
export async function typesetMath(within) {
  const spans = [...within.querySelectorAll(".tolva-math:not([data-rendered])")];
  const parents = await protectInlineDollarMath(within);
  if (spans.length === 0 && parents.length === 0) {
    return [];
  }
  // The automatic renderer needs KaTeX when it is loaded, not after.
  const needsRenderer = parents.length > 0 && typeof window.renderMathInElement !== "function";
  const loaded =
    (!(spans.length > 0 || needsRenderer) || hasKatex() || (await loadScript(katexScript))) &&
    (!needsRenderer || (await loadScript(rendererScript)));
  if (!loaded) {
    // Without the library the formulas are shown as their TeX.
    for (const span of spans) {
      span.classList.add("is-error");
    }
    return spans;
  }
  if (hasKatex()) {
    await inSlices(spans, renderSpan);
  }
  if (typeof window.renderMathInElement === "function") {
    // The automatic renderer walks whatever it is given; hand it only the
    // elements whose own text may hold a delimiter, not the whole article.
    await inSlices(parents, (parent) =>
      window.renderMathInElement(parent, { ...mathOptions, ignoredTags: mathOptions.ignoredTags.slice() })
    );
  }
  return [...spans, ...parents];
}

// Typesets one span in which the server hands over a formula's TeX.
function renderSpan(span) {
  if (span.getAttribute("data-rendered") === "true") {
    return;
  }
  const tex = span.textContent;
  const display = span.getAttribute("data-display") === "true";
  try {
    window.katex.render(tex, span, { displayMode: display, throwOnError: false });
    span.setAttribute("data-rendered", "true");
  } catch (error) {
    span.classList.add("is-error");
    span.title = error && error.message ? error.message : String(error);
  }
}

// Whether text holds a delimiter of the automatic renderer.
const autoDelimiter = /\$\$|\\\(|\\\[/;

const mathSkippedSelector = [...mathSkippedTags, ...mathSkippedClasses.map((name) => `.${name}`)].join(",");

// Rewrites "$tex$" left as plain text (raw HTML, escaped Markdown) into
// "\\(tex\\)", which the automatic renderer knows; a lone "$" is not among
// its delimiters because prices would then turn into formulas. Gives the
// outermost elements whose text holds one of its delimiters, where the
// automatic renderer has work to do.
//
// The walk has no filter, which the browser would call for every element
// of the article: only the few text nodes that hold "$" or a backslash are
// looked at further, and left alone inside code, math or a diagram. It goes
// in slices; the article does not change meanwhile.
async function protectInlineDollarMath(within) {
  const walker = createTreeWalker(within, NodeFilter.SHOW_TEXT);
  const candidates = [];
  let deadline = performance.now() + sliceMilliseconds;
  let seen = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if ((++seen & 1023) === 0 && performance.now() >= deadline) {
      await nextTask();
      deadline = performance.now() + sliceMilliseconds;
    }
    const text = node.data;
    if (text.indexOf("$") < 0 && text.indexOf("\\") < 0) {
      continue;
    }
    const skipped = node.parentElement.closest(mathSkippedSelector);
    if (skipped && skipped !== within && within.contains(skipped)) {
      continue;
    }
    candidates.push(node);
  }
  const parents = new Set();
  for (const textNode of candidates) {
    const parent = textNode.parentNode;
    const wrapped = textNode.data.indexOf("$") >= 0 && wrapDollarMath(textNode);
    if (wrapped || autoDelimiter.test(textNode.data)) {
      parents.add(parent);
    }
  }
  return [...parents].filter((parent) => {
    for (let up = parent.parentNode; up && up !== within; up = up.parentNode) {
      if (parents.has(up)) {
        return false;
      }
    }
    return true;
  });
}

// Whether it rewrote any.
function wrapDollarMath(textNode) {
  const parts = dollarMathParts(textNode.data);
  if (parts === null) {
    return false;
  }
  const replacement = createFragment();
  for (const part of parts) {
    replacement.appendChild(createTextNode(part));
  }
  textNode.parentNode.replaceChild(replacement, textNode);
  return true;
}

// The pieces of `t` with each "$tex$" written as "\(tex\)", or null when
// it holds no formula.
export function dollarMathParts(t) {
  const parts = [];
  let p = 0;
  let i = 0;
  while (i < t.length) {
    if (!isSingleDollar(t, i)) {
      i++;
      continue;
    }
    let j = -1;
    for (let k = i + 1; k < t.length && t[k] !== "\n"; k++) {
      if (isSingleDollar(t, k)) {
        j = k;
        break;
      }
    }
    if (j < 0) {
      i++;
      continue;
    }
    const source = t.slice(i + 1, j);
    if (looksLikeInlineMath(source)) {
      if (i > p) {
        parts.push(t.slice(p, i));
      }
      parts.push(`\\(${source}\\)`);
      p = j + 1;
    }
    // A rejected pair's closing dollar never opens another formula.
    i = j + 1;
  }
  if (parts.length === 0) {
    return null;
  }
  if (p < t.length) {
    parts.push(t.slice(p));
  }
  return parts;
}

const isSingleDollar = (t, i) =>
  t[i] === "$" && (i === 0 || t[i - 1] !== "$") && (i + 1 >= t.length || t[i + 1] !== "$") && !isEscaped(t, i);

function isEscaped(t, i) {
  let run = 0;
  for (let k = i - 1; k >= 0 && t[k] === "\\"; k--) {
    run++;
  }
  return run % 2 === 1;
}

// The same content test as the server's: some math character, or a lone
// letter with optional digits (x, a1), so "$5 and $10" stays prose.
const mathCharacters = /[\\_^{}=+\-*/<>\u2211\u222B\u221A\u221E\u2248\u2260\u2264\u2265]/;
const letterWithDigits = /^[A-Za-z][0-9]*$/;

export function looksLikeInlineMath(source) {
  const s = source.trim();
  return s !== "" && (mathCharacters.test(s) || letterWithDigits.test(s));
}
