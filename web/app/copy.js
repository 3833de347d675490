// Copy buttons on code blocks.

import { article, createElement, execCommand, onDocument, pageBody } from "./page.js";
import { inSlices } from "./tasks.js";
import { setIcon } from "./icons.js";
import { textWalker } from "./walk.js";

export function copyText(text) {
  if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
    return navigator.clipboard.writeText(text);
  }
  return new Promise((resolve, reject) => {
    const area = createElement("textarea");
    area.value = text;
    area.style.position = "fixed";
    area.style.left = "-9999px";
    pageBody().appendChild(area);
    try {
      area.focus();
      area.select();
      if (execCommand("copy")) {
        resolve();
      } else {
        reject(new Error("copy failed"));
      }
    } catch (error) {
      reject(error);
    } finally {
      area.remove();
    }
  });
}

export function setupCodeCopy() {
  const wrapped = addCopyButtons(article);
  // One listener for every button, present and future.
  onDocument("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest(".tolva-copy") : null;
    if (!button || !article.contains(button)) {
      return;
    }
    copyText(codeText(button.parentNode)).then(
      () => showCopyResult(button, "check"),
      () => showCopyResult(button, "failed")
    );
  });
  return wrapped;
}

// Wraps every code block of `within` with a copy button at its top right,
// in slices; resolves when all are wrapped. A block with a line-number
// column is one block: the wrapper takes its table, and the column's own
// `pre` gets no button.
//
// Raw HTML may leave an <object> open around the rest of the page, and the
// browser answers every change of an <object>'s children by walking all of
// its content: a block inside one keeps no button, so that the page is set
// up in time linear in its size whatever its HTML.
export async function addCopyButtons(within) {
  const button = copyButton();
  const blocks = [];
  for (const pre of within.querySelectorAll("pre")) {
    const block = codeBlockOf(pre);
    if (block && !block.parentNode.closest("object")) {
      blocks.push(block);
    }
  }
  await inSlices(blocks, (block) => wrapBlock(block, button));
}

function copyButton() {
  const button = createElement("button");
  button.className = "tolva-copy";
  button.type = "button";
  button.title = "코드 복사";
  button.setAttribute("aria-label", "코드 복사");
  setIcon(button, "copy");
  return button;
}

// The block a copy button goes with, for a `pre`: itself, or the table of
// numbered lines it is the code column of; null for none (a diagram, the
// number column, a block already wrapped).
function codeBlockOf(pre) {
  if (pre.closest(".tolva-mermaid")) {
    return null;
  }
  let block = pre;
  const table = pre.closest("table.lntable");
  if (table) {
    if (!pre.querySelector("code")) {
      return null;
    }
    const outer = table.parentNode;
    block = outer && outer.classList && outer.classList.contains("hilite") ? outer : table;
  }
  const parent = block.parentNode;
  if (!parent || (parent.classList && parent.classList.contains("tolva-code"))) {
    return null;
  }
  return block;
}

function wrapBlock(block, button) {
  const wrapper = createElement("div");
  wrapper.className = block.localName === "pre" ? "tolva-code" : "tolva-code is-numbered";
  block.parentNode.replaceChild(wrapper, block);
  wrapper.append(block, button.cloneNode(true));
}

// The code of a wrapped block as text, without its line numbers.
export function codeText(wrapper) {
  const pres = wrapper.querySelectorAll("pre");
  let pre = pres[0];
  for (const candidate of pres) {
    if (candidate.querySelector("code")) {
      pre = candidate;
      break;
    }
  }
  if (!pre) {
    return "";
  }
  const walker = textWalker(pre, (element) => element.classList.contains("ln") || element.classList.contains("lnt"));
  let text = "";
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    text += node.data;
  }
  return text;
}

function showCopyResult(button, sign) {
  setIcon(button, sign);
  setTimeout(() => setIcon(button, "copy"), 900);
}
