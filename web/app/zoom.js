// Zoom: an image or a diagram of the article, opened alone over the dimmed
// page by a click (or Enter on it), fitted to the window. The wheel, a
// pinch and the + and − keys or buttons zoom, a drag and the arrow keys
// pan, 0 fits again; Esc, the close button or a click beside the picture
// closes it and gives the focus back. A diagram is shown as a copy of its
// drawing, so it stays sharp at any size; the picture is laid out at each
// size rather than magnified, for the same reason.

import { activeElement, article, createElement, on, onDocument, onWindow, pageBody } from "./page.js";
import { icon } from "./icons.js";

const zoomableClass = "tolva-zoomable";
// Room kept around the fitted picture, and below it for the buttons.
const margin = { side: 24, top: 24, bottom: 72 };
const keyStep = 48;
const keyZoom = 1.25;

const view = {
  overlay: null,
  stage: null,
  sheet: null,
  tools: [],
  // The element that opened the view, which gets the focus back.
  opener: null,
  // The picture's own size, the fitted scale, the scale shown and the
  // picture's centre relative to the window's.
  width: 0,
  height: 0,
  vector: false,
  fit: 1,
  scale: 1,
  x: 0,
  y: 0,
  pointers: new Map(),
  // How far the pointer went since it was pressed: a drag is not a click.
  travelled: 0,
};

const isOpen = () => view.overlay !== null && !view.overlay.hidden;

// Images that are not links, and diagram hosts: focusable, so that the
// keyboard opens them too.
export function markZoomable(within) {
  for (const image of within.querySelectorAll("img")) {
    if (!image.closest("a")) {
      image.classList.add(zoomableClass);
      image.tabIndex = 0;
      image.setAttribute("aria-haspopup", "dialog");
    }
  }
  for (const host of within.querySelectorAll(".tolva-mermaid")) {
    host.classList.add(zoomableClass);
    host.tabIndex = 0;
    host.setAttribute("aria-haspopup", "dialog");
    host.setAttribute("aria-label", "다이어그램: 크게 보기");
  }
}

function zoomSource(target) {
  const element = target instanceof Element ? target.closest(`.${zoomableClass}`) : null;
  if (!element || !article.contains(element)) {
    return null;
  }
  if (element.localName === "img") {
    return element.complete && element.naturalWidth > 0 ? element : null;
  }
  // A diagram that is drawn; its own links (a diagram may hold some) work.
  const drawing = element.firstElementChild;
  const ready = drawing && drawing.localName === "svg" && !element.classList.contains("is-error");
  return ready && !(target instanceof Element && target.closest("a")) ? element : null;
}

// ------------------------------------------------------------- the picture

