// Front matter: the YAML block the server writes at the very start of a
// document (highlighted, in a "tolva-front-matter" block), shown as a
// table as the document's authors see it on the web: a header row of the
// top-level keys and one row of their values, a map as a table of its own,
// a list as a table of one row. A block that is not valid YAML holding a
// map stays as it is. A string "title" becomes the tab's title.

import { article, createElement, on, pageTitle, setPageTitle } from "./page.js";
import { loadScript } from "./load-script.js";

const blockSelector = ".tolva-front-matter";
const yamlScript = "/__tolva/assets/yaml.js";
// Deeper values are shown as their JSON text, not as ever deeper tables.
const deepest = 16;
// Resolves once the page's own front matter is shown as it will stay.
let pageFrontMatter = Promise.resolve();

// The parser, once its script has run; null without it. (An element of the
// article named like its global would otherwise stand in its place.)
function yamlParser() {
  const library = window.tolvaYaml;
  return library !== null && typeof library === "object" && typeof library.parseDocument === "function" ? library : null;
}

// The top-level map of `text`, or null when it is not valid YAML holding a
// map.
export function frontMatterValue(parser, text) {
  let value;
  try {
    const parsed = parser.parseDocument(text);
    if (parsed.errors.length > 0) {
      return null;
    }
    value = parsed.toJS();
  } catch {
    return null;
  }
  return value !== null && typeof value === "object" && !Array.isArray(value) && !(value instanceof Date) ? value : null;
}

// The text of a scalar as the table shows it.
export function scalarText(value) {
  if (value === null || value === undefined) {
    return "";
  }
  if (value instanceof Date) {
    return Number.isNaN(value.getTime()) ? String(value) : value.toISOString();
  }
  return String(value);
}

// The title the front matter gives the tab, or "" for none.
export function frontMatterTitle(value) {
  return typeof value.title === "string" ? value.title.trim() : "";
}

function cellOf(tag, value, depth) {
  const cell = createElement(tag);
  cell.appendChild(valueElement(value, depth));
  return cell;
}

function valueElement(value, depth) {
  if (value !== null && typeof value === "object" && !(value instanceof Date)) {
    if (depth >= deepest) {
      const text = createElement("div");
      text.textContent = JSON.stringify(value);
      return text;
    }
    return Array.isArray(value) ? listTable(value, depth + 1) : mapTable(value, depth + 1);
  }
  const text = createElement("div");
  text.textContent = scalarText(value);
  return text;
}

function mapTable(map, depth) {
  const table = createElement("table");
  const head = createElement("thead");
  const keys = createElement("tr");
  const body = createElement("tbody");
  const values = createElement("tr");
  for (const [key, value] of Object.entries(map)) {
    const th = createElement("th");
    th.textContent = key;
    keys.appendChild(th);
    values.appendChild(cellOf("td", value, depth));
  }
  head.appendChild(keys);
  body.appendChild(values);
  table.append(head, body);
  return table;
}

function listTable(list, depth) {
  const table = createElement("table");
  const body = createElement("tbody");
  const row = createElement("tr");
  for (const item of list) {
    row.appendChild(cellOf("td", item, depth));
  }
  body.appendChild(row);
  table.appendChild(body);
  return table;
}

// The front-matter block of `within`, if any, as a table once the parser
// has loaded; resolves when done.
export async function prepareFrontMatter(within) {
  const block = within.querySelector(blockSelector);
  const code = block ? block.querySelector("pre code, pre") : null;
  if (!code || block.dataset.shown) {
    return;
  }
  if (!yamlParser()) {
    await loadScript(yamlScript);
  }
  const parser = yamlParser();
  const value = parser ? frontMatterValue(parser, code.textContent) : null;
  // What the block shows from now on: a table, or its code.
  block.dataset.shown = value === null ? "code" : "table";
  if (value === null) {
    return;
  }
  block.replaceChildren(mapTable(value, 0));
  const title = frontMatterTitle(value);
  if (title !== "") {
    block.dataset.title = title;
  }
}

// The tab's title: the front matter's, else the server's.
function showTitle(serverTitle) {
  const block = article.querySelector(`${blockSelector}[data-title]`);
  const title = block ? `${block.dataset.title} · tolva` : serverTitle;
  if (title !== pageTitle()) {
    setPageTitle(title);
  }
}

export function setupFrontMatter() {
  const serverTitle = pageTitle();
  pageFrontMatter = prepareFrontMatter(article).then(() => showTitle(serverTitle));
  // Live update has shown new content, and the server's title with it.
  on("content-shown", ({ title }) => showTitle(title));
}

export const frontMatterSettled = () => pageFrontMatter;
