// A short message under the buttons that goes away by itself.

import { createElement, pageBody } from "./page.js";

let noteTimer = null;
// Kept, not looked up: the note comes after the article, where an element
// of the document with the same id would be found first.
let note = null;

export function showNote(text, { milliseconds = 6000 } = {}) {
  if (!note) {
    note = createElement("div");
    note.id = "tolva-note";
    note.setAttribute("role", "status");
    pageBody().appendChild(note);
  }
  note.textContent = text;
  note.hidden = false;
  clearTimeout(noteTimer);
  noteTimer = setTimeout(() => {
    note.hidden = true;
  }, milliseconds);
}