// The ids of a copied drawing made unique, with every reference to them
// (its style rules, url(#…) and #… values, aria references) following, so
// that the copy draws its own arrowheads and styles.
export function renameIds(svg, suffix) {
  const renamed = new Map();
  for (const element of [svg, ...svg.querySelectorAll("[id]")]) {
    if (element.id !== "") {
      renamed.set(element.id, `${element.id}${suffix}`);
      element.id = `${element.id}${suffix}`;
    }
  }
  if (renamed.size === 0) {
    return;
  }
  const escaped = [...renamed.keys()].sort((a, b) => b.length - a.length).map((id) => id.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
  const reference = new RegExp(`#(${escaped.join("|")})(?![\\w-])`, "g");
  const rewrite = (text) => text.replace(reference, (_, id) => `#${renamed.get(id)}`);
  for (const style of svg.querySelectorAll("style")) {
    style.textContent = rewrite(style.textContent);
  }
  for (const element of [svg, ...svg.querySelectorAll("*")]) {
    for (const attribute of [...element.attributes]) {
      if (attribute.name === "aria-labelledby" || attribute.name === "aria-describedby") {
        attribute.value = attribute.value
          .split(/\s+/)
          .map((id) => renamed.get(id) || id)
          .join(" ");
      } else if (attribute.name !== "id" && attribute.value.includes("#")) {
        attribute.value = rewrite(attribute.value);
      }
    }
  }
}

function diagramCopy(host) {
  const drawing = host.firstElementChild;
  const copy = drawing.cloneNode(true);
  renameIds(copy, "-zoom");
  copy.removeAttribute("style");
  copy.removeAttribute("width");
  copy.removeAttribute("height");
  const box = drawing.viewBox && drawing.viewBox.baseVal;
  const shown = drawing.getBoundingClientRect();
  const width = box && box.width > 0 ? box.width : shown.width;
  const height = box && box.height > 0 ? box.height : shown.height;
  return { picture: copy, width, height, vector: true };
}

function imageCopy(image) {
  const copy = createElement("img");
  copy.src = image.currentSrc || image.src;
  copy.alt = image.alt;
  copy.draggable = false;
  const source = copy.src;
  const vector = /^data:image\/svg\+xml/i.test(source) || /\.svgz?(?:[?#]|$)/i.test(new URL(source, location.href).pathname);
  return { picture: copy, width: image.naturalWidth, height: image.naturalHeight, vector };
}

// ------------------------------------------------------------------ layout

function stageSize() {
  return { width: view.stage.clientWidth, height: view.stage.clientHeight };
}

function fitScale() {
  const { width, height } = stageSize();
  const room = Math.min((width - 2 * margin.side) / view.width, (height - margin.top - margin.bottom) / view.height);
  // A photograph is not blown up past its own pixels to fit; a drawing is.
  return Math.max(0.01, view.vector ? room : Math.min(room, 1));
}

const scaleLimits = () => ({
  least: Math.min(view.fit, 1) / 4,
  most: view.vector ? Math.max(view.fit * 12, 4) : Math.max(view.fit, 1) * 8,
});

// Keeps at least a corner of the picture in the window.
function clampPan() {
  const { width, height } = stageSize();
  const reachX = (view.width * view.scale + width) / 2 - 48;
  const reachY = (view.height * view.scale + height) / 2 - 48;
  view.x = Math.max(-reachX, Math.min(reachX, view.x));
  view.y = Math.max(-reachY, Math.min(reachY, view.y));
}

function draw() {
  clampPan();
  view.sheet.style.width = `${view.width * view.scale}px`;
  view.sheet.style.height = `${view.height * view.scale}px`;
  view.sheet.style.transform = `translate(-50%, -50%) translate(${view.x}px, ${view.y}px)`;
  view.overlay.dataset.scale = String(view.scale);
}

function fitPicture() {
  view.fit = fitScale();
  view.scale = view.fit;
  view.x = 0;
  view.y = (margin.top - margin.bottom) / 2;
  draw();
}

// Zooms by `factor` keeping the point at (`clientX`, `clientY`), or the
// window's centre, where it is.
function zoomBy(factor, clientX, clientY) {
  const { least, most } = scaleLimits();
  const scale = Math.max(least, Math.min(most, view.scale * factor));
  const box = view.stage.getBoundingClientRect();
  const pointX = (clientX ?? box.left + box.width / 2) - (box.left + box.width / 2);
  const pointY = (clientY ?? box.top + box.height / 2) - (box.top + box.height / 2);
  const change = scale / view.scale;
  view.x = pointX - (pointX - view.x) * change;
  view.y = pointY - (pointY - view.y) * change;
  view.scale = scale;
  draw();
}

function panBy(dx, dy) {
  view.x += dx;
  view.y += dy;
  draw();
}

// ------------------------------------------------------------ open, close

function toolButton(name, label, action) {
  const button = createElement("button");
  button.type = "button";
  button.title = label;
  button.setAttribute("aria-label", label);
  button.appendChild(icon(name));
  button.addEventListener("click", action);
  return button;
}

function buildOverlay() {
  const overlay = createElement("div");
  overlay.id = "tolva-zoom";
  overlay.hidden = true;
  overlay.setAttribute("role", "dialog");
  overlay.setAttribute("aria-modal", "true");
  overlay.setAttribute("aria-label", "크게 보기");

  const stage = createElement("div");
  stage.className = "tolva-zoom-stage";
  stage.tabIndex = 0;
  stage.setAttribute("aria-label", "그림: 화살표 키로 옮기고 +, − 키로 확대·축소, 0으로 맞춤, Esc로 닫기");
  const sheet = createElement("div");
  sheet.className = "tolva-zoom-sheet";
  stage.appendChild(sheet);

  const tools = createElement("div");
  tools.className = "tolva-zoom-tools";
  const buttons = [
    toolButton("zoom-out", "축소", () => zoomBy(1 / keyZoom)),
    toolButton("fit", "창에 맞춤", () => fitPicture()),
    toolButton("zoom-in", "확대", () => zoomBy(keyZoom)),
    toolButton("close", "닫기", () => closeZoom()),
  ];
  tools.append(...buttons);
  overlay.append(stage, tools);
  pageBody().appendChild(overlay);

  Object.assign(view, { overlay, stage, sheet, tools: buttons });
  listenToPointer(stage);
  overlay.addEventListener("click", (event) => {
    // A click beside the picture closes; the end of a drag does not. (The
    // stage holds the pointer while pressed, so the click is its own
    // wherever it lands: the picture's box tells.)
    if (!stage.contains(event.target) || view.travelled >= 6) {
      return;
    }
    const box = sheet.getBoundingClientRect();
    const inside = event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
    if (!inside) {
      closeZoom();
    }
  });
}

function openZoom(source) {
  if (!view.overlay) {
    buildOverlay();
  }
  const copy = source.localName === "img" ? imageCopy(source) : diagramCopy(source);
  if (!(copy.width > 0 && copy.height > 0)) {
    return;
  }
  view.opener = source;
  view.width = copy.width;
  view.height = copy.height;
  view.vector = copy.vector;
  view.sheet.replaceChildren(copy.picture);
  // The page's own background behind the picture, so a diagram drawn for
  // the theme reads as on the page.
  view.sheet.style.backgroundColor = getComputedStyle(pageBody()).backgroundColor;
  view.overlay.dataset.kind = source.localName === "img" ? "image" : "diagram";
  view.overlay.hidden = false;
  fitPicture();
  view.stage.focus({ preventScroll: true });
}

export function closeZoom() {
  if (!isOpen()) {
    return;
  }
  view.overlay.hidden = true;
  view.sheet.replaceChildren();
  view.pointers.clear();
  const opener = view.opener;
  view.opener = null;
  if (opener && opener.isConnected) {
    opener.focus({ preventScroll: true });
  }
}

// ----------------------------------------------------------------- input

function listenToPointer(stage) {
  let pinch = null;
  const pinchOf = () => {
    const [a, b] = [...view.pointers.values()];
    return { distance: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  };
  stage.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 && event.pointerType === "mouse") {
      return;
    }
    stage.setPointerCapture(event.pointerId);
    view.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (view.pointers.size === 1) {
      view.travelled = 0;
    }
    pinch = view.pointers.size === 2 ? pinchOf() : null;
    stage.classList.add("is-dragging");
  });
  stage.addEventListener("pointermove", (event) => {
    const last = view.pointers.get(event.pointerId);
    if (!last) {
      return;
    }
    const dx = event.clientX - last.x;
    const dy = event.clientY - last.y;
    view.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    view.travelled += Math.hypot(dx, dy);
    if (pinch && view.pointers.size === 2) {
      const now = pinchOf();
      panBy(now.x - pinch.x, now.y - pinch.y);
      if (pinch.distance > 0) {
        zoomBy(now.distance / pinch.distance, now.x, now.y);
      }
      pinch = now;
    } else if (view.pointers.size === 1) {
      panBy(dx, dy);
    }
  });
  const release = (event) => {
    view.pointers.delete(event.pointerId);
    pinch = view.pointers.size === 2 ? pinchOf() : null;
    if (view.pointers.size === 0) {
      stage.classList.remove("is-dragging");
    }
  };
  stage.addEventListener("pointerup", release);
  stage.addEventListener("pointercancel", release);
  // Wheel and trackpad pinch (which arrives as the wheel with Ctrl).
  stage.addEventListener(
    "wheel",
    (event) => {
      event.preventDefault();
      const lines = event.deltaMode === 1 ? 40 : 1;
      zoomBy(Math.exp(-event.deltaY * lines * (event.ctrlKey ? 0.01 : 0.0015)), event.clientX, event.clientY);
    },
    { passive: false }
  );
}

// The keys while the view is open, before anything of the page sees them:
// the view is modal, and the page beneath must not scroll or search.
function onKey(event) {
  if (!isOpen()) {
    return;
  }
  event.stopPropagation();
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) {
    return;
  }
  const step = event.shiftKey ? keyStep * 4 : keyStep;
  const actions = {
    Escape: () => closeZoom(),
    "+": () => zoomBy(keyZoom),
    "=": () => zoomBy(keyZoom),
    "-": () => zoomBy(1 / keyZoom),
    "_": () => zoomBy(1 / keyZoom),
    "0": () => fitPicture(),
    ArrowLeft: () => panBy(step, 0),
    ArrowRight: () => panBy(-step, 0),
    ArrowUp: () => panBy(0, step),
    ArrowDown: () => panBy(0, -step),
    Tab: () => trapFocus(event.shiftKey),
  };
  const action = actions[event.key];
  if (action) {
    event.preventDefault();
    action();
  } else if ([" ", "PageUp", "PageDown", "Home", "End"].includes(event.key)) {
    event.preventDefault();
  }
}

