// Printing: paper is light, whatever the look on screen, and the print
// button waits for the diagrams' light drawings.

import { byId, onWindow, pageState, root } from "./page.js";
import { applyTheme } from "./theme.js";
import { lightDrawingsReady, showDrawings } from "./diagrams.js";
import { closeDetailsAfterPrint, openDetailsForPrint } from "./print-details.js";

function enterPrintLook() {
  if (pageState.printing) {
    return;
  }
  pageState.printing = true;
  // Paper is light: the light sheets, light system colours and the light
  // drawings of the diagrams, whatever the choice on screen.
  byId("css-light").setAttribute("media", "all");
  byId("css-dark").setAttribute("media", "not all");
  root.style.colorScheme = "light";
  showDrawings({ light: true });
  openDetailsForPrint();
}

function leavePrintLook() {
  if (!pageState.printing) {
    return;
  }
  pageState.printing = false;
  applyTheme();
  showDrawings({ light: false });
  closeDetailsAfterPrint();
}

export function setupPrint() {
  onWindow("beforeprint", enterPrintLook);
  onWindow("afterprint", leavePrintLook);
  const button = byId("print-doc");
  if (button) {
    button.addEventListener("click", () => {
      lightDrawingsReady().then(() => {
        enterPrintLook();
        window.print();
        // The dialog has closed when print() returns.
        leavePrintLook();
      });
    });
  }
}
