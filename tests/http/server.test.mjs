// The viewer over real HTTP: document pages, the folder's files, the status
// endpoint, the embedded assets, redirects, settings endpoints and request
// checks.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, rawExchange, request, runViewer, startViewer, viewerBinary } from "./harness.mjs";

const skip = missingBinary();

function configOf(html) {
  const match = html.match(/window\.__TOLVA__ = (\{.*?\});<\/script>/);
  assert.ok(match, "page has its configuration object");
  return JSON.parse(match[1]);
}

describe("command line", { skip }, () => {
  test("--version and -v print the version; other spellings are paths", () => {
    for (const flag of ["--version", "-v"]) {
      const result = runViewer([flag, "ignored.md"]);
      assert.equal(result.status, 0);
      assert.equal(result.stdout, "tolva v0.4.0\n");
    }
  });

  test("--help and -h print the usage text with the settings files", () => {
    const fixture = makeFixture();
    try {
      for (const flag of ["--help", "-h"]) {
        const result = spawnSync(viewerBinary, [flag, "ignored.md"], {
          encoding: "utf8",
          timeout: 10000,
          env: { ...process.env, BROWSER: "false", XDG_CONFIG_HOME: fixture.config },
        });
        assert.equal(result.status, 0, flag);
        assert.equal(result.stderr, "");
        assert.match(result.stdout, /^tolva v0\.4\.0 - 마크다운 뷰어 \/ Markdown viewer\n/);
        for (const part of ["tolva [파일 | FILE]", "-v, --version", path.join(fixture.config, "tolva", "theme"),
          path.join(fixture.config, "tolva", "recent.json")]) {
          assert.ok(result.stdout.includes(part), `${flag}: ${part}`);
        }
      }
      assert.deepEqual(fs.readdirSync(fixture.config), [], "asking for help writes no settings");
    } finally {
      fixture.remove();
    }
  });

  test("a file named --help is opened as ./--help", async () => {
    const fixture = makeFixture();
    fs.writeFileSync(path.join(fixture.root, "--help"), "# Not the usage text\n");
    const viewer = await startViewer(fixture, ["./--help"]);
    try {
      const page = await request(viewer.port, "/");
      assert.equal(page.status, 200);
      assert.match(page.body.toString(), /<h1[^>]*>Not the usage text<\/h1>/);
    } finally {
      viewer.stop();
      fixture.remove();
    }
  });
});

