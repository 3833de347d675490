// Copy buttons on code blocks.

import { article, createComment, createElement, execCommand, onDocument, pageBody } from "./page.js";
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
// browser answers every removal of a child of an <object> in the page by
// walking all of its content. Blocks inside one are wrapped while it stands
// apart from the page (once, however many blocks it holds).
export async function addCopyButtons(within) {
  const button = createElement("button");
  button.className = "tolva-copy";
  button.type = "button";
  button.title = "코드 복사";
  button.setAttribute("aria-label", "코드 복사");
  setIcon(button, "copy");
  const blocks = [];
  const holders = new Set();
  for (const pre of within.querySelectorAll("pre")) {
    const block = codeBlockOf(pre);
    if (!block) {
      continue;
    }
    const holder = block.parentNode.closest("object");
    if (holder && within.contains(holder)) {
      holders.add(outermostObject(holder, within));
    } else {
      blocks.push(block);
    }
  }
  for (const holder of holders) {
    const place = createComment("");
    holder.replaceWith(place);
    for (const pre of holder.querySelectorAll("pre")) {
      const block = codeBlockOf(pre);
      if (block) {
        wrapBlock(block, button);
      }
    }
    place.replaceWith(holder);
  }
  await inSlices(blocks, (block) => wrapBlock(block, button));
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

function outermostObject(holder, within) {
  let outer = holder;
  for (let up = holder.parentNode.closest("object"); up && within.contains(up); up = up.parentNode.closest("object")) {
    outer = up;
  }
  return outer;
}

function wrapBlock(block, button) {
  const parent = block.parentNode;
  if (!parent || (parent.classList && parent.classList.contains("tolva-code"))) {
    return;
  }
  const wrapper = createElement("div");
  wrapper.className = block.localName === "pre" ? "tolva-code" : "tolva-code is-numbered";
  parent.replaceChild(wrapper, block);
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
