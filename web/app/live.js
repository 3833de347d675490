// Live update: the page asks the server once a second whether its file
// changed, fetches the page anew and replaces the article in place, once
// its math and diagrams are ready, keeping the block that was at the top
// of the window where it was.

import {
  adoptNode,
  article,
  config,
  createElement,
  createInertDocument,
  createFragment,
  createRange,
  emit,
  onWindow,
  pageTitle,
  queryAllIn,
  queryIn,
  setPageTitle,
  titleOf,
} from "./page.js";
import { adoptTheme, resolvedTheme } from "./theme.js";
import { renderMermaidDiagrams } from "./diagrams.js";
import { markPageKind, prepareContent, showsPlaceholder } from "./content.js";
import { articleNodes, articleParts } from "./blocks.js";
import { tidyParts } from "./parts.js";
import { markLongArticle, noteAnchor } from "./anchoring.js";
import { buildToc, headingsMoved } from "./contents.js";
import { resumeSearch, suspendSearch } from "./search.js";
import { restoreAnchor } from "./reading.js";
import { currentAnchor, forgetAnchor, saveState } from "./state.js";
import { statusStamp } from "./status.js";
import { prepareFrontMatter } from "./front-matter.js";
import { inSlices, nextTask, sliceMilliseconds } from "./tasks.js";

// What must be the same for new content to fit this page: the style
// sheets' text, the server's scripts and their nonce (not those the page
// added since), and the buttons.
function shellOf(doc) {
  const parts = [];
  for (const element of queryAllIn(doc, "head > style, head > link[rel~='stylesheet']")) {
    parts.push(element.localName, element.id, element.getAttribute("href") || "", element.textContent);
  }
  for (const script of queryAllIn(doc, "head > script:not([data-added]), body > script")) {
    parts.push(script.getAttribute("src") || "inline", script.nonce || script.getAttribute("nonce") || "");
  }
  for (const button of queryAllIn(doc, "#controls button, #search-panel button")) {
    parts.push(button.id);
  }
  return parts.join("\u0000");
}

export function configOf(doc) {
  const script = queryIn(doc, "head > script:not([src])");
  const text = script ? script.textContent : "";
  const start = text.indexOf("{");
  const end = text.lastIndexOf("}");
  if (start < 0 || end < start) {
    return null;
  }
  try {
    const value = JSON.parse(text.slice(start, end + 1));
    return value !== null && typeof value === "object" && typeof value.stamp === "string" ? value : null;
  } catch {
    return null;
  }
}

function imagesReady(within, limit) {
  const loading = [...within.querySelectorAll("img")]
    .filter((img) => !img.complete)
    .map((img) => img.decode().catch(() => {}));
  if (loading.length === 0) {
    return Promise.resolve();
  }
  return Promise.race([Promise.all(loading), new Promise((resolve) => setTimeout(resolve, limit))]);
}

function fullReload() {
  saveState({ anchor: true });
  window.location.reload();
}

// The server's HTML of each top-level node of the article as it was
// sent, before this script changed anything in it. An update replaces only
// the nodes between the unchanged ones at the start and at the end, so the
// browser lays out only what changed and the rest keeps its math, diagrams
// and place.
let sentKeys = [];
let sentTitle = "";

export const nodeKey = (node) => (node.nodeType === Node.ELEMENT_NODE ? node.outerHTML : `#${node.nodeType}:${node.nodeValue}`);

function moveChildren(from, to) {
  const range = createRange();
  range.selectNodeContents(from);
  to.appendChild(range.extractContents());
}

let updating = false;

// The page's HTML parsed as the browser's parser of a detached document
// reads it (as DOMParser would), fed a piece at a time between which the
// page answers input.
async function parseInSlices(text) {
  const doc = createInertDocument();
  doc.open();
  const piece = 32768;
  let deadline = performance.now() + sliceMilliseconds;
  for (let at = 0; at < text.length; ) {
    let end = Math.min(at + piece, text.length);
    // A pair of surrogates stays in one piece.
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) {
      end++;
    }
    doc.write(text.slice(at, end));
    at = end;
    if (performance.now() >= deadline) {
      await nextTask();
      deadline = performance.now() + sliceMilliseconds;
    }
  }
  doc.close();
  return doc;
}

async function keysInSlices(nodes) {
  const keys = new Array(nodes.length);
  await inSlices(nodes, (node, i) => {
    keys[i] = nodeKey(node);
  });
  return keys;
}

