// The pre-rendered set-up a reader would otherwise use, for the page
// benchmark: cmark-gfm's HTML (with its GitHub extensions and raw HTML
// passed through) in github-markdown-css, highlight.js on the code blocks,
// KaTeX's automatic renderer on the text, and Mermaid fetched only when the
// page holds a diagram. A small static server on 127.0.0.1 serves it.
//
// Its page marks "peer-ready" once its last script is done: code
// highlighted, formulas typeset and (when there is one) every diagram drawn.
import { execFileSync } from "node:child_process";
import http from "node:http";
import path from "node:path";
import fs from "node:fs";
import { build } from "esbuild";
import { repoRoot } from "../tests/browser/harness.mjs";

const modules = path.join(repoRoot, "node_modules");

// The page's own script: deferred, it runs once the document is parsed.
const peerScript = `(async () => {
  const article = document.querySelector("article.markdown-body");
  // Blocks without a language stay plain, as on the viewer's page (guessing
  // a language for each would only slow this side down).
  for (const code of article.querySelectorAll("pre > code:not([class])")) code.classList.add("nohighlight");
  const diagrams = [];
  for (const code of article.querySelectorAll("pre > code.language-mermaid")) {
    const host = document.createElement("pre");
    host.className = "mermaid";
    host.textContent = code.textContent;
    code.parentNode.replaceWith(host);
    diagrams.push(host);
  }
  hljs.highlightAll();
  renderMathInElement(article, {
    delimiters: [
      { left: "$$", right: "$$", display: true },
      { left: "\\\\[", right: "\\\\]", display: true },
      { left: "\\\\(", right: "\\\\)", display: false },
      { left: "$", right: "$", display: false },
    ],
    throwOnError: false,
  });
  if (diagrams.length > 0) {
    await new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "/assets/mermaid.min.js";
      script.onload = resolve;
      script.onerror = reject;
      document.head.appendChild(script);
    });
    mermaid.initialize({ startOnLoad: false, theme: matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "default" });
    await mermaid.run({ nodes: diagrams });
  }
  performance.mark("peer-ready");
})();
`;

function pageOf(body) {
  return `<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>pre-rendered</title>
<link rel="stylesheet" href="/assets/github-markdown.css">
<link rel="stylesheet" href="/assets/hljs-light.css" media="(prefers-color-scheme: light)">
<link rel="stylesheet" href="/assets/hljs-dark.css" media="(prefers-color-scheme: dark)">
<link rel="stylesheet" href="/assets/katex.min.css">
<style>.markdown-body{box-sizing:border-box;min-width:200px;max-width:980px;margin:0 auto;padding:45px}</style>
<script defer src="/assets/highlight.min.js"></script>
<script defer src="/assets/katex.min.js"></script>
<script defer src="/assets/auto-render.min.js"></script>
<script defer src="/assets/peer.js"></script>
</head>
<body>
<article class="markdown-body">
${body}</article>
</body>
</html>
`;
}

export function renderWithCmarkGfm(markdown) {
  const extensions = ["table", "strikethrough", "autolink", "tasklist", "footnotes"].flatMap((e) => ["-e", e]);
  return execFileSync("cmark-gfm", ["--unsafe", ...extensions], { input: markdown, maxBuffer: 1 << 30, encoding: "utf8" });
}

// highlight.js as npm ships it is CommonJS: bundled once into the one
// script a page would load (its common languages, as its own browser build).
async function highlightBundle() {
  const result = await build({
    entryPoints: [path.join(modules, "highlight.js/lib/common.js")],
    bundle: true,
    minify: true,
    format: "iife",
    globalName: "hljs",
    write: false,
    logLevel: "silent",
  });
  return result.outputFiles[0].text;
}

const contentTypes = { ".css": "text/css", ".js": "text/javascript", ".html": "text/html; charset=utf-8" };

// Serves `documents` (name -> Markdown) as pre-rendered pages; resolves with
// { urlOf(name), stop() }.
export async function startPeer(documents) {
  const assets = new Map([
    ["github-markdown.css", fs.readFileSync(path.join(modules, "github-markdown-css/github-markdown.css"))],
    ["hljs-light.css", fs.readFileSync(path.join(modules, "highlight.js/styles/github.min.css"))],
    ["hljs-dark.css", fs.readFileSync(path.join(modules, "highlight.js/styles/github-dark.min.css"))],
    ["katex.min.css", fs.readFileSync(path.join(modules, "katex/dist/katex.min.css"))],
    ["katex.min.js", fs.readFileSync(path.join(modules, "katex/dist/katex.min.js"))],
    ["auto-render.min.js", fs.readFileSync(path.join(modules, "katex/dist/contrib/auto-render.min.js"))],
    ["mermaid.min.js", fs.readFileSync(path.join(modules, "mermaid/dist/mermaid.min.js"))],
    ["highlight.min.js", Buffer.from(await highlightBundle())],
    ["peer.js", Buffer.from(peerScript)],
  ]);
  for (const file of fs.readdirSync(path.join(modules, "katex/dist/fonts"))) {
    assets.set(`fonts/${file}`, fs.readFileSync(path.join(modules, "katex/dist/fonts", file)));
  }
  const pages = new Map();
  for (const [name, markdown] of Object.entries(documents)) {
    pages.set(`/${name}.html`, Buffer.from(pageOf(renderWithCmarkGfm(markdown))));
  }
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let body = pages.get(url.pathname);
    let type = contentTypes[".html"];
    if (!body && url.pathname.startsWith("/assets/")) {
      body = assets.get(url.pathname.slice("/assets/".length));
      type = contentTypes[path.extname(url.pathname)] ?? "application/octet-stream";
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": type, "Content-Length": body.length, "Cache-Control": "max-age=3600" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    urlOf: (name) => `${origin}/${name}.html`,
    // Chromium keeps idle connections open, which close() would wait for.
    stop: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}
