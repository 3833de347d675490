// A link mark beside each heading that has an id, shown while the heading
// is hovered or the mark has the focus: choosing it puts the heading's
// address in the address bar and on the clipboard.

import { article, createElement, onDocument } from "./page.js";
import { copyText } from "./copy.js";
import { showNote } from "./notes.js";

const markClass = "tolva-heading-link";

// Adds the marks inside `within` (the page's article, or new content before
// it is shown). A mark is an empty link whose icon the base sheet draws, so
// headings read as before in the contents, in search and when copied, and a
// long document gains one small element a heading.
export function addHeadingLinks(within) {
  for (const heading of within.querySelectorAll("h1[id], h2[id], h3[id], h4[id], h5[id], h6[id]")) {
    if (heading.id === "" || heading.lastElementChild?.classList.contains(markClass)) {
      continue;
    }
    const mark = createElement("a");
    mark.className = markClass;
    mark.href = `#${encodeURIComponent(heading.id)}`;
    mark.title = "제목 링크 복사";
    mark.setAttribute("aria-label", "제목 링크 복사");
    heading.appendChild(mark);
  }
}

export function setupHeadingLinks() {
  addHeadingLinks(article);
  onDocument("click", (event) => {
    const mark = event.target instanceof Element ? event.target.closest(`.${markClass}`) : null;
    if (!mark || !article.contains(mark) || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) {
      return;
    }
    // The address changes without a jump: the reader stays where they are.
    event.preventDefault();
    const address = new URL(mark.getAttribute("href"), location.href).href;
    history.replaceState(history.state, "", address);
    copyText(address).then(
      () => showNote("링크 복사됨", { milliseconds: 1800 }),
      () => showNote("링크를 복사하지 못했습니다", { milliseconds: 2500 })
    );
  });
}
