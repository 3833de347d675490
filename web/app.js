// tolva page script: theme, contents, math, diagrams, search, copy buttons,
// printing and live update. Everything lives inside this one function so
// that the page gains no global names; the document's own scripts cannot run
// (the page's content security policy admits only nonce-carrying scripts).
//
// Every step over the document is linear in its size: one query or one tree
// walk per feature, layout read in one pass and never between writes, and
// search reading in slices that let the browser paint in between. Live
// update fetches the page anew and replaces the article in place, once its
// math and diagrams are ready, keeping the block that was at the top of the
// window where it was.
(() => {
  "use strict";

  const config = window.__TOLVA__ || {};
  const article = document.querySelector(".markdown-body");
  if (!article) {
    return;
  }
  let theme = config.theme || "auto";
  const darkQuery = typeof window.matchMedia === "function" ? window.matchMedia("(prefers-color-scheme: dark)") : null;
  let mermaidRun = 0;

  const root = document.documentElement;
  const svgNamespace = "http://www.w3.org/2000/svg";
  const stateKey = `tolva:${config.path || "/"}`;

  // ----------------------------------------------------------------- icons
  // Drawn in 24-unit boxes with the text colour, so that they need no font.

  const iconShapes = {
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
  };
  const iconCache = new Map();

  function icon(name) {
    let svg = iconCache.get(name);
    if (!svg) {
      svg = document.createElementNS(svgNamespace, "svg");
      svg.setAttribute("viewBox", "0 0 24 24");
      svg.setAttribute("class", "tolva-icon");
      svg.setAttribute("aria-hidden", "true");
      svg.setAttribute("focusable", "false");
      svg.dataset.icon = name;
      for (const shape of iconShapes[name]) {
        const path = document.createElementNS(svgNamespace, "path");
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

  function setIcon(button, name) {
    button.replaceChildren(icon(name));
    button.dataset.icon = name;
  }

  function drawControlIcons() {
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
      const button = document.getElementById(id);
      if (button) {
        setIcon(button, name);
        button.setAttribute("aria-label", button.title);
      }
    }
  }

  // ------------------------------------------------------------------ notes
  // A short message under the buttons that goes away by itself.

  let noteTimer = null;

  function showNote(text) {
    let note = document.getElementById("tolva-note");
    if (!note) {
      note = document.createElement("div");
      note.id = "tolva-note";
      note.setAttribute("role", "status");
      document.body.appendChild(note);
    }
    note.textContent = text;
    note.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => {
      note.hidden = true;
    }, 6000);
  }

  // ----------------------------------------------------------------- theme

  const themeLooks = {
    light: { light: "all", dark: "not all", icon: "light", label: "라이트", scheme: "light" },
    dark: { light: "not all", dark: "all", icon: "dark", label: "다크", scheme: "dark" },
    auto: {
      light: "(prefers-color-scheme: light)",
      dark: "(prefers-color-scheme: dark)",
      icon: "auto",
      label: "자동",
      scheme: "light dark",
    },
  };

  const themeLook = (choice) => (choice === "light" || choice === "dark" ? themeLooks[choice] : themeLooks.auto);

  function resolvedTheme() {
    if (theme === "dark" || theme === "light") {
      return theme;
    }
    return darkQuery && darkQuery.matches ? "dark" : "light";
  }

  // While printing, the page keeps the light look whatever the choice.
  let printing = false;

  function applyTheme(t) {
    const look = themeLook(t);
    const button = document.getElementById("theme-toggle");
    if (!printing) {
      document.getElementById("css-light").setAttribute("media", look.light);
      document.getElementById("css-dark").setAttribute("media", look.dark);
      // The frame's system colours (Canvas, CanvasText) follow the choice,
      // not only the system's preference.
      root.style.colorScheme = look.scheme;
    }
    if (button) {
      setIcon(button, look.icon);
      button.title = `테마: ${look.label}`;
      button.setAttribute("aria-label", button.title);
    }
    root.dataset.tolvaTheme = resolvedTheme();
  }

  function setupTheme() {
    const cycle = ["auto", "light", "dark"];
    const button = document.getElementById("theme-toggle");
    if (button) {
      button.addEventListener("click", () => {
        // indexOf gives -1 for an unknown choice, which advances to "auto".
        theme = cycle[(cycle.indexOf(theme) + 1) % cycle.length];
        applyTheme(theme);
        fetch(`/__tolva/theme?set=${encodeURIComponent(theme)}`, { method: "POST" }).catch(() => {});
        renderMermaidDiagrams();
      });
    }
    if (darkQuery) {
      const onSchemeChange = () => {
        if (theme !== "light" && theme !== "dark") {
          applyTheme(theme);
          renderMermaidDiagrams();
        }
      };
      if (typeof darkQuery.addEventListener === "function") {
        darkQuery.addEventListener("change", onSchemeChange);
      } else if (typeof darkQuery.addListener === "function") {
        darkQuery.addListener(onSchemeChange);
      }
    }
    applyTheme(theme);
  }

  // ------------------------------------------------------------------ math

  const mathSkippedTags = new Set(["script", "noscript", "style", "textarea", "pre", "code", "option"]);
  const mathSkippedClasses = ["katex", "tolva-math", "tolva-mermaid"];
  const mathOptions = {
    delimiters: [
      { left: "$$", right: "$$", display: true },
      { left: "\\[", right: "\\]", display: true },
      { left: "\\(", right: "\\)", display: false },
    ],
    throwOnError: false,
    ignoredTags: [...mathSkippedTags],
    ignoredClasses: mathSkippedClasses,
  };

  function setupMath() {
    typesetMath(article);
  }

  function typesetMath(within) {
    renderProtectedMath(within);
    if (typeof window.renderMathInElement !== "function") {
      return;
    }
    // The automatic renderer walks whatever it is given; hand it only the
    // elements whose own text may hold a delimiter, not the whole article.
    for (const parent of protectInlineDollarMath(within)) {
      window.renderMathInElement(parent, { ...mathOptions, ignoredTags: mathOptions.ignoredTags.slice() });
    }
  }

  // Typesets the spans in which the server hands over each formula's TeX.
  function renderProtectedMath(within) {
    if (typeof window.katex === "undefined") {
      return;
    }
    for (const span of within.querySelectorAll(".tolva-math")) {
      if (span.getAttribute("data-rendered") === "true") {
        continue;
      }
      const tex = span.textContent;
      const display = span.getAttribute("data-display") === "true";
      try {
        window.katex.render(tex, span, { displayMode: display, throwOnError: false });
        span.setAttribute("data-rendered", "true");
      } catch (error) {
        span.classList.add("is-error");
        span.title = error && error.message ? error.message : String(error);
      }
    }
  }

  // A walker over the text nodes of `within`, skipping whole subtrees that
  // `skipped(element)` refuses.
  function textWalker(within, skipped) {
    return document.createTreeWalker(within, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
      acceptNode: (node) => {
        if (node.nodeType === Node.TEXT_NODE) {
          return NodeFilter.FILTER_ACCEPT;
        }
        return skipped(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
      },
    });
  }

  const mathSkippedSelector = [...mathSkippedTags, ...mathSkippedClasses.map((name) => `.${name}`)].join(",");

  // Rewrites "$tex$" left as plain text (raw HTML, escaped Markdown) into
  // "\(tex\)", which the automatic renderer knows; a lone "$" is not among
  // its delimiters because prices would then turn into formulas. Gives the
  // outermost elements whose text holds a "$" or a backslash, where the
  // automatic renderer has work to do.
  //
  // The walk has no filter, which the browser would call for every element
  // of the article: only the few text nodes that hold either character are
  // looked at further, and left alone inside code, math or a diagram.
  function protectInlineDollarMath(within) {
    const walker = document.createTreeWalker(within, NodeFilter.SHOW_TEXT);
    const candidates = [];
    const parents = new Set();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.data;
      const dollar = text.indexOf("$") >= 0;
      if (!dollar && text.indexOf("\\") < 0) {
        continue;
      }
      const skipped = node.parentElement.closest(mathSkippedSelector);
      if (skipped && skipped !== within && within.contains(skipped)) {
        continue;
      }
      parents.add(node.parentNode);
      if (dollar) {
        candidates.push(node);
      }
    }
    for (const textNode of candidates) {
      wrapDollarMath(textNode);
    }
    return [...parents].filter((parent) => {
      for (let up = parent.parentNode; up && up !== within; up = up.parentNode) {
        if (parents.has(up)) {
          return false;
        }
      }
      return true;
    });
  }

  function wrapDollarMath(textNode) {
    const t = textNode.data;
    const parts = [];
    let p = 0;
    let i = 0;
    while (i < t.length) {
      if (!isSingleDollar(t, i)) {
        i++;
        continue;
      }
      let j = -1;
      for (let k = i + 1; k < t.length && t[k] !== "\n"; k++) {
        if (isSingleDollar(t, k)) {
          j = k;
          break;
        }
      }
      if (j < 0) {
        i++;
        continue;
      }
      const source = t.slice(i + 1, j);
      if (looksLikeInlineMath(source)) {
        if (i > p) {
          parts.push(t.slice(p, i));
        }
        parts.push(`\\(${source}\\)`);
        p = j + 1;
      }
      // A rejected pair's closing dollar never opens another formula.
      i = j + 1;
    }
    if (parts.length === 0) {
      return;
    }
    if (p < t.length) {
      parts.push(t.slice(p));
    }
    const replacement = document.createDocumentFragment();
    for (const part of parts) {
      replacement.appendChild(document.createTextNode(part));
    }
    textNode.parentNode.replaceChild(replacement, textNode);
  }

  const isSingleDollar = (t, i) =>
    t[i] === "$" && (i === 0 || t[i - 1] !== "$") && (i + 1 >= t.length || t[i + 1] !== "$") && !isEscaped(t, i);

  function isEscaped(t, i) {
    let run = 0;
    for (let k = i - 1; k >= 0 && t[k] === "\\"; k--) {
      run++;
    }
    return run % 2 === 1;
  }

  // The same content test as the server's: some math character, or a lone
  // letter with optional digits (x, a1), so "$5 and $10" stays prose.
  const mathCharacters = /[\\_^{}=+\-*/<>\u2211\u222B\u221A\u221E\u2248\u2260\u2264\u2265]/;
  const letterWithDigits = /^[A-Za-z][0-9]*$/;

  function looksLikeInlineMath(source) {
    const s = source.trim();
    return s !== "" && (mathCharacters.test(s) || letterWithDigits.test(s));
  }

  // -------------------------------------------------------------- diagrams
  // The library draws one diagram at a time in a hidden, size-contained
  // stage outside the article, so that measuring its text lays out only the
  // stage and a failed drawing leaves nothing behind in the page.

  const diagramSource = new WeakMap();
  const diagramRun = new WeakMap();
  const diagramDrawings = new WeakMap();
  let diagramQueue = Promise.resolve();
  let stage = null;

  const isMermaidCode = (code) =>
    code.classList.contains("language-mermaid") ||
    code.classList.contains("lang-mermaid") ||
    code.getAttribute("data-lang") === "mermaid";

  function prepareMermaid() {
    if (!makeDiagramHosts(article)) {
      return;
    }
    // Drawing measures text, for which the page must be laid out: the first
    // drawings wait until the first frame has laid it out, rather than ask
    // for that layout themselves while the page is still being set up.
    for (const host of article.querySelectorAll(".tolva-mermaid")) {
      host.classList.add("is-rendering");
    }
    diagramQueue = new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))).then(() => {
      renderMermaidDiagrams();
    });
  }

  // Puts a diagram host in the place of every Mermaid code block; false
  // without the library, whose absence leaves the blocks as code.
  function makeDiagramHosts(within) {
    if (typeof window.mermaid === "undefined") {
      return false;
    }
    for (const code of within.querySelectorAll("pre > code")) {
      if (!isMermaidCode(code)) {
        continue;
      }
      const host = document.createElement("div");
      host.className = "tolva-mermaid";
      host.dataset.source = code.textContent;
      const pre = code.parentNode;
      pre.parentNode.replaceChild(host, pre);
    }
    return true;
  }

  function drawingStage() {
    if (!stage || !stage.isConnected) {
      stage = document.createElement("div");
      stage.id = "tolva-stage";
      stage.setAttribute("aria-hidden", "true");
      document.body.appendChild(stage);
    }
    return stage;
  }

  // Draws one diagram after the ones asked for before it, each with its own
  // settings, so that drawings in two themes never mix.
  function drawDiagram(id, source, look) {
    const drawing = diagramQueue.then(async () => {
      window.mermaid.initialize({
        startOnLoad: false,
        securityLevel: "strict",
        theme: look,
        suppressErrorRendering: true,
      });
      const place = drawingStage();
      try {
        return await window.mermaid.render(id, source, place);
      } finally {
        place.replaceChildren();
        for (const leftover of [id, `d${id}`, `i${id}`]) {
          const element = document.getElementById(leftover);
          if (element && !article.contains(element)) {
            element.remove();
          }
        }
      }
    });
    diagramQueue = drawing.catch(() => {});
    return drawing;
  }

  function svgElement(markup) {
    const holder = document.createElement("div");
    holder.innerHTML = markup;
    return holder.firstElementChild;
  }

  // Draws every host of `within` (the article unless given) in the current
  // theme; resolves when all have their drawing or error. In the dark theme
  // a light drawing is made afterwards too, for printing.
  function renderMermaidDiagrams(within = article) {
    if (typeof window.mermaid === "undefined") {
      return Promise.resolve();
    }
    const hosts = within.querySelectorAll(".tolva-mermaid");
    if (hosts.length === 0) {
      return Promise.resolve();
    }
    mermaidRun++;
    const run = mermaidRun;
    const look = resolvedTheme() === "dark" ? "dark" : "default";
    const drawn = [...hosts].map((host, index) => {
      if (!host.dataset.source && !diagramSource.has(host)) {
        // Redraws start from the text the host first held, never from an
        // earlier drawing.
        diagramSource.set(host, host.textContent);
      }
      const source = host.dataset.source || diagramSource.get(host);
      diagramRun.set(host, run);
      host.classList.remove("is-error");
      host.classList.add("is-rendering");
      return drawDiagram(`tolva-mermaid-${run}-${index}`, source, look).then(
        (result) => {
          if (diagramRun.get(host) !== run) {
            return null;
          }
          const svg = svgElement(result.svg);
          host.replaceChildren(...(svg ? [svg] : []));
          host.classList.remove("is-rendering");
          diagramDrawings.set(host, { look, svg, light: look === "default" ? svg : null });
          if (typeof result.bindFunctions === "function") {
            result.bindFunctions(host);
          }
          return { host, source, index };
        },
        (error) => {
          if (diagramRun.get(host) !== run) {
            return null;
          }
          const pre = document.createElement("pre");
          const code = document.createElement("code");
          code.textContent = error && error.message ? error.message : String(error);
          pre.appendChild(code);
          host.replaceChildren(pre);
          host.classList.remove("is-rendering");
          host.classList.add("is-error");
          diagramDrawings.delete(host);
          return null;
        }
      );
    });
    return Promise.all(drawn).then((results) => {
      if (look === "dark") {
        drawForPrinting(results.filter(Boolean), run);
      }
    });
  }

  function drawForPrinting(drawnHosts, run) {
    for (const { host, source, index } of drawnHosts) {
      drawDiagram(`tolva-mermaid-${run}-${index}-print`, source, "default").then(
        (result) => {
          const drawing = diagramDrawings.get(host);
          if (diagramRun.get(host) === run && drawing) {
            drawing.light = svgElement(result.svg);
            if (printing) {
              showDrawing(host, drawing.light);
            }
          }
        },
        () => {}
      );
    }
  }

  function showDrawing(host, svg) {
    if (svg && host.firstElementChild !== svg) {
      host.replaceChildren(svg);
    }
  }

  // ------------------------------------------------------------- code copy

  function copyText(text) {
    if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
      return navigator.clipboard.writeText(text);
    }
    return new Promise((resolve, reject) => {
      const area = document.createElement("textarea");
      area.value = text;
      area.style.position = "fixed";
      area.style.left = "-9999px";
      document.body.appendChild(area);
      try {
        area.focus();
        area.select();
        if (document.execCommand("copy")) {
          resolve();
        } else {
          reject(new Error("copy failed"));
        }
      } catch (error) {
        reject(error);
      } finally {
        area.remove();
      }
    });
  }

  function setupCodeCopy() {
    addCopyButtons(article);
    // One listener for every button, present and future.
    document.addEventListener("click", (event) => {
      const button = event.target instanceof Element ? event.target.closest(".tolva-copy") : null;
      if (!button || !article.contains(button)) {
        return;
      }
      copyText(codeText(button.parentNode)).then(
        () => showCopyResult(button, "check"),
        () => showCopyResult(button, "failed")
      );
    });
  }

  // Wraps every code block of `within` with a copy button at its top right.
  // A block with a line-number column is one block: the wrapper takes its
  // table, and the column's own `pre` gets no button.
  function addCopyButtons(within) {
    const button = document.createElement("button");
    button.className = "tolva-copy";
    button.type = "button";
    button.title = "코드 복사";
    button.setAttribute("aria-label", "코드 복사");
    setIcon(button, "copy");
    for (const pre of within.querySelectorAll("pre")) {
      if (pre.closest(".tolva-mermaid")) {
        continue;
      }
      let block = pre;
      const table = pre.closest("table.lntable");
      if (table) {
        if (!pre.querySelector("code")) {
          continue;
        }
        const outer = table.parentNode;
        block = outer && outer.classList && outer.classList.contains("hilite") ? outer : table;
      }
      const parent = block.parentNode;
      if (!parent || (parent.classList && parent.classList.contains("tolva-code"))) {
        continue;
      }
      const wrapper = document.createElement("div");
      wrapper.className = table ? "tolva-code is-numbered" : "tolva-code";
      parent.replaceChild(wrapper, block);
      wrapper.append(block, button.cloneNode(true));
    }
  }

  // The code of a wrapped block as text, without its line numbers.
  function codeText(wrapper) {
    const pres = wrapper.querySelectorAll("pre");
    let pre = pres[0];
    for (const candidate of pres) {
      if (candidate.querySelector("code")) {
        pre = candidate;
        break;
      }
    }
    if (!pre) {
      return "";
    }
    const walker = textWalker(pre, (element) => element.classList.contains("ln") || element.classList.contains("lnt"));
    let text = "";
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      text += node.data;
    }
    return text;
  }

  function showCopyResult(button, sign) {
    setIcon(button, sign);
    setTimeout(() => setIcon(button, "copy"), 900);
  }

  // ------------------------------------------------------ content clean-up

  // Links to other sites open in a new tab; task-list items get the classes
  // that the document sheet styles (no bullet beside the checkbox).
  function markLinksAndTasks(within) {
    for (const link of within.querySelectorAll("a[href]")) {
      if ((link.protocol === "http:" || link.protocol === "https:") && link.origin !== location.origin) {
        link.target = "_blank";
        link.rel = "noopener";
      }
    }
    for (const box of within.querySelectorAll("li > input[type=checkbox]:first-child")) {
      box.classList.add("task-list-item-checkbox");
      box.parentNode.classList.add("task-list-item");
      box.parentNode.parentNode.classList.add("contains-task-list");
    }
  }

  // Everything the page adds to an article's content, on the page's own
  // article at set-up and on a new article before it is shown.
  function prepareContent(within) {
    typesetMath(within);
    makeDiagramHosts(within);
    addCopyButtons(within);
    markLinksAndTasks(within);
  }

  // The error page of a missing or unreadable file, and an empty document,
  // stand in for the content until it can be read again.
  const isPlaceholderStamp = (stamp) => stamp === "gone" || (typeof stamp === "string" && stamp.startsWith("retry-"));

  function isEmptyArticle() {
    return articleBlocks().length === 0 && article.textContent.trim() === "";
  }

  const showsPlaceholder = () => isPlaceholderStamp(config.stamp) || isEmptyArticle();

  function markPageKind() {
    article.classList.toggle("is-empty", isEmptyArticle());
    let notice = document.getElementById("tolva-notice");
    if (isPlaceholderStamp(config.stamp)) {
      if (!notice) {
        notice = document.createElement("p");
        notice.id = "tolva-notice";
        notice.setAttribute("role", "status");
        notice.textContent = "파일을 다시 읽을 수 있게 되면 이 페이지가 저절로 문서를 다시 보여 줍니다.";
        article.parentNode.insertBefore(notice, article);
      }
    } else if (notice) {
      notice.remove();
    }
  }

  // -------------------------------------------------------------- contents
  // The active entry is found by binary search in the headings' page
  // offsets, read in one pass and read again only after the article changed
  // size (images, diagrams, fonts, window width).

  const activeLine = 90;
  const toc = {
    nav: null,
    button: null,
    links: [],
    headings: [],
    // Page offsets of the headings and panel offsets of the entries, read
    // in one pass when missing.
    offsets: null,
    entries: null,
    // The active entry's highlight: one element moved by a transform, so
    // that following the reader never repaints the page.
    marker: null,
    active: -1,
    scheduled: false,
    // The timer that waits for the scrolling to pause (see scheduleActive).
    settle: 0,
  };

  const narrowWindow = () => typeof window.matchMedia === "function" && window.matchMedia("(max-width: 1260px)").matches;

  function setupToc() {
    toc.nav = document.getElementById("toc");
    toc.button = document.getElementById("toc-toggle");
    if (!toc.nav || !toc.button) {
      return;
    }
    toc.button.addEventListener("click", () => {
      const opening = narrowWindow() ? !document.body.classList.contains("toc-open") : document.body.classList.contains("toc-collapsed");
      document.body.classList.toggle(narrowWindow() ? "toc-open" : "toc-collapsed");
      if (opening) {
        animateOnce(toc.nav);
        revealActiveEntry();
      }
      saveState();
    });
    // On a narrow window the panel is a drawer: choosing an entry closes it.
    toc.nav.addEventListener("click", (event) => {
      if (event.target instanceof Element && event.target.closest("a") && narrowWindow()) {
        document.body.classList.remove("toc-open");
        saveState();
      }
    });
    window.addEventListener("scroll", scheduleActive, { passive: true });
    window.addEventListener("resize", () => {
      toc.entries = null;
      scheduleActive();
    });
    if (typeof ResizeObserver === "function") {
      new ResizeObserver(() => {
        toc.offsets = null;
        scheduleActive();
      }).observe(article);
    }
    buildToc();
  }

  function buildToc() {
    if (!toc.nav) {
      return;
    }
    const list = document.createElement("ol");
    toc.links = [];
    toc.headings = [];
    for (const heading of article.querySelectorAll("h1, h2, h3, h4")) {
      const text = heading.textContent.trim();
      if (!heading.id || !text) {
        continue;
      }
      const item = document.createElement("li");
      item.className = `toc-level-${heading.localName.charAt(1)}`;
      const link = document.createElement("a");
      link.href = `#${encodeURIComponent(heading.id)}`;
      link.textContent = text;
      item.appendChild(link);
      list.appendChild(item);
      toc.links.push(link);
      toc.headings.push(heading);
    }
    toc.offsets = null;
    toc.entries = null;
    toc.active = -1;
    const any = toc.links.length > 0;
    toc.marker = document.createElement("div");
    toc.marker.className = "tolva-toc-marker";
    toc.marker.setAttribute("aria-hidden", "true");
    toc.nav.replaceChildren(...(any ? [toc.marker, list] : []));
    toc.nav.hidden = !any;
    toc.button.hidden = !any;
    document.body.classList.toggle("has-toc", any);
    scheduleActive();
  }

  // While search hits are drawn, any change of style in the page has the
  // browser place them again and repaint the whole article, however small
  // and wherever the change: then the active entry follows the reader once
  // the scrolling pauses, not at every heading passed.
  const settleMilliseconds = 200;

  function scheduleActive() {
    if (toc.links.length === 0) {
      return;
    }
    if (hitsDrawn()) {
      clearTimeout(toc.settle);
      toc.settle = setTimeout(() => {
        toc.settle = 0;
        scheduleActiveNow();
      }, settleMilliseconds);
      return;
    }
    scheduleActiveNow();
  }

  function scheduleActiveNow() {
    if (toc.scheduled || toc.links.length === 0) {
      return;
    }
    toc.scheduled = true;
    requestAnimationFrame(() => {
      if (toc.offsets) {
        toc.scheduled = false;
        updateActive();
        return;
      }
      // The headings' places are read after this frame has laid the page
      // out, rather than asking for that layout before the frame.
      setTimeout(() => {
        toc.scheduled = false;
        updateActive();
      }, 0);
    });
  }

  function headingOffsets() {
    const offsets = new Array(toc.headings.length);
    const scrolled = window.scrollY;
    const parted = articleParts().length > 0;
    const partTops = new Map();
    let previous = -Infinity;
    toc.headings.forEach((heading, i) => {
      let top;
      const part = parted ? partOf(heading) : null;
      if (part && !drawnParts.has(part) && !part.classList.contains("is-measuring")) {
        // In a part out of sight: where it stood in its part when last laid
        // out, if it was.
        let partTop = partTops.get(part);
        if (partTop === undefined) {
          partTop = part.getBoundingClientRect().top + scrolled;
          partTops.set(part, partTop);
        }
        const place = headingPlaces.get(heading);
        top = place === undefined ? previous : partTop + place;
      } else {
        // A heading that is not laid out (inside a closed <details>) keeps
        // the offset of the one before it, so the list stays sorted.
        const box = heading.getBoundingClientRect();
        top = box.width === 0 && box.height === 0 ? previous : box.top + scrolled;
        if (part) {
          if (top === previous) {
            headingPlaces.delete(heading);
          } else {
            headingPlaces.set(heading, box.top - part.getBoundingClientRect().top);
          }
        }
      }
      previous = Math.max(previous, top);
      offsets[i] = previous;
    });
    return offsets;
  }

  function partOf(element) {
    const block = topLevelBlock(element);
    return block && isPart(block.parentNode) ? block.parentNode : null;
  }

  function updateActive() {
    if (toc.links.length === 0) {
      return;
    }
    // The entries' places in the panel stay: they do not follow the
    // article's size, and reading them all again costs a long frame.
    if (!toc.offsets) {
      toc.offsets = headingOffsets();
    }
    const scrolled = window.scrollY;
    const line = scrolled + activeLine;
    // The last heading at or above the line; the first while none is.
    let low = 0;
    let high = toc.offsets.length - 1;
    let found = 0;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (toc.offsets[middle] <= line) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    // At the end of the page the last heading is the one being read, even
    // when it cannot reach the line.
    const scroller = document.scrollingElement || root;
    if (scrolled > 0 && scrolled + window.innerHeight >= scroller.scrollHeight - 2) {
      found = toc.links.length - 1;
    }
    if (found === toc.active) {
      return;
    }
    if (toc.active >= 0 && toc.links[toc.active]) {
      toc.links[toc.active].classList.remove("is-active");
      toc.links[toc.active].removeAttribute("aria-current");
    }
    toc.active = found;
    toc.links[found].classList.add("is-active");
    toc.links[found].setAttribute("aria-current", "location");
    revealActiveEntry();
  }

  // Keeps the active entry inside the panel's visible part. The entries'
  // places are read once (while the panel shows), so that following the
  // reader costs no layout.
  function revealActiveEntry() {
    if (!toc.links[toc.active] || toc.nav.hidden) {
      return;
    }
    if (!toc.entries || toc.entries.height === 0) {
      const height = toc.nav.clientHeight;
      toc.entries = { height, tops: toc.links.map((link) => link.offsetTop), sizes: toc.links.map((link) => link.offsetHeight) };
    }
    const { height } = toc.entries;
    if (height === 0) {
      return;
    }
    const top = toc.entries.tops[toc.active];
    const size = toc.entries.sizes[toc.active];
    const bottom = top + size;
    toc.marker.style.transform = `translateY(${top}px)`;
    if (toc.marker.style.height !== `${size}px`) {
      toc.marker.style.height = `${size}px`;
    }
    const view = toc.nav.scrollTop;
    const margin = Math.min(48, height / 4);
    if (top < view + margin) {
      toc.nav.scrollTop = Math.max(0, top - margin);
    } else if (bottom > view + height - margin) {
      toc.nav.scrollTop = bottom - height + margin;
    }
  }

  // Plays an element's entrance animation for a user's action, and never
  // when the page itself appears.
  function animateOnce(element) {
    element.classList.remove("is-entering");
    // Reading the width restarts the animation on a repeated action.
    void element.offsetWidth;
    element.classList.add("is-entering");
    element.addEventListener("animationend", () => element.classList.remove("is-entering"), { once: true });
  }

  // --------------------------------------------------------- long articles
  // The browser keeps the text in view when something above it changes size
  // (scroll anchoring), but finds its anchor by walking the article's blocks
  // from the start, at every layout after a scroll: on an article of many
  // thousand blocks that walk costs more than the layout itself. Such an
  // article turns it off (class "is-long") and is anchored here instead: the
  // first block below the window's top edge, found by binary search after
  // each scroll, is put back where it was whenever the article changes size.

  // The article's top-level blocks as an array, made again once they
  // changed; the blocks of a part (see below) count as the article's own.
  // The binary searches below jump about the blocks, and the browser's live
  // list of an element's children reaches an index by walking from the last
  // one it gave: on a long article each jump would walk thousands of
  // blocks. The observer's pending records tell at once (not only in its
  // later callback) that the blocks have changed.
  let blockList = null;
  // The article's parts, and the index of each one's first block.
  let partList = [];
  let partFirsts = [];
  const blockWatch =
    typeof MutationObserver === "function"
      ? new MutationObserver(() => {
          blockList = null;
        })
      : null;
  if (blockWatch) {
    blockWatch.observe(article, { childList: true });
  }

  function articleBlocks() {
    if (blockWatch && blockWatch.takeRecords().length > 0) {
      blockList = null;
    }
    if (!blockList || !blockWatch) {
      const blocks = [];
      partList = [];
      partFirsts = [];
      for (const child of article.children) {
        if (child.classList.contains(partClass)) {
          partList.push(child);
          partFirsts.push(blocks.length);
          for (const block of child.children) {
            blocks.push(block);
          }
        } else {
          blocks.push(child);
        }
      }
      blockList = blocks;
    }
    return blockList;
  }

  function articleParts() {
    articleBlocks();
    return partList;
  }

  const isPart = (node) =>
    node !== null && node.nodeType === Node.ELEMENT_NODE && node.parentNode === article && node.classList.contains(partClass);

  const isTopBlock = (node) => node.parentNode === article || isPart(node.parentNode);

  // The article's top-level nodes as the server sent them: those of each
  // part in its place.
  function articleNodes() {
    const nodes = [];
    for (const child of article.childNodes) {
      if (isPart(child)) {
        nodes.push(...child.childNodes);
      } else {
        nodes.push(child);
      }
    }
    return nodes;
  }

  const longArticle = 3000;
  const held = { block: null, offset: 0, scrolled: -1, scheduled: false };

  function setupScrollAnchoring() {
    markLongArticle();
    window.addEventListener(
      "scroll",
      () => {
        if (held.scheduled || !article.classList.contains("is-long")) {
          return;
        }
        held.scheduled = true;
        requestAnimationFrame(() => {
          held.scheduled = false;
          noteAnchor();
        });
      },
      { passive: true }
    );
    if (typeof ResizeObserver === "function") {
      new ResizeObserver(keepAnchor).observe(article);
    }
  }

  function markLongArticle() {
    article.classList.toggle("is-long", articleBlocks().length > longArticle);
  }

  function noteAnchor() {
    held.block = null;
    if (window.scrollY <= 0 || articleBlocks().length === 0) {
      return;
    }
    held.block = articleBlocks()[firstBlockBelow(0)];
    held.offset = boxOf(held.block).top;
    held.scrolled = window.scrollY;
  }

  function keepAnchor() {
    const { block } = held;
    if (!article.classList.contains("is-long") || !block || !block.isConnected || window.scrollY !== held.scrolled) {
      return;
    }
    const shift = boxOf(block).top - held.offset;
    if (Math.abs(shift) >= 1) {
      window.scrollBy({ top: shift, behavior: "instant" });
      held.scrolled = window.scrollY;
    }
  }

  // ----------------------------------------------------------------- parts
  // A long article is shown in parts of some dozens of blocks, each laid
  // out and painted by the browser only while it is near the window; a part
  // out of sight keeps the height it had when last laid out. Without parts
  // every repaint while scrolling walks all blocks of the article, which on
  // a page of tens of thousands of blocks takes longer than a frame.
  //
  // A part keeps the margins at its edges inside it (it lays out its blocks
  // by itself), so each part gets a margin above it that makes up for that:
  // every block stands exactly where it stood before. That holds where no
  // inner block's margin joins the margins at the edge, so a part begins
  // only at a heading and after a block whose bottom margin is its own.
  //
  // Reading the box of a block in a part out of sight would make the
  // browser lay out that part: code that reads boxes of blocks far from the
  // window reads the parts' boxes instead (firstBlockBelow, headingOffsets).

  const partClass = "tolva-part";
  const blocksPerPart = 64;
  // Where each heading stood within its part when last laid out.
  const headingPlaces = new WeakMap();
  // The parts the browser lays out now, as it tells when that changes. (Asking
  // whether an element in a part is laid out would have it styled.)
  const drawnParts = new WeakSet();
  const canPart = typeof CSS !== "undefined" && typeof CSS.supports === "function" && CSS.supports("content-visibility", "auto");

  const pixels = (value) => parseFloat(value) || 0;

  // The box of an element, also in a part out of sight: the browser lays
  // such a part out for the first read of a box in it, and answers that
  // first read with an empty box.
  function boxOf(target) {
    const box = target.getBoundingClientRect();
    return box.width === 0 && box.height === 0 && partList.length > 0 ? target.getBoundingClientRect() : box;
  }

  // Whether no block inside `element` can join its margin at `side` ("top"
  // or "bottom"): it holds only text (a paragraph, a heading), lays out its
  // content by itself, or has padding or a border on that side.
  function keepsOwnMargin(element, side) {
    const style = getComputedStyle(element);
    const display = style.display;
    if (
      display === "none" ||
      display === "contents" ||
      display.startsWith("inline") ||
      style.float !== "none" ||
      (style.position !== "static" && style.position !== "relative")
    ) {
      return false;
    }
    if (/^(p|h[1-6])$/.test(element.localName) || (display !== "block" && display !== "list-item")) {
      return true;
    }
    if (style.overflowX !== "visible" && style.overflowX !== "clip") {
      return true;
    }
    return side === "top"
      ? pixels(style.paddingTop) > 0 || pixels(style.borderTopWidth) > 0
      : pixels(style.paddingBottom) > 0 || pixels(style.borderBottomWidth) > 0;
  }

  const laidOutNode = (node) => node.nodeType === Node.ELEMENT_NODE || (node.nodeType === Node.TEXT_NODE && node.data.trim() !== "");

  // Whether nothing but white space stands after `before` up to `block`
  // (or, in two parts, after `before` in its part and before `block` in its).
  function onlySpaceBetween(before, block) {
    const shared = before.parentNode === block.parentNode;
    for (let node = before.nextSibling; node && node !== block; node = node.nextSibling) {
      if (laidOutNode(node)) {
        return false;
      }
    }
    if (!shared) {
      for (let node = block.previousSibling; node; node = node.previousSibling) {
        if (laidOutNode(node)) {
          return false;
        }
      }
    }
    return true;
  }

  // Whether a part may begin at `block`, after `before`.
  function canBeginPart(before, block) {
    return /^h[1-6]$/.test(block.localName) && onlySpaceBetween(before, block) && keepsOwnMargin(block, "top") && keepsOwnMargin(before, "bottom");
  }

  // The margin above a part beginning at `block` after `before`: the two
  // margins as they join between blocks, less both, which stand inside the
  // parts.
  function partGap(before, block) {
    const bottom = pixels(getComputedStyle(before).marginBottom);
    const top = pixels(getComputedStyle(block).marginTop);
    const joined = Math.max(0, bottom, top) + Math.min(0, bottom, top);
    return joined - bottom - top;
  }

  function makePart(height, gap) {
    const part = document.createElement("div");
    part.className = partClass;
    part.style.containIntrinsicSize = `auto ${height}px`;
    if (gap !== 0) {
      part.style.marginTop = `${gap}px`;
    }
    if (blockWatch) {
      blockWatch.observe(part, { childList: true });
    }
    return part;
  }

  // Divides a long article into parts, their heights taken from one read
  // of the article laid out whole.
  function partArticle() {
    const blocks = Array.from(article.children);
    if (!canPart || blocks.length <= longArticle || blocks.some((block) => block.classList.contains(partClass))) {
      return;
    }
    const starts = [0];
    for (let j = 1; j < blocks.length; j++) {
      if (j - starts[starts.length - 1] >= blocksPerPart && canBeginPart(blocks[j - 1], blocks[j])) {
        starts.push(j);
      }
    }
    if (starts.length < 2) {
      return;
    }
    const boxes = blocks.map((block) => block.getBoundingClientRect());
    const box = article.getBoundingClientRect();
    const style = getComputedStyle(article);
    const contentTop = box.top + pixels(style.paddingTop) + pixels(style.borderTopWidth);
    const contentBottom = box.bottom - pixels(style.paddingBottom) - pixels(style.borderBottomWidth);
    const last = starts.length - 1;
    const tops = starts.map((j, k) => (k === 0 ? contentTop : boxes[j].top - pixels(getComputedStyle(blocks[j]).marginTop)));
    const bottoms = starts.map((j, k) => {
      if (k === last) {
        return contentBottom;
      }
      const end = starts[k + 1] - 1;
      return boxes[end].bottom + pixels(getComputedStyle(blocks[end]).marginBottom);
    });
    // Where each heading stands within its part, while all are laid out.
    starts.forEach((start, k) => {
      const end = k === last ? blocks.length : starts[k + 1];
      for (let i = start; i < end; i++) {
        const block = blocks[i];
        const headings = /^h[1-4]$/.test(block.localName) ? [block] : block.querySelectorAll("h1, h2, h3, h4");
        for (const heading of headings) {
          const place = heading.getBoundingClientRect();
          if (place.width > 0 || place.height > 0) {
            headingPlaces.set(heading, place.top - tops[k]);
          }
        }
      }
    });
    starts.forEach((start, k) => {
      const part = makePart(bottoms[k] - tops[k], k === 0 ? 0 : tops[k] - bottoms[k - 1]);
      const first = k === 0 ? article.firstChild : blocks[start];
      const end = k === last ? null : blocks[starts[k + 1]];
      const nodes = [];
      for (let node = first; node !== end; node = node.nextSibling) {
        nodes.push(node);
      }
      article.insertBefore(part, first);
      part.append(...nodes);
    });
  }

  // Puts every block of the article back in the article itself.
  function unpartArticle() {
    for (const part of articleParts()) {
      part.replaceWith(...part.childNodes);
    }
  }

  // Lays the given parts out in full for one frame, so that the browser
  // notes their heights, and notes where their headings stand.
  function measureParts(parts) {
    if (parts.length === 0) {
      return;
    }
    for (const part of parts) {
      part.classList.add("is-measuring");
    }
    // The first frame lays the parts out; the next one begins with them laid
    // out and their heights noted.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        if (toc.headings.length > 0) {
          toc.offsets = headingOffsets();
        }
        for (const part of parts) {
          part.classList.remove("is-measuring");
        }
      })
    );
  }

  // After a change of the article's blocks between `before` and `after`
  // (the nodes next to the change, either may be null): drops emptied
  // parts, joins a part to the one before it where it may no longer begin,
  // sets the margins above the parts around the change and has them
  // measured. A change too large for its parts divides the article anew,
  // and an article no longer long is shown whole.
  function tidyParts(before, after) {
    let parts = articleParts();
    if (parts.length === 0) {
      // An article that has grown long is divided now.
      partArticle();
      return;
    }
    if (articleBlocks().length <= longArticle) {
      // Short now: shown whole, as on a fresh load.
      unpartArticle();
      return;
    }
    for (const part of parts) {
      if (!part.firstChild) {
        part.remove();
      }
    }
    parts = articleParts();
    const touched = new Set();
    for (const node of [before, after]) {
      if (node && node.isConnected && isPart(node.parentNode)) {
        touched.add(node.parentNode);
      }
    }
    if (touched.size === 0 && parts.length > 0) {
      touched.add(parts[parts.length - 1]);
    }
    const indices = [...touched].map((part) => parts.indexOf(part)).sort((a, b) => a - b);
    const from = Math.max(0, indices[0]);
    const to = Math.min(parts.length - 1, indices[indices.length - 1] + 1);
    const changed = new Set();
    let previous = from > 0 ? parts[from - 1] : null;
    for (let k = from; k <= to; k++) {
      const part = parts[k];
      const first = part.firstElementChild;
      const end = previous ? previous.lastElementChild : null;
      if (previous && (!first || !end || !canBeginPart(end, first))) {
        previous.append(...part.childNodes);
        part.remove();
        changed.add(previous);
        continue;
      }
      part.style.marginTop = previous ? `${partGap(end, first)}px` : "";
      changed.add(part);
      previous = part;
    }
    if ([...changed].some((part) => part.childElementCount > 8 * blocksPerPart)) {
      unpartArticle();
      partArticle();
      return;
    }
    measureParts([...changed].filter((part) => part.isConnected));
  }

  // A wider or narrower window lays text out in more or fewer lines: once
  // the window keeps its width, every part is measured again.
  function setupParts() {
    article.addEventListener("contentvisibilityautostatechange", (event) => {
      if (isPart(event.target)) {
        if (event.skipped) {
          drawnParts.delete(event.target);
        } else {
          drawnParts.add(event.target);
        }
      }
    });
    let width = window.innerWidth;
    let timer = 0;
    window.addEventListener("resize", () => {
      if (window.innerWidth === width || articleParts().length === 0) {
        return;
      }
      width = window.innerWidth;
      clearTimeout(timer);
      timer = setTimeout(() => measureParts(articleParts()), 250);
    });
  }

  // ---------------------------------------------------------------- search
  // A search reads the article's text in slices of a few milliseconds (the
  // browser paints in between, the count grows as it goes) and notes every
  // hit. Hits are drawn as highlights of text ranges, never as elements: a
  // search changes nothing in the article, so the browser never lays the
  // page out again for it, and closing it only forgets the ranges.
  //
  // While highlights are drawn, every later change anywhere in the page (a
  // count, a class) has the browser place them again and repaint the page,
  // at a cost that grows with the number of ranges. So all hits are drawn
  // only on a page with few of them; on others, those of the blocks within
  // a few window heights of the window, drawn again when the window nears
  // the edge of that band. A browser without highlights still counts, steps
  // and scrolls to each hit, drawing nothing.

  const searchSkippedTags = new Set(["script", "style", "textarea", "input", "button"]);
  const skipForSearch = (element) =>
    searchSkippedTags.has(element.localName) ||
    element.classList.contains("katex") ||
    element.classList.contains("tolva-mermaid");
  const sliceMilliseconds = 6;
  // Up to this many hits, all are drawn.
  const drawAllHits = 2000;
  // The band of drawn hits reaches this many window heights beyond the
  // window on either side, and is drawn again once the window comes within
  // one height of its edge.
  const bandReach = 4;
  const canDraw =
    typeof CSS !== "undefined" &&
    typeof CSS.highlights === "object" &&
    CSS.highlights !== null &&
    typeof Highlight === "function" &&
    typeof StaticRange === "function";
  const hitName = "tolva-search-hit";
  const currentName = "tolva-search-current";
  const hitHighlight = canDraw ? new Highlight() : null;
  const currentHighlight = canDraw ? new Highlight() : null;
  if (currentHighlight) {
    currentHighlight.priority = 1;
  }
  const search = {
    panel: null,
    input: null,
    counter: null,
    // Per text node with hits, in document order: the node, the index of
    // its top-level block, its hits as [start, end) pairs and the number
    // of the first one.
    groups: [],
    count: 0,
    current: -1,
    pending: null,
    job: null,
    // What is drawn: all hits, or those of blocks `first` to `last`, which
    // span page offsets `top` to `bottom`; `partial` while the search has
    // not yet read to the end of that band.
    drawn: null,
    bandScheduled: false,
    // Where the window is moving to show the current hit, with the band
    // drawn there already, and until when that may take.
    moving: null,
  };

  // Runs `task` as a new task soon, without the clamping of nested timers.
  const yieldChannel = new MessageChannel();
  let yieldedTask = null;
  yieldChannel.port1.onmessage = () => {
    const task = yieldedTask;
    yieldedTask = null;
    if (task) {
      task();
    }
  };
  function runSoon(task) {
    yieldedTask = task;
    yieldChannel.port2.postMessage(null);
  }

  function setupSearch() {
    const panel = document.getElementById("search-panel");
    const input = document.getElementById("search-input");
    const counter = document.getElementById("search-count");
    const prevButton = document.getElementById("search-prev");
    const nextButton = document.getElementById("search-next");
    const closeButton = document.getElementById("search-close");
    if (!panel || !input || !counter || !prevButton || !nextButton || !closeButton) {
      return;
    }
    Object.assign(search, { panel, input, counter });
    const openButton = document.getElementById("search-open");
    if (openButton) {
      openButton.addEventListener("click", () => openSearch());
    }
    input.addEventListener("input", () => {
      scheduleSearch();
      saveState();
    });
    prevButton.addEventListener("click", () => step(-1));
    nextButton.addEventListener("click", () => step(1));
    closeButton.addEventListener("click", closeSearch);
    if (canDraw) {
      window.addEventListener("scroll", scheduleBand, { passive: true });
      window.addEventListener("scrollend", () => {
        search.moving = null;
        scheduleBand();
      });
      window.addEventListener("resize", () => {
        if (search.drawn) {
          search.drawn.stale = true;
          scheduleBand();
        }
      });
    }

    document.addEventListener("keydown", (event) => {
      // Keys that finish or cancel a character of an input method belong
      // to it, not to the page.
      if (event.isComposing || event.keyCode === 229) {
        return;
      }
      const key = typeof event.key === "string" ? event.key : "";
      if ((event.ctrlKey || event.metaKey) && key.toLowerCase() === "f") {
        event.preventDefault();
        openSearch();
      } else if (key === "/" && !isTyping(event.target)) {
        event.preventDefault();
        openSearch();
      } else if (key === "Escape" && !panel.hidden) {
        event.preventDefault();
        closeSearch();
      } else if (key === "Enter" && event.target === input && !panel.hidden) {
        event.preventDefault();
        step(event.shiftKey ? -1 : 1);
      }
    });
  }

  function isTyping(target) {
    if (!target || target.nodeType !== Node.ELEMENT_NODE) {
      return false;
    }
    const tag = target.localName;
    return tag === "input" || tag === "textarea" || target.isContentEditable;
  }

  function cancelPending() {
    if (search.pending !== null) {
      clearTimeout(search.pending);
      search.pending = null;
    }
  }

  // Forgets the hits and takes their highlights away.
  function clearHits() {
    if (canDraw) {
      hitHighlight.clear();
      currentHighlight.clear();
      CSS.highlights.delete(hitName);
      CSS.highlights.delete(currentName);
    }
    search.job = null;
    search.groups = [];
    search.count = 0;
    search.current = -1;
    search.drawn = null;
    search.moving = null;
  }

  // A highlight is registered only while it holds ranges: the browser looks
  // at every registered one whenever the page changes.
  function publish(name, highlight) {
    if (highlight.size === 0) {
      CSS.highlights.delete(name);
    } else if (CSS.highlights.get(name) !== highlight) {
      CSS.highlights.set(name, highlight);
    }
  }

  const hitsDrawn = () => canDraw && (CSS.highlights.has(hitName) || CSS.highlights.has(currentName));

  const hitRange = (node, start, end) => new StaticRange({ startContainer: node, startOffset: start, endContainer: node, endOffset: end });

  function showCount() {
    const { count, current, job, counter } = search;
    if (count === 0) {
      counter.textContent = job ? "…" : search.input.value === "" ? "0/0" : "결과 없음";
    } else {
      counter.textContent = `${current + 1}/${count}${job ? "…" : ""}`;
    }
  }

  // Starts a search for the input's text. `keep` names the hit to make
  // current (by number) and `scroll` whether to bring it into view.
  function runSearch({ keep = 0, scroll = true } = {}) {
    cancelPending();
    clearHits();
    const query = search.input.value;
    if (query === "") {
      showCount();
      return;
    }
    // The last block of the band drawn around the window: the first current
    // hit waits until the search has read past it, so that it is drawn
    // together with the hits near it, in one repaint.
    const nearEnd = articleBlocks().length > 0 ? firstBlockBelow((1 + bandReach) * window.innerHeight, "top") : -1;
    search.job = {
      needle: query.toLowerCase(),
      length: query.length,
      block: -1,
      walker: null,
      keep,
      scroll,
      nearEnd,
      // When the count was last shown, when the last slice ended, and the
      // longest pause between slices since then (the frame that showed it).
      shown: 0,
      ended: 0,
      pause: 0,
    };
    searchSlice(search.job, sliceMilliseconds);
  }

  // The next text node to search, block by block.
  function nextSearchNode(job) {
    for (;;) {
      if (job.walker) {
        const node = job.walker.nextNode();
        if (node) {
          return node;
        }
        job.walker = null;
      }
      job.block++;
      const block = articleBlocks()[job.block];
      if (!block) {
        return null;
      }
      if (!skipForSearch(block)) {
        job.walker = textWalker(block, skipForSearch);
      }
    }
  }

  function searchSlice(job, budget) {
    if (search.job !== job) {
      return;
    }
    if (job.walker && !job.walker.currentNode.isConnected) {
      // The content changed under the search: start it again.
      runSearch({ keep: job.keep, scroll: false });
      return;
    }
    const started = performance.now();
    if (job.ended > 0) {
      job.pause = Math.max(job.pause, started - job.ended);
    }
    const deadline = started + budget;
    for (let visited = 1; ; visited++) {
      const node = nextSearchNode(job);
      if (!node) {
        search.job = null;
        break;
      }
      findHits(node, job);
      if ((visited & 31) === 0 && performance.now() > deadline) {
        break;
      }
    }
    const nearRead = !search.job || job.block > job.nearEnd;
    if (search.current < 0 && search.count > 0 && (search.count > job.keep || !search.job) && nearRead) {
      activate(Math.min(job.keep, search.count - 1), { scroll: job.scroll });
    } else {
      const { drawn } = search;
      if (drawn && ((drawn.partial && (!search.job || job.block > drawn.last)) || (!search.job && !drawn.all && search.count <= drawAllHits))) {
        drawHits();
      }
      // A growing count is shown at most four times a second, not after
      // every slice: each change costs the browser a frame. Where that frame
      // costs more (a long page repainted with its highlights), less often,
      // so that showing the count takes about a fifth of the time, but at
      // least once a second.
      if (!search.job || performance.now() - job.shown > Math.min(1000, Math.max(250, 4 * job.pause))) {
        showCount();
        job.shown = performance.now();
        job.pause = 0;
      }
    }
    if (search.job === job) {
      job.ended = performance.now();
      runSoon(() => searchSlice(job, sliceMilliseconds));
    }
  }

  function findHits(node, job) {
    const text = node.data;
    const lower = text.toLowerCase();
    let at = lower.indexOf(job.needle);
    if (at < 0) {
      return;
    }
    const ranges = [];
    let p = 0;
    // Lower-casing keeps the length of nearly all text; where it does not
    // (a few letters such as U+0130), positions are clamped so that hits
    // never overlap or run past the node.
    for (; at >= 0; at = lower.indexOf(job.needle, at + job.needle.length)) {
      const start = Math.max(at, p);
      const end = Math.min(text.length, at + job.length);
      if (end > start) {
        ranges.push(start, end);
        p = end;
      }
    }
    if (ranges.length === 0) {
      return;
    }
    search.groups.push({ node, block: job.block, ranges, first: search.count });
    search.count += ranges.length / 2;
  }

  // The group of the hit numbered `index` (binary search by first hit).
  function groupOf(index) {
    const { groups } = search;
    let low = 0;
    let high = groups.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (groups[middle].first <= index) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return groups[low];
  }

  // The index of the first group in block `block` or after it.
  function firstGroupFrom(block) {
    const { groups } = search;
    let low = 0;
    let high = groups.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (groups[middle].block < block) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  // Draws all hits, when the search is done and they are few, else those
  // of the band of blocks around the window placed at page offset `around`.
  function drawHits(around = window.scrollY) {
    if (!canDraw) {
      return;
    }
    const { groups } = search;
    const blocks = articleBlocks();
    hitHighlight.clear();
    let from = 0;
    let to = groups.length;
    if ((!search.job && search.count <= drawAllHits) || blocks.length === 0) {
      search.drawn = { all: true };
    } else {
      const height = window.innerHeight;
      const shift = around - window.scrollY;
      const first = firstBlockBelow(shift - bandReach * height);
      const last = firstBlockBelow(shift + (1 + bandReach) * height, "top");
      const scrolled = window.scrollY;
      search.drawn = {
        all: false,
        first,
        last,
        top: first > 0 ? boxOf(blocks[first]).top + scrolled : -Infinity,
        bottom: last < blocks.length - 1 ? boxOf(blocks[last]).bottom + scrolled : Infinity,
        partial: search.job !== null && search.job.block <= last,
        stale: false,
      };
      from = firstGroupFrom(first);
      to = firstGroupFrom(last + 1);
    }
    for (let g = from; g < to; g++) {
      const { node, ranges } = groups[g];
      for (let i = 0; i < ranges.length; i += 2) {
        hitHighlight.add(hitRange(node, ranges[i], ranges[i + 1]));
      }
    }
    publish(hitName, hitHighlight);
  }

  // Draws the band again when the window at page offset `around` nears its
  // edge (or has left it).
  function keepDrawn(around = window.scrollY) {
    const { drawn } = search;
    if (!drawn) {
      drawHits(around);
      return;
    }
    const height = window.innerHeight;
    if (drawn.stale || (!drawn.all && (around - height < drawn.top || around + 2 * height > drawn.bottom))) {
      drawHits(around);
    }
  }

  function scheduleBand() {
    if (!search.drawn || search.drawn.all || search.bandScheduled) {
      return;
    }
    search.bandScheduled = true;
    requestAnimationFrame(() => {
      search.bandScheduled = false;
      const { moving } = search;
      if (!search.drawn || (moving && Math.abs(window.scrollY - moving.top) >= 1 && performance.now() < moving.until)) {
        return;
      }
      search.moving = null;
      keepDrawn();
    });
  }

  // The index of the first top-level block whose bottom (or top) edge lies
  // below `y` in the window; the blocks stand one below the other.
  function firstBlockBelow(y, edge = "bottom") {
    const blocks = articleBlocks();
    let low = 0;
    let high = blocks.length - 1;
    let found = blocks.length - 1;
    if (partList.length > 0) {
      // First the part: the first whose bottom lies below `y`. The block
      // is in it, or is the first of the next part.
      let part = partList.length - 1;
      let a = 0;
      let b = partList.length - 1;
      while (a <= b) {
        const middle = (a + b) >> 1;
        if (partList[middle].getBoundingClientRect().bottom > y) {
          part = middle;
          b = middle - 1;
        } else {
          a = middle + 1;
        }
      }
      low = partFirsts[part];
      high = part + 1 < partList.length ? partFirsts[part + 1] - 1 : blocks.length - 1;
      found = Math.min(high + 1, blocks.length - 1);
    }
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (boxOf(blocks[middle])[edge] > y) {
        found = middle;
        high = middle - 1;
      } else {
        low = middle + 1;
      }
    }
    return found;
  }

  // Reads the rest of a running search at once.
  function finishSearch() {
    const job = search.job;
    if (job) {
      searchSlice(job, Infinity);
    }
  }

  function scheduleSearch() {
    cancelPending();
    if (search.input.value === "") {
      runSearch();
      return;
    }
    search.counter.textContent = "...";
    search.pending = setTimeout(() => {
      search.pending = null;
      runSearch();
    }, 120);
  }

  function flushSearch() {
    if (search.pending !== null) {
      runSearch();
    }
  }

  function activate(target, { scroll = true } = {}) {
    if (search.count === 0) {
      search.current = -1;
      showCount();
      return;
    }
    search.current = ((target % search.count) + search.count) % search.count;
    const group = groupOf(search.current);
    const at = 2 * (search.current - group.first);
    const { node } = group;
    const [start, end] = group.ranges.slice(at, at + 2);
    showCount();
    if (canDraw) {
      currentHighlight.clear();
      currentHighlight.add(hitRange(node, start, end));
      publish(currentName, currentHighlight);
    }
    // A hit inside closed details is shown by opening them.
    for (let up = node.parentElement; up && up !== article; up = up.parentElement) {
      if (up.localName === "details" && !up.open) {
        up.open = true;
      }
    }
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, end);
    const top = scroll && node.isConnected ? scrollTargetOf(range) : null;
    if (canDraw) {
      keepDrawn(top === null ? window.scrollY : top);
    }
    if (top !== null && Math.abs(top - window.scrollY) >= 1) {
      // The band is drawn around where the window goes: the frames of a
      // smooth scroll on the way there need not draw it again.
      search.moving = { top, until: performance.now() + 1500 };
      window.scrollTo({ top });
    }
  }

  // The window's scroll offset that puts the hit in the window's middle,
  // yet clear of the search panel fixed at its top; null for a hit that is
  // not laid out (hidden content). Wide code and tables, which scroll
  // sideways in their own box, are scrolled to the hit first.
  function scrollTargetOf(range) {
    // A first read lays out the part that holds the hit, if it is out of
    // sight (see boxOf).
    boxOf(range);
    for (let up = range.startContainer.parentElement; up && up !== article; up = up.parentElement) {
      if (up.scrollWidth > up.clientWidth) {
        const box = range.getBoundingClientRect();
        const left = up.getBoundingClientRect().left + up.clientLeft;
        const right = left + up.clientWidth;
        if (box.left < left) {
          up.scrollLeft -= left - box.left + 16;
        } else if (box.right > right) {
          up.scrollLeft += box.right - right + 16;
        }
      }
    }
    const box = boxOf(range);
    if (box.width === 0 && box.height === 0) {
      return null;
    }
    const clear = search.panel.hidden ? 0 : search.panel.getBoundingClientRect().bottom + 16;
    const middle = window.scrollY + box.top + box.height / 2 - window.innerHeight / 2;
    return Math.max(0, Math.min(middle, window.scrollY + box.top - clear));
  }

  function step(delta) {
    flushSearch();
    const next = search.current + delta;
    // Wrapping around needs the whole count.
    if (search.job && (next < 0 || next >= search.count)) {
      finishSearch();
    }
    activate(next);
  }

  function openSearch({ restoring = false } = {}) {
    const { panel, input } = search;
    if (!panel) {
      return;
    }
    if (panel.hidden && !restoring) {
      animateOnce(panel);
    }
    panel.hidden = false;
    if (!restoring) {
      input.focus();
      input.select();
    }
    runSearch({ scroll: !restoring });
    saveState();
  }

  function closeSearch() {
    const { panel, input } = search;
    // A hidden element keeps the focus until the browser next lays the
    // page out; a "/" typed before that would go into the hidden input.
    if (panel.contains(document.activeElement)) {
      document.activeElement.blur();
    }
    panel.hidden = true;
    cancelPending();
    clearHits();
    input.value = "";
    showCount();
    saveState();
  }

  // --------------------------------------------------------- print and open

  function enterPrintLook() {
    if (printing) {
      return;
    }
    printing = true;
    // Paper is light: the light sheets, light system colours and the light
    // drawings of the diagrams, whatever the choice on screen.
    document.getElementById("css-light").setAttribute("media", "all");
    document.getElementById("css-dark").setAttribute("media", "not all");
    root.style.colorScheme = "light";
    for (const host of article.querySelectorAll(".tolva-mermaid")) {
      const drawing = diagramDrawings.get(host);
      if (drawing) {
        showDrawing(host, drawing.light);
      }
    }
  }

  function leavePrintLook() {
    if (!printing) {
      return;
    }
    printing = false;
    applyTheme(theme);
    for (const host of article.querySelectorAll(".tolva-mermaid")) {
      const drawing = diagramDrawings.get(host);
      if (drawing) {
        showDrawing(host, drawing.svg);
      }
    }
  }

  // Resolves when every diagram has a light drawing, or after a while.
  function lightDrawingsReady() {
    const waiting = () =>
      [...article.querySelectorAll(".tolva-mermaid")].some((host) => {
        const drawing = diagramDrawings.get(host);
        return host.classList.contains("is-rendering") || (drawing && !drawing.light);
      });
    return new Promise((resolve) => {
      const started = performance.now();
      const check = () => {
        if (!waiting() || performance.now() - started > 3000) {
          resolve();
        } else {
          setTimeout(check, 50);
        }
      };
      check();
    });
  }

  function setupPrint() {
    window.addEventListener("beforeprint", enterPrintLook);
    window.addEventListener("afterprint", leavePrintLook);
    const button = document.getElementById("print-doc");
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

  function statusStamp(path) {
    return fetch(`/__tolva/status?p=${encodeURIComponent(path)}`, { cache: "no-store" })
      .then((response) => response.json())
      .then((answer) => (answer !== null && typeof answer === "object" ? answer.stamp : undefined));
  }

  // The open button asks the server for its file dialog; the answer comes
  // once the dialog is closed. A file chosen changes what "/" shows, and the
  // page goes there; an answer at once without a change means that no
  // dialog could be shown.
  function setupOpenFile() {
    const button = document.getElementById("open-file");
    if (!button) {
      return;
    }
    let asking = false;
    button.addEventListener("click", async () => {
      if (asking) {
        return;
      }
      asking = true;
      try {
        const before = await statusStamp("/");
        const started = performance.now();
        await fetch("/__tolva/pick", { cache: "no-store" });
        const after = await statusStamp("/");
        if (after !== before) {
          window.location.assign("/");
        } else if (performance.now() - started < 1500) {
          showNote("파일 열기 창을 띄울 수 없습니다. 열 파일을 명령줄에서 지정해 tolva를 다시 시작하세요.");
        }
      } catch {
        window.location.href = "/__tolva/pick";
      } finally {
        asking = false;
      }
    });
  }

  // ---------------------------------------------------- reading position
  // The reading anchor is the first top-level block of the article whose
  // box crosses the top edge of the window: its position among the blocks,
  // its id, the nearest heading above it, a sample of its text and its
  // offset from the edge.

  const blockSample = (block) => `${block.localName}:${block.textContent.slice(0, 120)}`;

  function readAnchor() {
    const blocks = articleBlocks();
    if (blocks.length === 0) {
      return null;
    }
    const index = firstBlockBelow(0);
    const block = blocks[index];
    let heading = -1;
    for (let i = index; i >= 0 && i > index - 500; i--) {
      if (/^h[1-6]$/.test(blocks[i].localName) && blocks[i].id) {
        heading = i;
        break;
      }
    }
    return {
      index,
      id: block.id || "",
      heading: heading >= 0 ? blocks[heading].id : "",
      after: heading >= 0 ? index - heading : 0,
      sample: blockSample(block),
      offset: boxOf(block).top,
    };
  }

  function topLevelBlock(element) {
    let block = element;
    while (block && !isTopBlock(block)) {
      block = block.parentNode;
    }
    return block;
  }

  function findAnchorBlock(anchor) {
    const blocks = articleBlocks();
    if (anchor.id) {
      const element = document.getElementById(anchor.id);
      if (element && article.contains(element)) {
        return topLevelBlock(element);
      }
    }
    let expected = Math.min(anchor.index, blocks.length - 1);
    if (anchor.heading) {
      const heading = document.getElementById(anchor.heading);
      if (heading && isTopBlock(heading)) {
        expected = Math.min(Array.prototype.indexOf.call(blocks, heading) + anchor.after, blocks.length - 1);
      }
    }
    // The expected block, else the nearest block with the same text.
    for (let distance = 0; distance < blocks.length; distance++) {
      for (const i of [expected - distance, expected + distance]) {
        if (i >= 0 && i < blocks.length && blockSample(blocks[i]) === anchor.sample) {
          return blocks[i];
        }
      }
      if (expected - distance < 0 && expected + distance >= blocks.length) {
        break;
      }
    }
    return blocks[expected] || null;
  }

  function restoreAnchor(anchor) {
    if (!anchor || articleBlocks().length === 0) {
      return;
    }
    const block = findAnchorBlock(anchor);
    if (block) {
      const top = boxOf(block).top + window.scrollY - anchor.offset;
      window.scrollTo({ top, behavior: "instant" });
    }
  }

  // --------------------------------------------------------- kept state
  // Per page path, for the tab's life: the reading anchor, the contents
  // panel's state and an open search's query.

  let readingAnchor = null;

  function currentAnchor() {
    // An error page or an empty document keeps the anchor of the content
    // it stands in for.
    if (!showsPlaceholder()) {
      readingAnchor = readAnchor();
    }
    return readingAnchor;
  }

  function saveState({ anchor = false } = {}) {
    const body = document.body;
    const state = {
      anchor: anchor ? currentAnchor() : readingAnchor,
      tocCollapsed: body.classList.contains("toc-collapsed"),
      tocOpen: body.classList.contains("toc-open"),
      search: search.panel && !search.panel.hidden ? search.input.value : null,
    };
    try {
      sessionStorage.setItem(stateKey, JSON.stringify(state));
    } catch {
      // Storage may be full or refused: the state is a convenience.
    }
  }

  function loadState() {
    try {
      const state = JSON.parse(sessionStorage.getItem(stateKey) || "null");
      return state !== null && typeof state === "object" ? state : null;
    } catch {
      return null;
    }
  }

  function navigationType() {
    const entries = typeof performance.getEntriesByType === "function" ? performance.getEntriesByType("navigation") : [];
    return entries.length > 0 ? entries[0].type : "navigate";
  }

  // After a reload (ours or the user's) or a step back: the same panel
  // state, search and reading place. A fresh visit keeps the panel state.
  function restoreState() {
    const state = loadState();
    if (!state) {
      return;
    }
    document.body.classList.toggle("toc-collapsed", state.tocCollapsed === true);
    document.body.classList.toggle("toc-open", state.tocOpen === true);
    const returning = navigationType() !== "navigate";
    if (!returning) {
      return;
    }
    readingAnchor = state.anchor && typeof state.anchor === "object" ? state.anchor : null;
    if (typeof state.search === "string" && search.panel) {
      search.input.value = state.search;
      openSearch({ restoring: true });
    }
    if (readingAnchor && !showsPlaceholder()) {
      holdAnchor(readingAnchor);
    }
  }

  // Restores the anchor now and again as diagrams and images settle, until
  // the reader scrolls.
  function holdAnchor(anchor) {
    let expected = null;
    const apply = () => {
      if (expected !== null && Math.abs(window.scrollY - expected) > 1) {
        return false;
      }
      restoreAnchor(anchor);
      expected = window.scrollY;
      return true;
    };
    apply();
    diagramsSettled().then(() => {
      if (apply()) {
        toc.offsets = null;
        scheduleActive();
      }
    });
  }

  function diagramsSettled() {
    // Drawings asked for while waiting join the queue: wait until it stays.
    const queue = diagramQueue;
    return queue.then(() =>
      diagramQueue === queue ? new Promise((resolve) => requestAnimationFrame(() => resolve())) : diagramsSettled()
    );
  }

  // ----------------------------------------------------------- live update

  // What must be the same for new content to fit this page: the style
  // sheets' text, the scripts and their nonce, and the buttons.
  function shellOf(doc) {
    const parts = [];
    for (const element of doc.querySelectorAll("head > style, head > link[rel~='stylesheet']")) {
      parts.push(element.localName, element.id, element.getAttribute("href") || "", element.textContent);
    }
    for (const script of doc.querySelectorAll("head > script, body > script")) {
      parts.push(script.getAttribute("src") || "inline", script.nonce || script.getAttribute("nonce") || "");
    }
    for (const button of doc.querySelectorAll("#controls button, #search-panel button")) {
      parts.push(button.id);
    }
    return parts.join("\u0000");
  }

  function configOf(doc) {
    const script = doc.querySelector("body > script:not([src])");
    const text = script ? script.textContent : "";
    const start = text.indexOf("{");
    const end = text.lastIndexOf("}");
    if (start < 0 || end < start) {
      return null;
    }
    try {
      const value = JSON.parse(text.slice(start, end + 1));
      return value !== null && typeof value === "object" && typeof value.stamp === "string" ? value : null;
    } catch {
      return null;
    }
  }

  function imagesReady(within, limit) {
    const loading = [...within.querySelectorAll("img")]
      .filter((img) => !img.complete)
      .map((img) => img.decode().catch(() => {}));
    if (loading.length === 0) {
      return Promise.resolve();
    }
    return Promise.race([Promise.all(loading), new Promise((resolve) => setTimeout(resolve, limit))]);
  }

  function fullReload() {
    saveState({ anchor: true });
    window.location.reload();
  }

  // The server's HTML of each top-level node of the article as it was
  // sent, before this script changed anything in it. An update replaces only
  // the nodes between the unchanged ones at the start and at the end, so the
  // browser lays out only what changed and the rest keeps its math, diagrams
  // and place.
  let sentKeys = [];

  const nodeKey = (node) => (node.nodeType === Node.ELEMENT_NODE ? node.outerHTML : `#${node.nodeType}:${node.nodeValue}`);

  function moveChildren(from, to) {
    const range = document.createRange();
    range.selectNodeContents(from);
    to.appendChild(range.extractContents());
  }

  let updating = false;

  // Fetches this page anew and shows what changed in place once its math is
  // typeset and its diagrams drawn; the old content stays until then.
  async function updateInPlace() {
    if (updating) {
      return;
    }
    updating = true;
    try {
      const response = await fetch(window.location.pathname + window.location.search, { cache: "no-store" });
      if (!response.ok) {
        throw new Error(`status ${response.status}`);
      }
      const next = new DOMParser().parseFromString(await response.text(), "text/html");
      const nextConfig = configOf(next);
      const nextArticle = next.querySelector("article.markdown-body");
      if (!nextConfig || !nextArticle || shellOf(next) !== shellOf(document)) {
        fullReload();
        return;
      }
      const nextKeys = Array.from(nextArticle.childNodes, nodeKey);
      const change = changedRange(nextKeys);
      // The new nodes of the changed range, prepared apart from the page.
      const staged = document.createElement("article");
      staged.className = "markdown-body";
      const nodes = nextArticle.childNodes;
      const fragment = document.createDocumentFragment();
      for (let i = change.start; i < change.endNew; i++) {
        fragment.appendChild(nodes[change.start]);
      }
      staged.appendChild(document.adoptNode(fragment));
      prepareContent(staged);
      const themeDrawn = resolvedTheme();
      await renderMermaidDiagrams(staged);
      await imagesReady(staged, 2000);
      showContent({ staged, change, nextKeys, nextConfig, title: next.title });
      if (resolvedTheme() !== themeDrawn) {
        renderMermaidDiagrams();
      }
    } catch {
      fullReload();
    } finally {
      updating = false;
    }
  }

  // The range of top-level nodes that differ: [start, endOld) of the page's
  // and [start, endNew) of the new ones.
  function changedRange(nextKeys) {
    const oldLength = articleNodes().length;
    if (oldLength !== sentKeys.length) {
      // Something reshaped the article: replace it whole.
      return { start: 0, endOld: oldLength, endNew: nextKeys.length };
    }
    let start = 0;
    while (start < oldLength && start < nextKeys.length && sentKeys[start] === nextKeys[start]) {
      start++;
    }
    let endOld = oldLength;
    let endNew = nextKeys.length;
    while (endOld > start && endNew > start && sentKeys[endOld - 1] === nextKeys[endNew - 1]) {
      endOld--;
      endNew--;
    }
    return { start, endOld, endNew };
  }

  function showContent({ staged, change, nextKeys, nextConfig, title }) {
    const sameDocument = title === document.title;
    const anchor = sameDocument ? currentAnchor() : null;
    const query = search.panel && !search.panel.hidden ? search.input.value : "";
    const keep = Math.max(search.current, 0);
    cancelPending();
    clearHits();

    // The nodes may stand in several parts: a range from the first to the
    // last takes them out of whichever part holds them.
    const live = articleNodes();
    const following = live[change.endOld] || null;
    const preceding = change.start > 0 ? live[change.start - 1] : null;
    if (change.start < change.endOld) {
      const old = document.createRange();
      old.setStartBefore(live[change.start]);
      old.setEndAfter(live[change.endOld - 1]);
      old.deleteContents();
    }
    const fresh = document.createDocumentFragment();
    moveChildren(staged, fresh);
    if (following) {
      following.parentNode.insertBefore(fresh, following);
    } else if (preceding) {
      preceding.parentNode.appendChild(fresh);
    } else {
      (articleParts()[0] || article).appendChild(fresh);
    }
    sentKeys = nextKeys;
    tidyParts(preceding, following);

    config.stamp = nextConfig.stamp;
    if (typeof nextConfig.theme === "string" && nextConfig.theme !== config.theme) {
      config.theme = nextConfig.theme;
      theme = nextConfig.theme || "auto";
      applyTheme(theme);
    }
    document.title = title;
    markPageKind();
    markLongArticle();
    buildToc();
    if (!sameDocument) {
      readingAnchor = null;
      window.scrollTo({ top: 0, behavior: "instant" });
    } else if (anchor && !showsPlaceholder()) {
      restoreAnchor(anchor);
    }
    toc.offsets = null;
    updateActive();
    if (query !== "") {
      runSearch({ keep, scroll: false });
    }
    noteAnchor();
    saveState();
  }

  function setupPolling() {
    setInterval(() => {
      statusStamp(config.path || "/")
        .then((current) => {
          const pageStamp = typeof config.stamp === "string" ? config.stamp : "";
          if (current !== pageStamp) {
            updateInPlace();
          }
        })
        .catch(() => {
          // The server may be gone or busy: the next tick tries again.
        });
    }, 1000);
    window.addEventListener("pagehide", () => saveState({ anchor: true }));
  }

  // ------------------------------------------------------------- bootstrap
  // Last, so that the tables above are initialised before any step runs.

  if ("scrollRestoration" in history) {
    // The page puts the reader back itself, once its content has settled.
    history.scrollRestoration = "manual";
  }
  sentKeys = Array.from(article.childNodes, nodeKey);
  drawControlIcons();
  setupTheme();
  setupOpenFile();
  setupPrint();
  // Math before the contents, so contents links carry typeset heading text;
  // diagrams before copy buttons, so diagram blocks get no button.
  setupMath();
  prepareMermaid();
  setupCodeCopy();
  markLinksAndTasks(article);
  markPageKind();
  partArticle();
  setupParts();
  setupToc();
  setupScrollAnchoring();
  setupSearch();
  restoreState();
  setupPolling();
})();
