// The folder listings the server answers, read as entries: its own plain
// form, one link a line inside <pre>, a folder's name ending in "/".

const listingLine = /^<a href="[^"]*">([^<]*)<\/a>$/;
const markdownName = /\.(?:md|mkd|mdown|markdown)$/i;
const entities = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&#39;": "'", "&#x27;": "'" };

const unescapeHtml = (text) => text.replace(/&(?:amp|lt|gt|quot|#39|#x27);/g, (entity) => entities[entity]);

export const isMarkdownName = (name) => markdownName.test(name);

// The entries of a listing, as { name, folder }, or null when the answer is
// not a listing (a folder with an index.html answers that page instead).
export function parseListing(html) {
  const start = html.indexOf("<pre>\n");
  const end = html.lastIndexOf("</pre>");
  if (start < 0 || end < start) {
    return null;
  }
  const entries = [];
  for (const line of html.slice(start + 6, end).split("\n")) {
    if (line === "") {
      continue;
    }
    const found = listingLine.exec(line);
    if (!found) {
      return null;
    }
    const name = unescapeHtml(found[1]);
    const folder = name.endsWith("/");
    entries.push({ name: folder ? name.slice(0, -1) : name, folder });
  }
  return entries;
}

// Folders first, then documents, each in the order Korean readers expect
// (numbers by their value: "2" before "10").
const collator = new Intl.Collator("ko", { numeric: true });

export function documentEntries(entries) {
  return entries
    .filter((entry) => entry.name !== "" && (entry.folder || isMarkdownName(entry.name)))
    .sort((a, b) => (a.folder === b.folder ? collator.compare(a.name, b.name) : a.folder ? -1 : 1));
}

// The address of an entry of the folder at `folderPath` ("/" or "/a/b/").
export function entryPath(folderPath, entry) {
  return `${folderPath}${entry.name}${entry.folder ? "/" : ""}`;
}

export const pathAddress = (path) => path.split("/").map(encodeURIComponent).join("/");

// Where the listing of a folder is asked for: the served folder's own
// listing has an address of its own, since "/" is the document.
export const listingAddress = (folderPath) => (folderPath === "/" ? "/?list" : pathAddress(folderPath));
