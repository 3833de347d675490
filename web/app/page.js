// The page context every feature shares: the configuration the server
// wrote, the article, the document's lookups and a small event hub.
//
// The article is the document's own raw HTML, and an element with a `name`
// (an image, a form, an embed) becomes a property of the document and of
// the window that hides a method of the same name: `<img
// name="getElementById">` makes `document.getElementById` that image. So
// the page script reaches the document only through the methods and
// accessors held here from the prototypes, before any content could matter.

const documentProto = Document.prototype;
const method = (proto, name) => {
  const f = proto[name];
  return (target, ...args) => f.apply(target, args);
};
// The accessor `name` of `proto` or of the first prototype above it that
// has one.
const descriptor = (proto, name) => {
  for (let at = proto; at; at = Object.getPrototypeOf(at)) {
    const found = Object.getOwnPropertyDescriptor(at, name);
    if (found) {
      return found;
    }
  }
  return {};
};
const getter = (proto, name) => {
  const { get } = descriptor(proto, name);
  return (target) => get.call(target);
};
const onDocumentProto = (name) => {
  const f = documentProto[name];
  return (...args) => f.apply(document, args);
};

const listen = method(EventTarget.prototype, "addEventListener");
const queryIn = method(documentProto, "querySelector");
const queryAllIn = method(documentProto, "querySelectorAll");
const titleGet = getter(documentProto, "title");
const titleSet = descriptor(documentProto, "title").set;
const bodyOf = getter(documentProto, "body");
const activeOf = getter(documentProto, "activeElement");
const scrollerOf = getter(documentProto, "scrollingElement");

export const byId = onDocumentProto("getElementById");
export const query = onDocumentProto("querySelector");
export const queryAll = onDocumentProto("querySelectorAll");
export const createElement = onDocumentProto("createElement");
export const createElementNS = onDocumentProto("createElementNS");
export const createTextNode = onDocumentProto("createTextNode");
export const createFragment = onDocumentProto("createDocumentFragment");
export const createTreeWalker = onDocumentProto("createTreeWalker");
export const createRange = onDocumentProto("createRange");
export const adoptNode = onDocumentProto("adoptNode");
export const execCommand = onDocumentProto("execCommand");

// Lookups in another document (a page fetched anew), whose content may
// hide the same names.
export { queryIn, queryAllIn };
export const titleOf = (doc) => titleGet(doc);

export const pageBody = () => bodyOf(document);
export const activeElement = () => activeOf(document);
export const scrollingElement = () => scrollerOf(document);
export const pageTitle = () => titleGet(document);
export const setPageTitle = (title) => titleSet.call(document, title);
export const onDocument = (type, listener, options) => listen(document, type, listener, options);
export const onWindow = (type, listener, options) => listen(window, type, listener, options);

export const root = getter(documentProto, "documentElement")(document);
const implementation = getter(documentProto, "implementation")(document);
// A document of no window, for HTML fetched anew: its scripts never run and
// it fetches nothing.
export const createInertDocument = () => implementation.createHTMLDocument("");
export const pageHead = () => getter(documentProto, "head")(document);

// The nonce of this script, for the scripts it adds to the page: the
// page's content security policy admits no other.
const ownScript = getter(documentProto, "currentScript")(document);
export const scriptNonce = ownScript ? ownScript.nonce : "";
export const svgNamespace = "http://www.w3.org/2000/svg";

// The server's configuration of this page, kept up to date by live update:
// its stamp, its path and the stored theme.
const written = window.__TOLVA__;
export const config = written !== null && typeof written === "object" && !(written instanceof Node) ? written : {};

// The theme, open and pick endpoints refuse a request without the token the
// server gave this page, so that a document's own links, refreshes and
// prefetches cannot use them: fetches carry it as a header, navigations in
// the query.
const endpointToken = () => (typeof config.token === "string" ? config.token : "");
export const endpointHeaders = () => ({ "X-Tolva-Token": endpointToken() });
export const withEndpointToken = (path) =>
  `${path}${path.includes("?") ? "&" : "?"}token=${encodeURIComponent(endpointToken())}`;

export const article = query(".markdown-body");

// The page's own element of this id, never the document's: raw HTML in the
// article may carry any id, even one of the page's, and an element the page
// leaves out (the open button without a file dialog) must not be found
// there instead.
export function ownById(id) {
  const element = byId(id);
  return element && !article.contains(element) ? element : null;
}

// Shared flags of the page: while printing, the page keeps the light look
// whatever the choice on screen.
export const pageState = { printing: false };

// A tiny event hub for what a feature tells others without knowing them.
const listeners = new Map();

export function on(name, listener) {
  if (!listeners.has(name)) {
    listeners.set(name, []);
  }
  listeners.get(name).push(listener);
}

export function emit(name, detail) {
  for (const listener of listeners.get(name) || []) {
    listener(detail);
  }
}

// Plays an element's entrance animation for a user's action, and never
// when the page itself appears.
export function animateOnce(element) {
  element.classList.remove("is-entering");
  // Reading the width restarts the animation on a repeated action.
  void element.offsetWidth;
  element.classList.add("is-entering");
  element.addEventListener("animationend", () => element.classList.remove("is-entering"), { once: true });
}
