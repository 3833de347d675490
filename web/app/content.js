// What the page adds to an article's content besides math and diagrams,
// and the kind of page it is (a document, an empty one, a stand-in).

import { article, config, createElement, ownById } from "./page.js";
import { typesetMath } from "./math.js";
import { makeDiagramHosts } from "./diagrams.js";
import { addCopyButtons } from "./copy.js";
import { addHeadingLinks } from "./heading-links.js";
import { markZoomable } from "./zoom.js";
import { articleBlocks } from "./blocks.js";
import { holdRemoteImages } from "./images.js";
import { inSlices } from "./tasks.js";

// Links to other sites open in a new tab; task-list items get the classes
// that the document sheet styles (no bullet beside the checkbox).
// In slices; resolves when done.
export async function markLinksAndTasks(within) {
  await inSlices([...within.querySelectorAll("a[href]")], (link) => {
    if ((link.protocol === "http:" || link.protocol === "https:") && link.origin !== location.origin) {
      link.target = "_blank";
      link.rel = "noopener";
    }
  });
  for (const box of within.querySelectorAll("li > input[type=checkbox]:first-child")) {
    box.classList.add("task-list-item-checkbox");
    box.parentNode.classList.add("task-list-item");
    box.parentNode.parentNode.classList.add("contains-task-list");
  }
}

// Everything the page adds to an article's content, on the page's own
// article at set-up and on a new article before it is shown.
// Resolves once all is done (math typeset, libraries fetched as needed).
export async function prepareContent(within) {
  await typesetMath(within);
  await makeDiagramHosts(within);
  await addCopyButtons(within);
  addHeadingLinks(within);
  markZoomable(within);
  await markLinksAndTasks(within);
  holdRemoteImages(within);
}

// The error page of a missing or unreadable file, and an empty document,
// stand in for the content until it can be read again.
export const isPlaceholderStamp = (stamp) => stamp === "gone" || (typeof stamp === "string" && stamp.startsWith("retry-"));

function isEmptyArticle() {
  return articleBlocks().length === 0 && article.textContent.trim() === "";
}

export const showsPlaceholder = () => isPlaceholderStamp(config.stamp) || isEmptyArticle();

export function markPageKind() {
  article.classList.toggle("is-empty", isEmptyArticle());
  let notice = ownById("tolva-notice");
  if (isPlaceholderStamp(config.stamp)) {
    if (!notice) {
      notice = createElement("p");
      notice.id = "tolva-notice";
      notice.setAttribute("role", "status");
      notice.textContent = "파일을 다시 읽을 수 있게 되면 이 페이지가 저절로 문서를 다시 보여 줍니다.";
      article.parentNode.insertBefore(notice, article);
    }
  } else if (notice) {
    notice.remove();
  }
}
