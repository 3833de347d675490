// A short message under the buttons that goes away by itself.

import { byId, createElement, pageBody } from "./page.js";

let noteTimer = null;

export function showNote(text, { milliseconds = 6000 } = {}) {
  let note = byId("tolva-note");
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