// What a user sees on standard error when no browser comes up, or when
// start-up itself fails: the address, and why, in Korean.
describe("start-up messages", { skip }, () => {
  const addressLine = /^tolva: 문서를 보여 주는 주소: (http:\/\/127\.\d+\.\d+\.\d+:\d+\/\S*)$/m;
  const failedLine = "tolva: 브라우저를 열지 못했습니다. 위 주소를 브라우저의 주소 창에 붙여 넣으세요.";

  test("the address is printed when the browser opens", async () => {
    const fixture = makeFixture({ "a.md": "# a\n" });
    const viewer = await startViewer(fixture, [path.join(fixture.docs, "a.md")]);
    try {
      await request(viewer.port, "/__tolva/status");
      assert.equal(viewer.output().match(addressLine)?.[1], viewer.url);
      assert.ok(!viewer.output().includes(failedLine), viewer.output());
    } finally {
      viewer.stop();
      fixture.remove();
    }
  });

  // $BROWSER entries that cannot start or that fail, and no display for
  // xdg-open (kept out of PATH too, so it cannot open anything else).
  for (const browser of ["false", "false:sh -c false %s", "/no/such/browser:false"]) {
    test(`every browser command failing is said on standard error (BROWSER=${browser})`, async () => {
      const fixture = makeFixture();
      const bin = path.join(fixture.root, "bin");
      fs.mkdirSync(bin);
      fs.symlinkSync("/bin/false", path.join(bin, "false"));
      fs.symlinkSync("/bin/sh", path.join(bin, "sh"));
      const child = spawn(viewerBinary, [""], {
        env: { PATH: bin, BROWSER: browser, XDG_CONFIG_HOME: fixture.config, HOME: fixture.root },
        stdio: ["ignore", "ignore", "pipe"],
      });
      let stderr = "";
      child.stderr.on("data", (chunk) => (stderr += chunk));
      try {
        const deadline = Date.now() + 20000;
        while (!stderr.includes(failedLine) && Date.now() < deadline && child.exitCode === null) {
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        const lines = stderr.trimEnd().split("\n");
        assert.match(lines[0], addressLine);
        assert.equal(lines[1], failedLine, stderr);
        // The printed address lets the user in as the opened one would.
        const { hostname, port, searchParams } = new URL(lines[0].match(addressLine)[1]);
        assert.match(searchParams.get("key"), /^[0-9a-f]{32}$/);
        const cookie = `tolva-${port}=${searchParams.get("key")}`;
        assert.equal((await request(Number(port), "/__tolva/status", { cookie, address: hostname })).status, 200, "the server runs on");
      } finally {
        child.kill("SIGKILL");
        fixture.remove();
      }
    });
  }

  test("a listener that cannot be opened ends with a Korean message, the reason and exit code 1", () => {
    const fixture = makeFixture();
    try {
      // Room for the standard streams and little else: the loopback socket
      // (or the I/O context before it) gets no descriptor.
      for (const limit of [4, 5]) {
        const result = spawnSync("prlimit", [`--nofile=${limit}:${limit}`, viewerBinary, ""], {
          encoding: "utf8",
          timeout: 10000,
          env: { ...process.env, BROWSER: "true", DISPLAY: "", WAYLAND_DISPLAY: "", XDG_CONFIG_HOME: fixture.config },
        });
        assert.equal(result.status, 1, `limit ${limit}: ${result.stderr}`);
        assert.equal(result.stderr, "tolva: 127.0.0.1에서 연결을 받을 포트를 열지 못했습니다: Too many open files\n");
      }
    } finally {
      fixture.remove();
    }
  });
});

describe("without a document", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "a.md": "# a\n" });
    viewer = await startViewer(fixture, [""]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("the browser is opened at the server's root", () => {
    assert.match(viewer.url, /^http:\/\/127\.\d+\.\d+\.\d+:\d+\/\?key=[0-9a-f]{32}$/);
  });

  test("/ is the help page; everything else is 404", async () => {
    const help = await request(viewer.port, "/");
    assert.equal(help.status, 200);
    const html = help.body.toString();
    assert.match(html, /<title>tolva · tolva<\/title>/);
    assert.deepEqual(configOf(html), { stamp: "help", path: "/", theme: "auto", token: await viewer.token(), opening: 0 });
    for (const target of ["/a.md", "/__tolva/other", "/__tolva/assets/nothing.js"]) {
      const missing = await request(viewer.port, target);
      assert.equal(missing.status, 404, target);
      assert.equal(missing.body.toString(), "404 page not found\n");
      assert.equal(missing.headers["content-type"], "text/plain; charset=utf-8");
      assert.equal(missing.headers["x-content-type-options"], "nosniff");
    }
  });

  test("status answers help for any path", async () => {
    for (const target of ["/__tolva/status?p=%2F", "/__tolva/status", "/__tolva/status?p=/a.md&x=%zz"]) {
      const status = await request(viewer.port, target);
      assert.equal(status.body.toString(), '{"stamp":"help"}\n');
    }
  });
});