// Fetches this page anew and shows what changed in place once its math is
// typeset and its diagrams drawn; the old content stays until then.
async function updateInPlace() {
  if (updating) {
    return;
  }
  updating = true;
  try {
    const response = await fetch(window.location.pathname + window.location.search, { cache: "no-store" });
    if (!response.ok) {
      throw new Error(`status ${response.status}`);
    }
    const next = await parseInSlices(await response.text());
    const nextConfig = configOf(next);
    const nextArticle = queryIn(next, "article.markdown-body");
    // Another document now stands at this address (the open button or a
    // recent file in another tab): a choice made for the old one, such as
    // showing other sites' images under this page's policy, must not carry
    // over, so the page is asked for anew before any new node is adopted.
    const otherDocument = nextConfig && nextConfig.opening !== config.opening;
    if (!nextConfig || !nextArticle || otherDocument || shellOf(next) !== shellOf(document)) {
      fullReload();
      return;
    }
    const nextKeys = await keysInSlices(Array.from(nextArticle.childNodes));
    const change = changedRange(sentKeys, articleNodes().length, nextKeys);
    // The new nodes of the changed range, prepared apart from the page.
    const staged = createElement("article");
    staged.className = "markdown-body";
    const nodes = nextArticle.childNodes;
    const fragment = createFragment();
    for (let i = change.start; i < change.endNew; i++) {
      fragment.appendChild(nodes[change.start]);
    }
    staged.appendChild(adoptNode(fragment));
    await prepareContent(staged);
    await prepareFrontMatter(staged);
    const themeDrawn = resolvedTheme();
    await renderMermaidDiagrams(staged);
    await imagesReady(staged, 2000);
    showContent({ staged, change, nextKeys, nextConfig, title: titleOf(next) });
    if (resolvedTheme() !== themeDrawn) {
      renderMermaidDiagrams();
    }
  } catch {
    fullReload();
  } finally {
    updating = false;
  }
}

// The range of top-level nodes that differ between the nodes sent before
// (`oldKeys`, of which the page now has `oldLength`) and the new ones:
// [start, endOld) of the page's and [start, endNew) of the new ones.
export function changedRange(oldKeys, oldLength, nextKeys) {
  if (oldLength !== oldKeys.length) {
    // Something reshaped the article: replace it whole.
    return { start: 0, endOld: oldLength, endNew: nextKeys.length };
  }
  let start = 0;
  while (start < oldLength && start < nextKeys.length && oldKeys[start] === nextKeys[start]) {
    start++;
  }
  let endOld = oldLength;
  let endNew = nextKeys.length;
  while (endOld > start && endNew > start && oldKeys[endOld - 1] === nextKeys[endNew - 1]) {
    endOld--;
    endNew--;
  }
  return { start, endOld, endNew };
}

function showContent({ staged, change, nextKeys, nextConfig, title }) {
  // The server's titles, not the tab's (which the front matter may set).
  const sameDocument = title === sentTitle;
  sentTitle = title;
  const anchor = sameDocument ? currentAnchor() : null;
  const search = suspendSearch();

  // The nodes may stand in several parts: a range from the first to the
  // last takes them out of whichever part holds them.
  const live = articleNodes();
  const following = live[change.endOld] || null;
  const preceding = change.start > 0 ? live[change.start - 1] : null;
  if (change.start < change.endOld) {
    const old = createRange();
    old.setStartBefore(live[change.start]);
    old.setEndAfter(live[change.endOld - 1]);
    old.deleteContents();
  }
  const fresh = createFragment();
  moveChildren(staged, fresh);
  if (following) {
    following.parentNode.insertBefore(fresh, following);
  } else if (preceding) {
    preceding.parentNode.appendChild(fresh);
  } else {
    (articleParts()[0] || article).appendChild(fresh);
  }
  sentKeys = nextKeys;
  tidyParts(preceding, following);

  config.stamp = nextConfig.stamp;
  if (typeof nextConfig.theme === "string" && nextConfig.theme !== config.theme) {
    config.theme = nextConfig.theme;
    adoptTheme(nextConfig.theme);
  }
  setPageTitle(title);
  emit("content-shown", { title });
  markPageKind();
  markLongArticle();
  buildToc();
  if (!sameDocument) {
    forgetAnchor();
    window.scrollTo({ top: 0, behavior: "instant" });
  } else if (anchor && !showsPlaceholder()) {
    restoreAnchor(anchor);
  }
  headingsMoved({ now: true });
  resumeSearch(search);
  noteAnchor();
  saveState();
}

export function setupPolling() {
  setInterval(() => {
    statusStamp(config.path || "/")
      .then((current) => {
        const pageStamp = typeof config.stamp === "string" ? config.stamp : "";
        if (current !== pageStamp) {
          updateInPlace();
        }
      })
      .catch(() => {
        // The server may be gone or busy: the next tick tries again.
      });
  }, 1000);
  onWindow("pagehide", () => saveState({ anchor: true }));
}

// Notes the article's nodes as the server sent them, before anything else
// changes them.
// In slices; nothing may change the article before it resolves.
export async function noteSentContent() {
  // (Parts change none of the nodes, only where they stand.)
  sentTitle = pageTitle();
  sentKeys = await keysInSlices(articleNodes());
}
