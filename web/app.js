// tolva page script: theme, contents, math, diagrams, search, copy buttons
// and live reload. Everything lives inside this one function so that the
// page gains no global names; the document's own scripts cannot run (the
// page's content security policy admits only nonce-carrying scripts).
(function () {
  "use strict";

  var config = window.__TOLVA__ || {};
  var article = document.querySelector(".markdown-body");
  if (!article) {
    return;
  }
  var theme = config.theme || "auto";
  var darkQuery = typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-color-scheme: dark)")
    : null;
  var mermaidRun = 0;

  // ---------------------------------------------------------------- reload

  function setupPolling() {
    var pageStamp = typeof config.stamp === "string" ? config.stamp : "";
    var statusUrl = "/__tolva/status?p=" + encodeURIComponent(config.path || "/");
    setInterval(function () {
      fetch(statusUrl)
        .then(function (response) {
          return response.json();
        })
        .then(function (answer) {
          var current = answer !== null && typeof answer === "object" ? answer.stamp : undefined;
          if (current !== pageStamp) {
            window.location.reload();
          }
        })
        .catch(function () {
          // The server may be gone or busy: the next tick tries again.
        });
    }, 1000);
  }

  // ----------------------------------------------------------------- theme

  var themeLooks = {
    light: { light: "all", dark: "not all", icon: "\u2600\uFE0F", label: "라이트" },
    dark: { light: "not all", dark: "all", icon: "\uD83C\uDF19", label: "다크" },
    auto: {
      light: "(prefers-color-scheme: light)",
      dark: "(prefers-color-scheme: dark)",
      icon: "\uD83C\uDF17",
      label: "자동",
    },
  };

  function themeLook(choice) {
    return choice === "light" || choice === "dark" ? themeLooks[choice] : themeLooks.auto;
  }

  function resolvedTheme() {
    if (theme === "dark" || theme === "light") {
      return theme;
    }
    return darkQuery && darkQuery.matches ? "dark" : "light";
  }

  function applyTheme(t) {
    var lightSheet = document.getElementById("css-light");
    var darkSheet = document.getElementById("css-dark");
    var button = document.getElementById("theme-toggle");
    var look = themeLook(t);
    lightSheet.setAttribute("media", look.light);
    darkSheet.setAttribute("media", look.dark);
    if (button) {
      button.textContent = look.icon;
      button.title = "테마: " + look.label;
    }
    document.documentElement.dataset.tolvaTheme = resolvedTheme();
  }

  function setupTheme() {
    var cycle = ["auto", "light", "dark"];
    var button = document.getElementById("theme-toggle");
    if (button) {
      button.addEventListener("click", function () {
        // indexOf gives -1 for an unknown choice, which advances to "auto".
        theme = cycle[(cycle.indexOf(theme) + 1) % cycle.length];
        applyTheme(theme);
        fetch("/__tolva/theme?set=" + encodeURIComponent(theme), { method: "POST" }).catch(function () {});
        renderMermaidDiagrams();
      });
    }
    if (darkQuery) {
      var onSchemeChange = function () {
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

  // -------------------------------------------------------------- contents

  function setupToc() {
    var nav = document.getElementById("toc");
    var button = document.getElementById("toc-toggle");
    if (!nav || !button) {
      return;
    }
    var links = [];
    var list = document.createElement("ol");
    article.querySelectorAll("h1, h2, h3, h4").forEach(function (heading) {
      var text = heading.textContent.trim();
      if (!heading.id || !text) {
        return;
      }
      var item = document.createElement("li");
      item.className = "toc-level-" + heading.tagName.charAt(1);
      var link = document.createElement("a");
      link.href = "#" + encodeURIComponent(heading.id);
      link.textContent = text;
      item.appendChild(link);
      list.appendChild(item);
      links.push({ heading: heading, link: link });
    });
    if (links.length === 0) {
      return;
    }
    nav.appendChild(list);
    nav.hidden = false;
    button.hidden = false;
    document.body.classList.add("has-toc");

    button.addEventListener("click", function () {
      var narrow = typeof window.matchMedia === "function" && window.matchMedia("(max-width: 1260px)").matches;
      document.body.classList.toggle(narrow ? "toc-open" : "toc-collapsed");
    });

    function updateActive() {
      var active = links[0];
      for (var i = 0; i < links.length; i++) {
        if (links[i].heading.getBoundingClientRect().top > 90) {
          break;
        }
        active = links[i];
      }
      links.forEach(function (entry) {
        entry.link.classList.toggle("is-active", entry === active);
      });
    }

    var updateScheduled = false;
    updateActive();
    window.addEventListener(
      "scroll",
      function () {
        if (updateScheduled) {
          return;
        }
        updateScheduled = true;
        window.requestAnimationFrame(function () {
          updateScheduled = false;
          updateActive();
        });
      },
      { passive: true }
    );
  }

  // ------------------------------------------------------------------ math

  var mathSkippedTags = ["script", "noscript", "style", "textarea", "pre", "code", "option"];
  var mathSkippedClasses = ["katex", "tolva-math", "tolva-mermaid"];

  function setupMath() {
    renderProtectedMath();
    if (typeof window.renderMathInElement !== "function") {
      return;
    }
    protectInlineDollarMath(article);
    window.renderMathInElement(article, {
      delimiters: [
        { left: "$$", right: "$$", display: true },
        { left: "\\[", right: "\\]", display: true },
        { left: "\\(", right: "\\)", display: false },
      ],
      throwOnError: false,
      ignoredTags: mathSkippedTags.slice(),
      ignoredClasses: mathSkippedClasses.slice(),
    });
  }

  // Typesets the spans in which the server hands over each formula's TeX.
  function renderProtectedMath() {
    if (typeof window.katex === "undefined") {
      return;
    }
    article.querySelectorAll(".tolva-math").forEach(function (span) {
      if (span.getAttribute("data-rendered") === "true") {
        return;
      }
      var tex = span.textContent;
      var display = span.getAttribute("data-display") === "true";
      try {
        window.katex.render(tex, span, { displayMode: display, throwOnError: false });
        span.setAttribute("data-rendered", "true");
      } catch (error) {
        span.classList.add("is-error");
        span.title = error && error.message ? error.message : String(error);
      }
    });
  }

  // Rewrites "$tex$" left as plain text (raw HTML, escaped Markdown) into
  // "\(tex\)", which the automatic renderer knows; a lone "$" is not among
  // its delimiters because prices would then turn into formulas.
  function protectInlineDollarMath(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    var candidates = [];
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.data && node.data.indexOf("$") >= 0 && !skipMathTextNode(node)) {
        candidates.push(node);
      }
    }
    candidates.forEach(function (textNode) {
      var t = textNode.data;
      var parts = [];
      var p = 0;
      var changed = false;
      var i = 0;
      while (i < t.length) {
        if (!isSingleDollar(t, i)) {
          i++;
          continue;
        }
        var j = -1;
        for (var k = i + 1; k < t.length && t[k] !== "\n"; k++) {
          if (isSingleDollar(t, k)) {
            j = k;
            break;
          }
        }
        if (j < 0) {
          i++;
          continue;
        }
        var source = t.slice(i + 1, j);
        if (looksLikeInlineMath(source)) {
          if (i > p) {
            parts.push(document.createTextNode(t.slice(p, i)));
          }
          parts.push(document.createTextNode("\\(" + source + "\\)"));
          p = j + 1;
          changed = true;
        }
        // A rejected pair's closing dollar never opens another formula.
        i = j + 1;
      }
      if (!changed) {
        return;
      }
      if (p < t.length) {
        parts.push(document.createTextNode(t.slice(p)));
      }
      var replacement = document.createDocumentFragment();
      parts.forEach(function (part) {
        replacement.appendChild(part);
      });
      textNode.parentNode.replaceChild(replacement, textNode);
    });
  }

  function skipMathTextNode(node) {
    for (var el = node.parentNode; el && el !== article; el = el.parentNode) {
      if (el.nodeType !== Node.ELEMENT_NODE) {
        continue;
      }
      if (mathSkippedTags.indexOf(el.tagName.toLowerCase()) >= 0) {
        return true;
      }
      for (var c = 0; c < mathSkippedClasses.length; c++) {
        if (el.classList.contains(mathSkippedClasses[c])) {
          return true;
        }
      }
    }
    return false;
  }

  function isSingleDollar(t, i) {
    return (
      t[i] === "$" &&
      (i === 0 || t[i - 1] !== "$") &&
      (i + 1 >= t.length || t[i + 1] !== "$") &&
      !isEscaped(t, i)
    );
  }

  function isEscaped(t, i) {
    var run = 0;
    for (var k = i - 1; k >= 0 && t[k] === "\\"; k--) {
      run++;
    }
    return run % 2 === 1;
  }

  // The same content test as the server's: some math character, or a lone
  // letter with optional digits (x, a1), so "$5 and $10" stays prose.
  var mathCharacters = /[\\_^{}=+\-*\/<>\u2211\u222B\u221A\u221E\u2248\u2260\u2264\u2265]/;
  var letterWithDigits = /^[A-Za-z][0-9]*$/;

  function looksLikeInlineMath(source) {
    var s = source.trim();
    if (s === "") {
      return false;
    }
    return mathCharacters.test(s) || letterWithDigits.test(s);
  }

  // -------------------------------------------------------------- diagrams

  function prepareMermaid() {
    if (typeof window.mermaid === "undefined") {
      return;
    }
    var blocks = [];
    article.querySelectorAll("pre > code").forEach(function (code) {
      if (
        code.classList.contains("language-mermaid") ||
        code.classList.contains("lang-mermaid") ||
        code.getAttribute("data-lang") === "mermaid"
      ) {
        blocks.push(code);
      }
    });
    blocks.forEach(function (code) {
      var host = document.createElement("div");
      host.className = "tolva-mermaid";
      host.dataset.source = code.textContent;
      var pre = code.parentNode;
      pre.parentNode.replaceChild(host, pre);
    });
    renderMermaidDiagrams();
  }

  function renderMermaidDiagrams() {
    if (typeof window.mermaid === "undefined") {
      return;
    }
    var hosts = article.querySelectorAll(".tolva-mermaid");
    if (hosts.length === 0) {
      return;
    }
    mermaidRun++;
    var run = mermaidRun;
    window.mermaid.initialize({
      startOnLoad: false,
      securityLevel: "strict",
      theme: resolvedTheme() === "dark" ? "dark" : "default",
    });
    hosts.forEach(function (host, index) {
      // Redraws start from the kept source, never from an earlier drawing.
      var source = host.dataset.source || host.textContent;
      var id = "tolva-mermaid-" + run + "-" + index;
      host.classList.remove("is-error");
      host.classList.add("is-rendering");
      var pending;
      try {
        pending = Promise.resolve(window.mermaid.render(id, source));
      } catch (error) {
        pending = Promise.reject(error);
      }
      pending.then(
        function (result) {
          if (run !== mermaidRun) {
            return;
          }
          host.innerHTML = result.svg;
          host.classList.remove("is-rendering");
          if (typeof result.bindFunctions === "function") {
            result.bindFunctions(host);
          }
        },
        function (error) {
          if (run !== mermaidRun) {
            return;
          }
          var pre = document.createElement("pre");
          var code = document.createElement("code");
          code.textContent = error && error.message ? error.message : String(error);
          pre.appendChild(code);
          host.replaceChildren(pre);
          host.classList.remove("is-rendering");
          host.classList.add("is-error");
        }
      );
    });
  }

  // ---------------------------------------------------------------- search

  function setupSearch() {
    var panel = document.getElementById("search-panel");
    var input = document.getElementById("search-input");
    var counter = document.getElementById("search-count");
    var prevButton = document.getElementById("search-prev");
    var nextButton = document.getElementById("search-next");
    var closeButton = document.getElementById("search-close");
    if (!panel || !input || !counter || !prevButton || !nextButton || !closeButton) {
      return;
    }
    var openButton = document.getElementById("search-open");
    var skippedTags = ["script", "style", "textarea", "input", "button"];
    var hits = [];
    var current = -1;
    var pending = null;

    function cancelPending() {
      if (pending !== null) {
        clearTimeout(pending);
        pending = null;
      }
    }

    function isSearchable(node) {
      for (var el = node.parentNode; el && el !== article; el = el.parentNode) {
        if (el.nodeType !== Node.ELEMENT_NODE) {
          continue;
        }
        if (skippedTags.indexOf(el.tagName.toLowerCase()) >= 0) {
          return false;
        }
        if (el.classList.contains("katex") || el.classList.contains("tolva-mermaid")) {
          return false;
        }
      }
      return true;
    }

    function clearMarks() {
      hits.forEach(function (mark) {
        var parent = mark.parentNode;
        if (!parent) {
          return;
        }
        parent.replaceChild(document.createTextNode(mark.textContent), mark);
        parent.normalize();
      });
      hits = [];
      current = -1;
    }

    function runSearch() {
      cancelPending();
      clearMarks();
      var query = input.value;
      if (query === "") {
        counter.textContent = "0/0";
        return;
      }
      var needle = query.toLowerCase();
      var walker = document.createTreeWalker(article, NodeFilter.SHOW_TEXT);
      var taken = [];
      for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.data && isSearchable(node) && node.data.toLowerCase().indexOf(needle) >= 0) {
          taken.push(node);
        }
      }
      taken.forEach(function (textNode) {
        var text = textNode.data;
        var lower = text.toLowerCase();
        var replacement = document.createDocumentFragment();
        var p = 0;
        // Lower-casing keeps the length of nearly all text; where it does
        // not (a few letters such as U+0130), positions are clamped so that
        // marks never overlap or run past the node.
        for (var at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + needle.length)) {
          var start = Math.max(at, p);
          var end = Math.min(text.length, at + query.length);
          if (end <= start) {
            continue;
          }
          if (start > p) {
            replacement.appendChild(document.createTextNode(text.slice(p, start)));
          }
          var mark = document.createElement("mark");
          mark.className = "tolva-search-hit";
          mark.textContent = text.slice(start, end);
          replacement.appendChild(mark);
          hits.push(mark);
          p = end;
        }
        if (p < text.length) {
          replacement.appendChild(document.createTextNode(text.slice(p)));
        }
        textNode.parentNode.replaceChild(replacement, textNode);
      });
      if (hits.length > 0) {
        activate(0);
      } else {
        counter.textContent = "0/0";
      }
    }

    function scheduleSearch() {
      cancelPending();
      if (input.value === "") {
        runSearch();
        return;
      }
      counter.textContent = "...";
      pending = setTimeout(function () {
        pending = null;
        runSearch();
      }, 120);
    }

    function flushSearch() {
      if (pending !== null) {
        runSearch();
      }
    }

    function activate(target) {
      if (hits.length === 0) {
        current = -1;
        counter.textContent = "0/0";
        return;
      }
      if (current >= 0 && hits[current]) {
        hits[current].classList.remove("is-active");
      }
      current = ((target % hits.length) + hits.length) % hits.length;
      var hit = hits[current];
      hit.classList.add("is-active");
      counter.textContent = current + 1 + "/" + hits.length;
      hit.scrollIntoView({ block: "center", inline: "nearest" });
    }

    function step(delta) {
      flushSearch();
      activate(current + delta);
    }

    function openSearch() {
      panel.hidden = false;
      input.focus();
      input.select();
      runSearch();
    }

    function closeSearch() {
      // A hidden element keeps the focus until the browser next lays the
      // page out; a "/" typed before that would go into the hidden input.
      if (panel.contains(document.activeElement)) {
        document.activeElement.blur();
      }
      panel.hidden = true;
      cancelPending();
      clearMarks();
      input.value = "";
      counter.textContent = "0/0";
    }

    function isTyping(target) {
      if (!target || target.nodeType !== Node.ELEMENT_NODE) {
        return false;
      }
      var tag = target.tagName.toLowerCase();
      return tag === "input" || tag === "textarea" || target.isContentEditable;
    }

    if (openButton) {
      openButton.addEventListener("click", openSearch);
    }
    input.addEventListener("input", scheduleSearch);
    prevButton.addEventListener("click", function () {
      step(-1);
    });
    nextButton.addEventListener("click", function () {
      step(1);
    });
    closeButton.addEventListener("click", closeSearch);

    document.addEventListener("keydown", function (event) {
      var key = typeof event.key === "string" ? event.key : "";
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

  // ------------------------------------------------- copy, print and open

  function copyText(text) {
    if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
      return navigator.clipboard.writeText(text);
    }
    return new Promise(function (resolve, reject) {
      var area = document.createElement("textarea");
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
    var blocks = Array.prototype.slice.call(article.querySelectorAll("pre"));
    blocks.forEach(function (pre) {
      if (pre.closest(".tolva-mermaid")) {
        return;
      }
      if (pre.parentNode && pre.parentNode.classList && pre.parentNode.classList.contains("tolva-code")) {
        return;
      }
      var wrapper = document.createElement("div");
      wrapper.className = "tolva-code";
      var button = document.createElement("button");
      button.className = "tolva-copy";
      button.type = "button";
      button.title = "코드 복사";
      button.textContent = "\u29C9";
      pre.parentNode.replaceChild(wrapper, pre);
      wrapper.appendChild(pre);
      wrapper.appendChild(button);
      button.addEventListener("click", function () {
        copyText(pre.textContent).then(
          function () {
            showCopyResult(button, "\u2713");
          },
          function () {
            showCopyResult(button, "!");
          }
        );
      });
    });
  }

  function showCopyResult(button, sign) {
    button.textContent = sign;
    setTimeout(function () {
      button.textContent = "\u29C9";
    }, 900);
  }

  function setupPrint() {
    var button = document.getElementById("print-doc");
    if (button) {
      button.addEventListener("click", function () {
        window.print();
      });
    }
  }

  function setupOpenFile() {
    var button = document.getElementById("open-file");
    if (button) {
      button.addEventListener("click", function () {
        window.location.href = "/__tolva/pick";
      });
    }
  }

  // ------------------------------------------------------------- bootstrap
  // Last, so that the tables above are initialised before any step runs.

  setupTheme();
  setupOpenFile();
  setupPrint();
  // Math before the contents, so contents links carry typeset heading text;
  // diagrams before copy buttons, so diagram blocks get no button.
  setupMath();
  prepareMermaid();
  setupCodeCopy();
  setupToc();
  setupSearch();
  setupPolling();
})();
