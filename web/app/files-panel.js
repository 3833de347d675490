// The files panel: the Markdown documents of the served folder as a tree,
// opened by its button beside the contents button or by the F key. A
// folder is read (its listing asked of the server) when it is opened, never
// the whole tree at once; the folders on the way to the document shown are
// opened by themselves, except those whose name starts with a dot and those
// of more than 2,000 entries, which wait until asked. The document shown is
// marked; a filter box narrows the names read so far. Choosing a document
// goes there as any link does, so back and forward work.

import { activeElement, byId, config, createElement, on, onDocument, pageBody, pageTitle } from "./page.js";
import { icon, setIcon } from "./icons.js";
import { swallowNextClick } from "./outside.js";
import { documentEntries, entryPath, listingAddress, parseListing, pathAddress } from "./folder-listing.js";
import { matchKey } from "./text-match.js";

const bigFolder = 2000;

const files = {
  panel: null,
  button: null,
  tree: null,
  filter: null,
  root: null,
  // The path of the document shown, and its folders from the top.
  current: "",
  way: [],
};

// A folder of the tree: its path, its entries once read, its item.
function folderNode(path, name) {
  return { path, name, entries: null, total: 0, reading: null, failed: false, item: null, list: null, open: false };
}

const isTyping = (target) =>
  target instanceof Element && (target.localName === "input" || target.localName === "textarea" || target.isContentEditable);

// The path of the document shown: the page's own, except for "/" (the
// document itself), whose file the server names in the page's title (read
// before a front matter's title may rename the tab).
function currentPath(serverTitle) {
  const path = typeof config.path === "string" && config.path !== "" ? config.path : "/";
  if (path !== "/") {
    return path;
  }
  return `/${serverTitle.replace(/ · tolva$/, "")}`;
}

function showAsCurrent(link, entry) {
  const current = entry.path === files.current;
  link.href = current && config.path === "/" ? "/" : pathAddress(entry.path);
  link.classList.toggle("is-current", current);
  if (current) {
    link.setAttribute("aria-current", "page");
  } else {
    link.removeAttribute("aria-current");
  }
}

// Another document came in place (the document of "/" switched): its entry
// is the one marked now.
function documentShown(serverTitle) {
  files.current = currentPath(serverTitle);
  files.way = files.current.split("/").slice(1, -1);
  const visit = (node) => {
    for (const entry of node.entries || []) {
      if (entry.entries !== undefined) {
        visit(entry);
      } else if (entry.item) {
        showAsCurrent(entry.item.firstElementChild, entry);
      }
    }
  };
  if (files.root) {
    visit(files.root);
  }
}

// ------------------------------------------------------------- reading

function readFolder(node) {
  if (node.entries || node.reading) {
    return node.reading || Promise.resolve();
  }
  node.failed = false;
  showState(node, "읽는 중…");
  node.reading = fetch(listingAddress(node.path), { cache: "no-store" })
    .then((response) => (response.ok ? response.text() : Promise.reject(new Error(`status ${response.status}`))))
    .then((html) => {
      const entries = parseListing(html);
      if (!entries) {
        throw new Error("not a listing");
      }
      node.total = entries.length;
      node.entries = documentEntries(entries).map((entry) =>
        entry.folder ? folderNode(entryPath(node.path, entry), entry.name) : { ...entry, path: entryPath(node.path, entry) }
      );
    })
    .catch(() => {
      node.failed = true;
    })
    .finally(() => {
      node.reading = null;
      showFolder(node);
    });
  return node.reading;
}

// --------------------------------------------------------------- drawing

function showState(node, text) {
  const list = node.list;
  if (!list) {
    return;
  }
  const note = createElement("li");
  note.className = "tolva-files-note";
  note.textContent = text;
  list.replaceChildren(note);
}

function documentItem(entry) {
  const item = createElement("li");
  const link = createElement("a");
  link.textContent = entry.name;
  link.title = entry.path;
  showAsCurrent(link, entry);
  item.appendChild(link);
  entry.item = item;
  return item;
}

function folderItem(node) {
  const item = createElement("li");
  item.className = "tolva-files-folder";
  const toggle = createElement("button");
  toggle.type = "button";
  toggle.setAttribute("aria-expanded", "false");
  toggle.append(icon("chevron"), node.name);
  toggle.addEventListener("click", () => toggleFolder(node));
  const list = createElement("ul");
  item.append(toggle, list);
  node.item = item;
  node.list = list;
  return item;
}

function showFolder(node) {
  if (!node.list) {
    return;
  }
  if (node.failed) {
    showState(node, "목록을 읽을 수 없습니다");
    return;
  }
  if (!node.entries) {
    return;
  }
  if (node.entries.length === 0) {
    showState(node, "문서가 없습니다");
  } else {
    node.list.replaceChildren(...node.entries.map((entry) => (entry.entries !== undefined ? folderItem(entry) : documentItem(entry))));
  }
  if (node.item) {
    const count = node.item.querySelector(":scope > button .tolva-files-count");
    if (node.total > bigFolder && !count) {
      const note = createElement("span");
      note.className = "tolva-files-count";
      note.textContent = ` (${node.total.toLocaleString("ko-KR")}개)`;
      node.item.firstElementChild.appendChild(note);
    }
  }
  applyFilter();
}

