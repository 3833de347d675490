// A filter box at the top of a long contents panel: only the entries whose
// text holds what is typed stay, matched as search matches. Enter follows
// the first entry left; Esc empties the box.

import { createElement, on } from "./page.js";
import { entriesMoved } from "./contents.js";
import { matchKey } from "./text-match.js";

// Up to this many entries the whole list is easily read.
const filterFrom = 31;

// What is typed survives the contents being built again (a live update).
let typed = "";

function addFilter({ nav, links }) {
  if (links.length < filterFrom) {
    return;
  }
  const box = createElement("div");
  box.className = "tolva-toc-filter";
  const input = createElement("input");
  input.type = "search";
  input.placeholder = "목차에서 찾기";
  input.setAttribute("aria-label", "목차에서 찾기");
  input.autocomplete = "off";
  input.spellcheck = false;
  input.value = typed;
  box.appendChild(input);
  nav.insertBefore(box, nav.firstChild);

  const keys = links.map((link) => matchKey(link.textContent));
  const apply = () => {
    typed = input.value;
    const needle = matchKey(typed.trim());
    links.forEach((link, i) => {
      link.parentNode.hidden = needle !== "" && !keys[i].includes(needle);
    });
    nav.classList.toggle("is-filtered", needle !== "");
    entriesMoved();
  };
  input.addEventListener("input", apply);
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.isComposing) {
      const first = links.find((link) => !link.parentNode.hidden);
      if (first) {
        event.preventDefault();
        first.click();
      }
    } else if (event.key === "Escape" && input.value !== "") {
      // Only empties the box: the drawer and search keep this Esc.
      event.preventDefault();
      event.stopPropagation();
      input.value = "";
      apply();
    }
  });
  if (typed !== "") {
    apply();
  }
}

export function setupContentsFilter() {
  on("contents-built", addFilter);
}