// Tab goes round the picture and the view's buttons only.
function trapFocus(backwards) {
  const order = [view.stage, ...view.tools];
  const at = order.indexOf(activeElement());
  const next = at < 0 ? 0 : (at + (backwards ? order.length - 1 : 1)) % order.length;
  order[next].focus({ preventScroll: true });
}

export function setupZoom() {
  markZoomable(article);
  onDocument("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || isOpen()) {
      return;
    }
    const source = zoomSource(event.target);
    if (source) {
      event.preventDefault();
      openZoom(source);
    }
  });
  onDocument("keydown", (event) => {
    if ((event.key === "Enter" || event.key === " ") && !isOpen() && event.target === zoomSource(event.target)) {
      event.preventDefault();
      openZoom(event.target);
    }
  });
  onWindow("keydown", onKey, true);
  onWindow("resize", () => {
    if (isOpen()) {
      const wasFitted = view.scale === view.fit;
      view.fit = fitScale();
      if (wasFitted) {
        fitPicture();
      } else {
        draw();
      }
    }
  });
  // Printing shows the page, not the view.
  onWindow("beforeprint", () => closeZoom());
  on("theme", () => {
    if (isOpen()) {
      view.sheet.style.backgroundColor = getComputedStyle(pageBody()).backgroundColor;
    }
  });
}