function setOpen(node, open) {
  node.open = open;
  if (node.item) {
    node.item.classList.toggle("is-open", open);
    node.item.firstElementChild.setAttribute("aria-expanded", String(open));
  }
}

function toggleFolder(node) {
  setOpen(node, !node.open);
  if (node.open) {
    readFolder(node);
  }
}

// Opens the folders on the way to the document shown, one listing at a
// time, stopping at a hidden or very large folder.
async function openWay() {
  let node = files.root;
  await readFolder(node);
  for (const name of files.way) {
    const next = node.entries && node.entries.find((entry) => entry.entries !== undefined && entry.name === name);
    if (!next || name.startsWith(".")) {
      return;
    }
    await readFolder(next);
    if (next.total > bigFolder) {
      return;
    }
    setOpen(next, true);
    node = next;
  }
}

// --------------------------------------------------------------- filter

// Shows the entries read so far whose names hold what is typed, and the
// folders on the way to them.
function applyFilter() {
  if (!files.filter) {
    return;
  }
  const needle = matchKey(files.filter.value.trim());
  files.panel.classList.toggle("is-filtered", needle !== "");
  const visit = (node) => {
    let any = false;
    for (const entry of node.entries || []) {
      const own = needle === "" || matchKey(entry.name).includes(needle);
      const inside = entry.entries !== undefined && entry.entries !== null ? visit(entry) : false;
      const shown = own || inside;
      if (entry.item) {
        entry.item.hidden = !shown;
        entry.item.classList.toggle("has-match", needle !== "" && inside);
      }
      any = any || shown;
    }
    return any;
  };
  const any = visit(files.root);
  files.tree.classList.toggle("is-empty", !any && needle !== "");
}

// ----------------------------------------------------------- open, close

const panelShown = () => files.panel !== null && !files.panel.hidden;

function buildPanel() {
  const panel = createElement("nav");
  panel.id = "tolva-files";
  panel.setAttribute("aria-label", "폴더의 문서");
  panel.hidden = true;
  const filter = createElement("input");
  filter.type = "search";
  filter.placeholder = "이름으로 찾기";
  filter.setAttribute("aria-label", "이름으로 찾기");
  filter.autocomplete = "off";
  filter.spellcheck = false;
  filter.addEventListener("input", applyFilter);
  filter.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.isComposing) {
      const first = [...files.tree.querySelectorAll("a")].find((link) => link.offsetParent !== null);
      if (first) {
        event.preventDefault();
        first.click();
      }
    }
  });
  const head = createElement("div");
  head.className = "tolva-files-head";
  head.appendChild(filter);
  const tree = createElement("ul");
  tree.className = "tolva-files-tree";
  panel.append(head, tree);
  pageBody().appendChild(panel);
  files.root = folderNode("/", "");
  files.root.list = tree;
  Object.assign(files, { panel, filter, tree });
}

function openPanel({ focusFilter }) {
  if (!files.panel) {
    buildPanel();
  }
  // One panel at the left at a time.
  pageBody().classList.remove("toc-open");
  files.panel.hidden = false;
  files.button.setAttribute("aria-expanded", "true");
  if (!files.root.entries && !files.root.reading) {
    openWay();
  }
  if (focusFilter) {
    files.filter.focus({ preventScroll: true });
  }
}

function closePanel({ focus }) {
  if (!panelShown()) {
    return;
  }
  files.panel.hidden = true;
  files.button.setAttribute("aria-expanded", "false");
  if (focus) {
    files.button.focus();
  }
}

function togglePanel({ focusFilter }) {
  if (panelShown()) {
    closePanel({ focus: files.panel.contains(activeElement()) });
  } else {
    openPanel({ focusFilter });
  }
}

export function setupFilesPanel() {
  const controls = byId("controls");
  const button = byId("files-toggle");
  // Not on the help page, which shows no folder.
  if (!controls || !button || config.stamp === "help") {
    return;
  }
  documentShown(pageTitle());
  on("content-shown", ({ title }) => documentShown(title));
  setIcon(button, "files");
  button.setAttribute("aria-label", "폴더의 문서");
  button.hidden = false;
  files.button = button;
  // A coarse pointer (a touch screen) would get its keyboard pushed up.
  const coarse = () => typeof window.matchMedia === "function" && window.matchMedia("(pointer: coarse)").matches;
  button.addEventListener("click", () => togglePanel({ focusFilter: !coarse() }));

  onDocument("keydown", (event) => {
    if (event.defaultPrevented) {
      return;
    }
    // The search panel lies above this one and takes Esc first.
    if (event.key === "Escape" && panelShown() && byId("search-panel")?.hidden !== false) {
      event.preventDefault();
      closePanel({ focus: true });
      return;
    }
    const plain = !event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey;
    // The key, not the letter: F whatever the keyboard's language.
    if (event.code === "KeyF" && plain && !isTyping(event.target) && !event.isComposing) {
      event.preventDefault();
      togglePanel({ focusFilter: true });
    }
  });
  onDocument(
    "pointerdown",
    (event) => {
      const target = event.target;
      if (!panelShown() || !(target instanceof Node) || files.panel.contains(target) || button.contains(target)) {
        return;
      }
      closePanel({ focus: files.panel.contains(activeElement()) });
      if (!controls.contains(target)) {
        swallowNextClick();
      }
    },
    true
  );
}
