// Paper gets the text of every closed <details>: each is opened for the
// print and closed again afterwards, the ones the reader opened left open.

import { article } from "./page.js";

let openedForPrint = [];

export function openDetailsForPrint() {
  for (const details of article.querySelectorAll("details:not([open])")) {
    details.open = true;
    openedForPrint.push(details);
  }
}

export function closeDetailsAfterPrint() {
  for (const details of openedForPrint) {
    details.open = false;
  }
  openedForPrint = [];
}
