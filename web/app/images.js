// Images from other sites. The page's policy lets images come only from
// the viewer by default, so that reading a document tells no other site
// that it was read: each such image is held back, shown as its alt text in
// a quiet box, and a line at the top of the page says how many, with a
// button that asks for the page again with them allowed ("?images=remote").
// The choice holds for that page of that document in that tab: the address
// keeps it through reloads and live updates, and the tab's storage brings
// it back when the page is opened again in the tab without it. The same
// addresses serve another document once the open button or a recent file
// switched it, so the choice names the document's opening ("&doc=N"), which
// the server checks: an address or a stored choice made for the document
// before shows no other site the new one's images.

import { article, config, createElement, on } from "./page.js";

const queryKey = "images";
const remoteValue = "remote";
const documentKey = "doc";
const opening = () => (Number.isSafeInteger(config.opening) ? String(config.opening) : "0");
const storageKey = () => `tolva:images:${opening()}:${config.path || "/"}`;

// Whether the address `search` allows other sites' images for the document
// of opening `current`, as the server judges it.
export function remoteAllowedIn(search, current) {
  const query = new URLSearchParams(search);
  return query.get(queryKey) === remoteValue && (!query.has(documentKey) || query.get(documentKey) === current);
}

export const remoteAllowed = () => remoteAllowedIn(window.location.search, opening());

// Whether the image address `src` (absolute) is another site's.
export function isRemoteImage(src, pageOrigin) {
  let url;
  try {
    url = new URL(src);
  } catch {
    return false;
  }
  return (url.protocol === "http:" || url.protocol === "https:") && url.origin !== pageOrigin;
}

// The address of this page with other sites' images allowed for the
// document of opening `current`.
export function remoteImagesAddress(href, current = opening()) {
  const url = new URL(href);
  url.searchParams.set(queryKey, remoteValue);
  url.searchParams.set(documentKey, current);
  return url.pathname + url.search + url.hash;
}

// Puts a box with its alt text in the place of every held-back image of
// `within`.
export function holdRemoteImages(within) {
  if (remoteAllowed()) {
    return;
  }
  for (const image of within.querySelectorAll("img[src]")) {
    if (image.classList.contains("tolva-held-image") || !isRemoteImage(image.src, window.location.origin)) {
      continue;
    }
    const box = createElement("span");
    box.className = "tolva-image-box";
    box.textContent = image.alt.trim() || "이미지";
    box.title = image.src;
    image.classList.add("tolva-held-image");
    image.before(box);
  }
}

function rememberChoice() {
  try {
    sessionStorage.setItem(storageKey(), remoteValue);
  } catch {
    // Refused storage: the address still keeps the choice.
  }
}

function rememberedChoice() {
  try {
    return sessionStorage.getItem(storageKey()) === remoteValue;
  } catch {
    return false;
  }
}

// The line at the top of the page, kept here rather than looked up by its
// id: raw HTML in the document may hold an element of that id, which comes
// first once the line is gone.
const heldNotice = { line: null, text: null };

function makeHeldNotice() {
  const line = createElement("div");
  line.id = "tolva-images";
  line.setAttribute("role", "status");
  const text = createElement("span");
  const button = createElement("button");
  button.type = "button";
  button.textContent = "이 페이지에서 보기";
  button.addEventListener("click", () => {
    rememberChoice();
    window.location.replace(remoteImagesAddress(window.location.href));
  });
  line.append(text, button);
  heldNotice.line = line;
  heldNotice.text = text;
}

// Shows, updates or removes the line with the count of held-back images.
function showHeldNotice() {
  const count = article.querySelectorAll("img.tolva-held-image").length;
  if (count === 0) {
    if (heldNotice.line) {
      heldNotice.line.remove();
    }
    return;
  }
  if (!heldNotice.line) {
    makeHeldNotice();
  }
  if (!heldNotice.line.isConnected) {
    article.parentNode.insertBefore(heldNotice.line, article);
  }
  heldNotice.text.textContent = `다른 사이트의 이미지 ${count}개를 표시하지 않았습니다. `;
}

export function setupRemoteImages() {
  if (remoteAllowed()) {
    rememberChoice();
    return;
  }
  holdRemoteImages(article);
  if (rememberedChoice() && article.querySelector("img.tolva-held-image")) {
    // Chosen before in this tab, for this page.
    window.location.replace(remoteImagesAddress(window.location.href));
    return;
  }
  showHeldNotice();
  on("content-shown", showHeldNotice);
}
