// tolva page script: theme, contents, math, diagrams, search, copy buttons,
// printing and live update, one feature a module, bundled into one script
// that gains the page no global names; the document's own scripts cannot
// run (the page's content security policy admits only nonce-carrying
// scripts).
//
// Every step over the document is linear in its size: one query or one tree
// walk per feature, layout read in one pass and never between writes, and
// search reading in slices that let the browser paint in between.
//
// The set-up order below matters where noted.

import { article, root } from "./page.js";
import { drawControlIcons } from "./icons.js";
import { setupTheme } from "./theme.js";
import { setupOpenFile } from "./open-file.js";
import { setupPrint } from "./print.js";
import { prefetchMath, setupMath } from "./math.js";
import { prefetchMermaid, prepareMermaid } from "./diagrams.js";
import { setupCodeCopy } from "./copy.js";
import { markLinksAndTasks, markPageKind } from "./content.js";
import { measurePartsOf, partArticle, setupParts } from "./parts.js";
import { setupToc } from "./contents.js";
import { setupContentsFilter } from "./contents-filter.js";
import { setupDrawer } from "./drawer.js";
import { setupHeadingLinks } from "./heading-links.js";
import { setupZoom } from "./zoom.js";
import { setupFilesPanel } from "./files-panel.js";
import { setupScrollAnchoring } from "./anchoring.js";
import { setupSearch } from "./search.js";
import { restoreState } from "./state.js";
import { noteSentContent, setupPolling } from "./live.js";
import { setupRemoteImages } from "./images.js";
import { setupFrontMatter } from "./front-matter.js";

// The steps that walk the whole article go in slices (tasks.js), so the
// page answers input and paints while it is set up; when all is done the
// page says so ("tolva-ready": a mark, and the attribute data-tolva-ready).
async function setup() {
  if ("scrollRestoration" in history) {
    // The page puts the reader back itself, once its content has settled.
    history.scrollRestoration = "manual";
  }
  drawControlIcons();
  setupTheme();
  setupOpenFile();
  setupPrint();
  // While the tab still has the server's title, which names the document.
  setupFilesPanel();
  // Before any step changes the content.
  await noteSentContent();
  // Before the parts are measured: a mark may lengthen a heading's line.
  setupHeadingLinks();
  // Before the article is laid out in parts: the boxes of held-back images
  // take their places.
  setupRemoteImages();
  // Parts next, once the browser has laid the article out as it came: the
  // changes below then cost the browser no layout in the parts out of
  // sight, until they come near. Those that change a block's height (math,
  // diagrams; not the copy buttons) have their parts measured again.
  setupParts();
  // The libraries the page needs come meanwhile.
  prefetchMath();
  prefetchMermaid();
  await partArticle();
  // Math before the contents, so contents links carry typeset heading text;
  // diagrams before copy buttons, so diagram blocks get no button.
  measurePartsOf(await setupMath());
  const diagrams = await prepareMermaid();
  await setupCodeCopy();
  // After the diagram hosts exist, which it marks.
  setupZoom();
  await markLinksAndTasks(article);
  // Its table comes once the parser has loaded.
  setupFrontMatter();
  markPageKind();
  // Listens for the contents being built, so before they are.
  setupContentsFilter();
  setupToc();
  setupDrawer();
  setupScrollAnchoring();
  setupSearch();
  // After the panels exist, whose state it puts back.
  restoreState();
  setupPolling();
  await diagrams.drawn;
  measurePartsOf(diagrams.hosts);
  root.dataset.tolvaReady = "";
  performance.mark("tolva-ready");
}

if (article) {
  setup();
}