describe("with a document", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({
      "doc.md": "# Title\n\ntext\n",
      "README.MD": "# upper\n",
      "notes.md.txt": "plain text",
      "sub/index.html": "<p>index page</p>",
      "list/b.txt": "b",
      "list/a & b.md": "x",
      "list/z/": "",
      "folder.md/": "",
      "pic.png": Buffer.from("89504e470d0a1a0a0000000d49484452", "hex"),
    });
    fs.writeFileSync(path.join(fixture.root, "secret.md"), "SECRET-OUTSIDE");
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("/ renders the document with the page headers", async () => {
    const page = await request(viewer.port, "/");
    assert.equal(page.status, 200);
    assert.equal(page.headers["content-type"], "text/html; charset=utf-8");
    assert.equal(page.headers["cache-control"], "no-store");
    assert.match(page.headers["content-security-policy"], /script-src 'nonce-[0-9a-f]{32}'/);
    const html = page.body.toString();
    assert.match(html, /<title>doc\.md · tolva<\/title>/);
    const config = configOf(html);
    assert.equal(config.path, "/");
    assert.match(config.stamp, /^\d+-14$/);
    const status = await request(viewer.port, "/__tolva/status?p=%2F");
    assert.equal(status.headers["content-type"], "application/json");
    assert.equal(status.body.toString(), `{"stamp":"${config.stamp}"}\n`);
  });

  test("Markdown in any letter case is rendered; other files are served as they are", async () => {
    const upper = await request(viewer.port, "/README.MD");
    assert.match(upper.body.toString(), /<title>README\.MD · tolva<\/title>/);
    const text = await request(viewer.port, "/notes.md.txt");
    assert.equal(text.body.toString(), "plain text");
    assert.equal(text.headers["content-type"], "text/plain; charset=utf-8");
    const png = await request(viewer.port, "/pic.png");
    assert.equal(png.headers["content-type"], "image/png");
    assert.ok(png.headers["last-modified"]);
    const again = await request(viewer.port, "/pic.png", { headers: { "If-Modified-Since": png.headers["last-modified"] } });
    assert.equal(again.status, 304);
  });

  test("folders: redirects, index.html and a sorted listing", async () => {
    const noSlash = await request(viewer.port, "/sub");
    assert.equal(noSlash.status, 301);
    assert.equal(noSlash.headers.location, "sub/");
    const index = await request(viewer.port, "/sub/");
    assert.equal(index.body.toString(), "<p>index page</p>");
    const indexName = await request(viewer.port, "/sub/index.html");
    assert.equal(indexName.status, 301);
    assert.equal(indexName.headers.location, "./");
    const listing = await request(viewer.port, "/list/");
    assert.equal(listing.headers["content-type"], "text/html; charset=utf-8");
    const names = [...listing.body.toString().matchAll(/<a href="([^"]*)">([^<]*)<\/a>/g)].map((m) => [m[1], m[2]]);
    assert.deepEqual(names, [
      ["a%20&%20b.md", "a &amp; b.md"],
      ["b.txt", "b.txt"],
      ["z/", "z/"],
    ]);
  });

  test("the served folder's own listing is /?list, since / is the document", async () => {
    const listing = await request(viewer.port, "/?list");
    assert.equal(listing.status, 200);
    assert.equal(listing.headers["content-type"], "text/html; charset=utf-8");
    const names = [...listing.body.toString().matchAll(/<a href="[^"]*">([^<]*)<\/a>/g)].map((m) => m[1]);
    assert.deepEqual(names, ["README.MD", "doc.md", "folder.md/", "list/", "notes.md.txt", "pic.png", "sub/"]);
    // Other queries on / are still the document.
    assert.match((await request(viewer.port, "/?lists")).body.toString(), /<h1[^>]*>Title<\/h1>/);
  });

  test("a folder named like Markdown is an unreadable file: retry stamps count up", async () => {
    const first = configOf((await request(viewer.port, "/folder.md")).body.toString());
    const second = configOf((await request(viewer.port, "/folder.md")).body.toString());
    assert.match(first.stamp, /^retry-\d+$/);
    assert.equal(Number(second.stamp.slice(6)), Number(first.stamp.slice(6)) + 1);
  });

  test("a missing Markdown file shows the error page with the stamp gone", async () => {
    const page = await request(viewer.port, "/missing.md");
    assert.equal(page.status, 200);
    const html = page.body.toString();
    assert.match(html, /파일을 열 수 없습니다/);
    assert.equal(configOf(html).stamp, "gone");
    const status = await request(viewer.port, "/__tolva/status?p=%2Fmissing.md");
    assert.equal(status.body.toString(), '{"stamp":"gone"}\n');
  });

  test("status: outside the folder is help, no p is the folder", async () => {
    const outside = await request(viewer.port, "/__tolva/status?p=..%2Fsecret.md");
    assert.equal(outside.body.toString(), '{"stamp":"help"}\n');
    const folder = await request(viewer.port, "/__tolva/status", { method: "POST" });
    assert.match(folder.body.toString(), /^\{"stamp":"\d+-0"\}\n$/);
  });

  test("the router redirects non-canonical paths with 307, keeping the query", async () => {
    const dotted = await request(viewer.port, "/sub/../doc.md?x=1");
    assert.equal(dotted.status, 307);
    assert.equal(dotted.headers.location, "/doc.md?x=1");
    const assets = await request(viewer.port, "/__tolva/assets");
    assert.equal(assets.status, 307);
    assert.equal(assets.headers.location, "/__tolva/assets/");
  });

  test("embedded assets: types, cache headers, ranges, HEAD and 404s", async () => {
    const app = await request(viewer.port, "/__tolva/assets/app.js");
    assert.equal(app.status, 200);
    assert.equal(app.headers["content-type"], "text/javascript; charset=utf-8");
    assert.equal(app.headers["cache-control"], "public, max-age=31536000, immutable");
    assert.equal(app.headers["x-content-type-options"], "nosniff");
    assert.equal(app.headers["last-modified"], undefined);
    // The page script as bundled beside the executable, from web/app/.
    const bundled = path.join(path.dirname(viewerBinary), "generated", "web", "app.js");
    assert.equal(app.body.toString(), fs.readFileSync(bundled, "utf8"));

    const css = await request(viewer.port, "/__tolva/assets/katex.min.css");
    assert.equal(css.body.length, 25146);
    assert.match(css.body.toString(), /url\(\/__tolva\/assets\/katex\/fonts\/KaTeX_Main-Regular\.woff2\)/);

    const font = await request(viewer.port, "/__tolva/assets/katex/fonts/KaTeX_Main-Regular.woff2");
    assert.equal(font.headers["content-type"], "font/woff2");
    assert.equal(font.headers["cache-control"], "public, max-age=31536000, immutable");

    const range = await request(viewer.port, "/__tolva/assets/mermaid.min.js", { headers: { Range: "bytes=100-199" } });
    assert.equal(range.status, 206);
    assert.equal(range.headers["content-range"], "bytes 100-199/3565102");
    assert.equal(range.body.length, 100);

    const head = await request(viewer.port, "/__tolva/assets/katex.min.js", { method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal(head.headers["content-length"], "271142");
    assert.equal(head.body.length, 0);

    for (const target of ["/__tolva/assets/", "/__tolva/assets/katex", "/__tolva/assets/katex/", "/__tolva/assets/APP.JS"]) {
      const missing = await request(viewer.port, target);
      assert.equal(missing.status, 404, target);
      assert.equal(missing.body.toString(), "404 page not found\n");
    }
    // Dot-dot elements are resolved before a name is formed: the router
    // sends the browser to the clean name, which stays inside the set.
    const climbed = await request(viewer.port, "/__tolva/assets/katex/fonts/%2E%2E/%2E%2E/app.js");
    assert.equal(climbed.status, 307);
    assert.equal(climbed.headers.location, "/__tolva/assets/app.js");
  });

  test("a foreign Host is refused; ours is served", async () => {
    const foreign = await request(viewer.port, "/", { headers: { Host: `attacker.example:${viewer.port}` } });
    assert.equal(foreign.status, 403);
    assert.equal(foreign.body.toString(), "403 Forbidden\n");
    const otherPort = await request(viewer.port, "/", { headers: { Host: `${viewer.address}:1` } });
    assert.equal(otherPort.status, 403);
    // Only the address the viewer listens on: its cookie goes nowhere else.
    for (const other of [`localhost:${viewer.port}`, `127.0.0.1:${viewer.port}`]) {
      assert.equal((await request(viewer.port, "/", { headers: { Host: other } })).status, 403, other);
    }
    const ours = await request(viewer.port, "/", { headers: { Host: viewer.host } });
    assert.equal(ours.status, 200);
  });

  test("bad requests get a 4xx and the server keeps serving", async () => {
    const cases = [
      "GARBAGE\r\n\r\n",
      "GET /doc.md HTTP/1.1\r\nHost: x\r\nX-Big: " + "a".repeat(2 * 1024 * 1024) + "\r\n\r\n",
      `GET /%zz HTTP/1.1\r\nHost: ${viewer.host}\r\nConnection: close\r\n\r\n`,
      `GET /a%00b.md HTTP/1.1\r\nHost: ${viewer.host}\r\nConnection: close\r\n\r\n`,
      "GET /\u0000 HTTP/1.1\r\n\r\n",
    ];
    for (const bytes of cases) {
      const answer = await rawExchange(viewer.port, bytes);
      assert.match(answer, /^HTTP\/1\.1 4\d\d /, JSON.stringify(bytes.slice(0, 40)));
    }
    const invalidUtf8 = await request(viewer.port, "/%FF%FE.md");
    assert.ok(invalidUtf8.status === 200 || invalidUtf8.status === 404);
    assert.equal((await request(viewer.port, "/")).status, 200);
  });

  test("no request path reaches a file outside the folder", async () => {
    const pieces = ["..", "%2e%2e", "%2E.", ".", "/", "%2f", "\\", "%5c", "secret.md", "docs", "%00", "//", "a"];
    let seed = 7;
    const next = () => {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      return seed >>> 8;
    };
    const targets = new Set(["/../secret.md", "/..%2fsecret.md", "/%2e%2e/secret.md", "/..%5csecret.md", "/sub/../../secret.md"]);
    while (targets.size < 3000) {
      let target = "/";
      const count = 1 + (next() % 10);
      for (let i = 0; i < count; i++) target += pieces[next() % pieces.length];
      targets.add(target + "secret.md");
    }
    for (const target of targets) {
      const answer = await request(viewer.port, target).catch(() => null);
      if (answer) assert.ok(!answer.body.toString().includes("SECRET-OUTSIDE"), target);
    }
    assert.ok(viewer.alive());
  });
});

describe("theme and open endpoints", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n", "other.md": "# other\n", "note.txt": "n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("a valid theme is kept and stored; anything else is 400", async () => {
    const set = await request(viewer.port, "/__tolva/theme?set=dark", { method: "POST" });
    assert.equal(set.status, 204);
    assert.equal(set.body.length, 0);
    assert.equal(fs.readFileSync(path.join(fixture.config, "tolva", "theme"), "utf8"), "dark");
    const html = (await request(viewer.port, "/")).body.toString();
    assert.match(html, /<style id="css-light" media="not all">/);
    assert.match(html, /<style id="css-dark" media="all">/);
    for (const bad of ["?set=Dark", "?set=", "", "?x=dark"]) {
      const refused = await request(viewer.port, "/__tolva/theme" + bad, { method: "POST" });
      assert.equal(refused.status, 400);
      assert.equal(refused.body.toString(), "invalid theme\n");
    }
    const viaGet = await request(viewer.port, "/__tolva/theme?set=light");
    assert.equal(viaGet.status, 204);
  });

  test("requests from other sites may not switch anything", async () => {
    for (const target of ["/__tolva/theme?set=auto", "/__tolva/open?p=x.md", "/__tolva/pick"]) {
      for (const site of ["cross-site", "same-site"]) {
        const refused = await request(viewer.port, target, { headers: { "Sec-Fetch-Site": site } });
        assert.equal(refused.status, 403, `${target} ${site}`);
      }
    }
    const own = await request(viewer.port, "/__tolva/theme?set=auto", { headers: { "Sec-Fetch-Site": "same-origin" } });
    assert.equal(own.status, 204);
  });

  test("open accepts listed files only and redirects to /", async () => {
    const unlisted = await request(viewer.port, "/__tolva/open?p=" + encodeURIComponent(path.join(fixture.docs, "other.md")));
    assert.equal(unlisted.status, 400);
    assert.equal(unlisted.body.toString(), "invalid recent file\n");
    const listed = await request(viewer.port, "/__tolva/open?p=" + encodeURIComponent(path.join(fixture.docs, "doc.md")));
    assert.equal(listed.status, 303);
    assert.equal(listed.headers.location, "/");
    assert.equal(listed.body.toString(), '<a href="/">See Other</a>.\n');
    for (const bad of ["", "?p=", "?p=" + encodeURIComponent(path.join(fixture.docs, "note.txt"))]) {
      assert.equal((await request(viewer.port, "/__tolva/open" + bad)).status, 400, bad);
    }
  });

  test("pick without a desktop keeps the document and redirects", async () => {
    const before = configOf((await request(viewer.port, "/")).body.toString()).stamp;
    const pick = await request(viewer.port, "/__tolva/pick");
    assert.equal(pick.status, 303);
    assert.equal(pick.headers.location, "/");
    assert.equal(configOf((await request(viewer.port, "/")).body.toString()).stamp, before);
  });
});
