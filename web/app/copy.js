// Copy buttons on code blocks.

import { article, createElement, execCommand, onDocument, pageBody } from "./page.js";
import { setIcon } from "./icons.js";
import { textWalker } from "./walk.js";

function copyText(text) {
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
  addCopyButtons(article);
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
}

// Wraps every code block of `within` with a copy button at its top right.
// A block with a line-number column is one block: the wrapper takes its
// table, and the column's own `pre` gets no button.
export function addCopyButtons(within) {
  const button = createElement("button");
  button.className = "tolva-copy";
  button.type = "button";
  button.title = "코드 복사";
  button.setAttribute("aria-label", "코드 복사");
  setIcon(button, "copy");
  for (const pre of within.querySelectorAll("pre")) {
    if (pre.closest(".tolva-mermaid")) {
      continue;
    }
    let block = pre;
    const table = pre.closest("table.lntable");
    if (table) {
      if (!pre.querySelector("code")) {
        continue;
      }
      const outer = table.parentNode;
      block = outer && outer.classList && outer.classList.contains("hilite") ? outer : table;
    }
    const parent = block.parentNode;
    if (!parent || (parent.classList && parent.classList.contains("tolva-code"))) {
      continue;
    }
    const wrapper = createElement("div");
    wrapper.className = table ? "tolva-code is-numbered" : "tolva-code";
    parent.replaceChild(wrapper, block);
    wrapper.append(block, button.cloneNode(true));
  }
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
