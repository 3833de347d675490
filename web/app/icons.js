// Icons of the page's buttons, drawn in 24-unit boxes with the text
// colour, so that they need no font.

import { createElementNS, ownById, svgNamespace } from "./page.js";

export const iconShapes = {
  open: ["M3 7.5A2.5 2.5 0 0 1 5.5 5H9l2 2.2h7.5A2.5 2.5 0 0 1 21 9.7v7.8a2.5 2.5 0 0 1-2.5 2.5h-13A2.5 2.5 0 0 1 3 17.5z"],
  toc: ["M9 6h11M9 12h11M9 18h11", "M4.5 6h.01M4.5 12h.01M4.5 18h.01"],
  search: ["M10.5 4a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13z", "M15.5 15.5L20 20"],
  print: ["M7 9V4h10v5", "M7 17H5a2 2 0 0 1-2-2v-4a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v4a2 2 0 0 1-2 2h-2", "M7 14h10v6H7z"],
  auto: ["M12 3.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17z", { fill: "M12 3.5a8.5 8.5 0 0 0 0 17z" }],
  light: [
    "M12 8a4 4 0 1 0 0 8a4 4 0 1 0 0-8z",
    "M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4",
  ],
  dark: ["M20 14.5A8.5 8.5 0 0 1 9.5 4a8.5 8.5 0 1 0 10.5 10.5z"],
  copy: ["M9 9h10.5v11H9z", "M15 6V4.5A1.5 1.5 0 0 0 13.5 3h-8A1.5 1.5 0 0 0 4 4.5v10A1.5 1.5 0 0 0 5.5 16H7"],
  check: ["M5 12.5l4.5 4.5L19 7.5"],
  failed: ["M12 3.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17z", "M12 7.5v5.5M12 16.5v.01"],
  up: ["M12 19V5M6 11l6-6 6 6"],
  down: ["M12 5v14M6 13l6 6 6-6"],
  close: ["M6 6l12 12M18 6L6 18"],
  files: ["M4 3.5h6.5v4.5H4z", "M13.5 10h6.5v4.5h-6.5z", "M13.5 16.5h6.5v4.5h-6.5z", "M7.25 8v10.75h6.25M7.25 12.25h6.25"],
  chevron: ["M9.5 6.5l5.5 5.5-5.5 5.5"],
  "zoom-in": ["M12 5v14M5 12h14"],
  "zoom-out": ["M5 12h14"],
  fit: ["M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5"],
};
const iconCache = new Map();

export function icon(name) {
  let svg = iconCache.get(name);
  if (!svg) {
    svg = createElementNS(svgNamespace, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("class", "tolva-icon");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    svg.dataset.icon = name;
    for (const shape of iconShapes[name]) {
      const path = createElementNS(svgNamespace, "path");
      if (typeof shape === "string") {
        path.setAttribute("d", shape);
      } else {
        path.setAttribute("d", shape.fill);
        path.setAttribute("class", "is-filled");
      }
      svg.appendChild(path);
    }
    iconCache.set(name, svg);
  }
  return svg.cloneNode(true);
}

export function setIcon(button, name) {
  button.replaceChildren(icon(name));
  button.dataset.icon = name;
}

export function drawControlIcons() {
  const names = {
    "open-file": "open",
    "toc-toggle": "toc",
    "search-open": "search",
    "print-doc": "print",
    "search-prev": "up",
    "search-next": "down",
    "search-close": "close",
  };
  for (const [id, name] of Object.entries(names)) {
    const button = ownById(id);
    if (button) {
      setIcon(button, name);
      button.setAttribute("aria-label", button.title);
    }
  }
}
