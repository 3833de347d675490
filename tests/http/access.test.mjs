// Who gets in: the access key of the opened address and the cookie it turns
// into, the endpoint token of the theme, open and pick endpoints, the Host
// rules, and the headers each kind of answer carries.
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { cookieLine, makeFixture, missingBinary, rawExchange, request, startViewer } from "./harness.mjs";

const skip = missingBinary();
const refusal = "403 접근 거부: tolva가 브라우저로 연 주소나 화면에 출력한 주소로 접속하세요.\n";

function keyOf(viewer) {
  return new URL(viewer.url).searchParams.get("key");
}

describe("the access key", { skip }, () => {
  let fixture, viewer, other;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n", "note.txt": "note\n", "sub/page.md": "# sub\n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
    other = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    other?.stop();
    fixture?.remove();
  });

  test("the opened address carries 128 random bits, another in each viewer", () => {
    assert.match(viewer.url, /^http:\/\/127\.\d+\.\d+\.\d+:\d+\/\?key=[0-9a-f]{32}$/);
    assert.notEqual(keyOf(viewer), keyOf(other));
  });

  // Browsers send a host's cookies to every port of it: on 127.0.0.1 the
  // cookie would go to any listener there that a document links to.
  test("each viewer listens on a loopback address of its own, never 127.0.0.1", async () => {
    for (const each of [viewer, other]) {
      const parts = each.address.split(".").map(Number);
      assert.equal(parts.length, 4, each.address);
      assert.equal(parts[0], 127, each.address);
      assert.ok(parts.every((part) => Number.isInteger(part) && part >= 0 && part <= 255), each.address);
      assert.ok(parts[3] >= 1 && parts[3] <= 254, each.address);
      assert.notEqual(each.address, "127.0.0.1");
    }
    assert.notEqual(viewer.address, other.address);
    assert.equal((await request(viewer.port, "/")).status, 200);
    const refused = await new Promise((resolve) => {
      const socket = net.connect(viewer.port, "127.0.0.1", () => {
        socket.destroy();
        resolve("connected");
      });
      socket.on("error", (error) => resolve(error.code));
    });
    assert.equal(refused, "ECONNREFUSED");
  });

  test("without the cookie or the key everything is refused, with a note on which address to use", async () => {
    const key = keyOf(viewer);
    const refusedCookies = [
      false,
      `tolva-${viewer.port}=${key.slice(0, -1)}`,
      `tolva-${viewer.port}=${key}0`,
      `tolva-${viewer.port}=${key.toUpperCase()}`,
      `tolva-${other.port}=${key}`,
      `tolva-${viewer.port + 1}=${key}`,
      `tolva=${key}`,
      key,
      `tolva-${viewer.port}=`,
    ];
    const targets = ["/", "/doc.md", "/note.txt", "/sub/", "/__tolva/assets/app.js", "/__tolva/status?p=%2F", "/nothing.md"];
    for (const cookie of refusedCookies) {
      for (const target of targets) {
        const answer = await request(viewer.port, target, { cookie, token: false });
        assert.equal(answer.status, 403, `${target} with ${cookie}`);
        assert.equal(answer.body.toString(), refusal);
        assert.equal(answer.headers["content-type"], "text/plain; charset=utf-8");
        assert.equal(answer.headers["x-content-type-options"], "nosniff");
        assert.equal(answer.headers["set-cookie"], undefined);
      }
    }
    for (const wrong of [key.slice(1), "", key.toUpperCase(), keyOf(other)]) {
      const answer = await request(viewer.port, `/?key=${wrong}`, { cookie: false });
      assert.equal(answer.status, 403, wrong);
    }
  });

  test("the key is answered with the cookie and a redirect without it, whatever the method", async () => {
    const key = keyOf(viewer);
    const cases = [
      ["GET", `/?key=${key}`, "/"],
      ["HEAD", `/?key=${key}`, "/"],
      ["POST", `/?key=${key}`, "/"],
      ["GET", `/sub/page.md?a=1&key=${key}&b=%20x+y`, "/sub/page.md?a=1&b=%20x+y"],
      ["GET", `/note.txt?key=${key}&key=${key}`, "/note.txt"],
      ["GET", `/%ED%95%9C.md?k%65y=${key}`, "/%ED%95%9C.md"],
      ["GET", `/__tolva/status?key=${key}&p=%2F`, "/__tolva/status?p=%2F"],
    ];
    for (const [method, target, location] of cases) {
      const answer = await request(viewer.port, target, { method, cookie: false });
      assert.equal(answer.status, 307, `${method} ${target}`);
      assert.equal(answer.headers.location, location, target);
      assert.deepEqual(answer.headers["set-cookie"], [`tolva-${viewer.port}=${key}; HttpOnly; SameSite=Strict; Path=/`]);
      assert.equal(answer.headers["cache-control"], "no-store");
    }
    // A valid cookie beside a wrong key in the query: the cookie counts.
    const withCookie = await request(viewer.port, "/?key=0000");
    assert.equal(withCookie.status, 200);
  });

  test("with the cookie everything is served, also beside other cookies", async () => {
    const cookies = [
      viewer.cookie,
      `a=b; ${viewer.cookie}; c=d`,
      `${other.cookie}; ${viewer.cookie}`,
      `tolva-${viewer.port}=stale; ${viewer.cookie}`,
    ];
    for (const cookie of cookies) {
      for (const target of ["/", "/note.txt", "/__tolva/assets/app.js", "/__tolva/status?p=%2F"]) {
        const answer = await request(viewer.port, target, { cookie });
        assert.equal(answer.status, 200, `${target} with ${cookie}`);
      }
    }
    // Two Cookie header lines, as some clients send them.
    const split = await rawExchange(
      viewer.port,
      `GET /note.txt HTTP/1.1\r\nHost: ${viewer.host}\r\nCookie: a=b\r\n${cookieLine(viewer.port)}Connection: close\r\n\r\n`,
    );
    assert.match(split, /^HTTP\/1\.1 200 /);
  });

  test("two viewers at once keep their own cookies", async () => {
    assert.notEqual(viewer.cookie.split("=")[0], other.cookie.split("=")[0]);
    const jar = `${viewer.cookie}; ${other.cookie}`;
    for (const v of [viewer, other]) {
      assert.equal((await request(v.port, "/", { cookie: jar })).status, 200);
    }
    assert.equal((await request(other.port, "/", { cookie: viewer.cookie })).status, 403);
    assert.equal((await request(viewer.port, "/", { cookie: other.cookie })).status, 403);
  });
});

describe("the endpoint token", { skip }, () => {
  let fixture, viewer, token;
  const themeFile = () => path.join(fixture.config, "tolva", "theme");
  const recentFile = () => path.join(fixture.config, "tolva", "recent.json");
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n", "other.md": "# other\n" });
    // Both files in the recent list, "other.md" the document.
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
    viewer.stop();
    viewer = await startViewer(fixture, [path.join(fixture.docs, "other.md")]);
    token = await viewer.token();
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("only the viewer's pages carry it, one per process", async () => {
    assert.match(token, /^[0-9a-f]{32}$/);
    assert.notEqual(token, new URL(viewer.url).searchParams.get("key"));
    const page = (await request(viewer.port, "/")).body.toString();
    assert.equal(page.split(token).length, 2, "once, in the configuration");
    assert.equal(await viewer.token(), token);
    const listing = await request(viewer.port, "/__tolva/status?p=%2F");
    assert.ok(!listing.body.toString().includes(token));
  });

  test("without it the endpoints answer 403 and change nothing", async () => {
    const doc = encodeURIComponent(path.join(fixture.docs, "doc.md"));
    const themeBefore = fs.existsSync(themeFile()) ? fs.readFileSync(themeFile(), "utf8") : null;
    const recentBefore = fs.readFileSync(recentFile(), "utf8");
    const stampBefore = (await request(viewer.port, "/__tolva/status?p=%2F")).body.toString();
    const wrong = ["", token.slice(1), token.toUpperCase(), new URL(viewer.url).searchParams.get("key"), `${token}0`];
    for (const target of ["/__tolva/theme?set=dark", `/__tolva/open?p=${doc}`, "/__tolva/pick"]) {
      for (const method of ["GET", "POST"]) {
        const none = await request(viewer.port, target, { method, token: false });
        assert.equal(none.status, 403, `${method} ${target}`);
        assert.equal(none.body.toString(), "403 Forbidden\n");
        for (const bad of wrong) {
          const header = await request(viewer.port, target, { method, headers: { "X-Tolva-Token": bad } });
          assert.equal(header.status, 403, `${target} header ${bad}`);
          const query = await request(viewer.port, `${target}${target.includes("?") ? "&" : "?"}token=${bad}`, { method, token: false });
          assert.equal(query.status, 403, `${target} query ${bad}`);
        }
      }
    }
    assert.equal(fs.existsSync(themeFile()) ? fs.readFileSync(themeFile(), "utf8") : null, themeBefore);
    assert.equal(fs.readFileSync(recentFile(), "utf8"), recentBefore);
    assert.equal((await request(viewer.port, "/__tolva/status?p=%2F")).body.toString(), stampBefore);
    assert.match((await request(viewer.port, "/")).body.toString(), /"theme": "auto"/);
  });

  test("with it in the header or the query they work; the second line still holds", async () => {
    const header = await request(viewer.port, "/__tolva/theme?set=light", { method: "POST", headers: { "X-Tolva-Token": token } });
    assert.equal(header.status, 204);
    assert.equal(fs.readFileSync(themeFile(), "utf8"), "light");
    const query = await request(viewer.port, `/__tolva/theme?token=${token}&set=auto`, { token: false });
    assert.equal(query.status, 204);
    const pick = await request(viewer.port, `/__tolva/pick?token=${token}`, { token: false });
    assert.equal(pick.status, 303);
    const doc = encodeURIComponent(path.join(fixture.docs, "doc.md"));
    const open = await request(viewer.port, `/__tolva/open?token=${token}&p=${doc}`, { token: false });
    assert.equal(open.status, 303);
    assert.match((await request(viewer.port, "/")).body.toString(), /<h1[^>]*>.*doc/);
    // A token does not make an embedded request the user's own.
    const embedded = await request(viewer.port, "/__tolva/theme?set=dark", { headers: { "Sec-Fetch-Dest": "image" } });
    assert.equal(embedded.status, 403);
    assert.equal(fs.readFileSync(themeFile(), "utf8"), "auto");
  });
});

describe("the Host header and the request target", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("exactly one Host naming us, and an absolute-form target naming the same", async () => {
    const ours = viewer.host;
    const cookie = cookieLine(viewer.port);
    const cases = [
      [`GET /doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 200],
      [`GET /doc.md HTTP/1.1\r\n${cookie}`, 400],
      [`GET /doc.md HTTP/1.0\r\n${cookie}`, 400],
      [`GET /doc.md HTTP/1.1\r\nHost: ${ours}\r\nHost: ${ours}\r\n${cookie}`, 400],
      [`GET /doc.md HTTP/1.1\r\nHost: ${ours}\r\nHost: attacker.example\r\n${cookie}`, 400],
      [`GET /doc.md HTTP/1.1\r\nHost: attacker.example:${viewer.port}\r\n${cookie}`, 403],
      [`GET http://${ours}/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 200],
      [`GET HTTP://${ours.toUpperCase()}/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 200],
      // The cookie is the viewer's address's alone: no other name is taken.
      [`GET /doc.md HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\n${cookie}`, 403],
      [`GET /doc.md HTTP/1.1\r\nHost: localhost:${viewer.port}\r\n${cookie}`, 403],
      [`GET /doc.md HTTP/1.1\r\nHost: ${viewer.address}:${viewer.port + 1}\r\n${cookie}`, 403],
      [`GET http://attacker.example/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 400],
      [`GET http://${viewer.address}:1/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 400],
      [`GET http://localhost:${viewer.port}/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 400],
      [`GET http://user@${ours}/doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 400],
      [`GET http:///doc.md HTTP/1.1\r\nHost: ${ours}\r\n${cookie}`, 400],
      // Answered by the connection itself, with nothing in it.
      [`OPTIONS * HTTP/1.1\r\nHost: ${ours}\r\n`, 200],
    ];
    for (const [head, status] of cases) {
      const answer = await rawExchange(viewer.port, `${head}Connection: close\r\n\r\n`);
      assert.match(answer, new RegExp(`^HTTP/1\\.1 ${status} `), JSON.stringify(head.split("\r\n").slice(0, 3)));
      assert.match(answer, /\r\nX-Content-Type-Options: nosniff\r\n/i);
    }
  });
});

describe("headers of each kind of answer", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({
      "doc.md": "# doc\n",
      "page.html": "<!doctype html><p>hi</p>",
      "image.svg": '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>',
      "noext": "<html><script>alert(1)</script></html>",
      "picture.png": Buffer.from("89504e470d0a1a0a", "hex"),
      "folder/a.txt": "a",
      "withindex/index.html": "<p>index</p>",
    });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  // CSP: "page" is the viewer's nonce policy, "sandbox" the folder's files',
  // "listing" the listings' own, null none.
  const cases = [
    ["the document's page", "/", 200, { csp: "page", frame: true, corp: false }],
    ["another Markdown page", "/doc.md", 200, { csp: "page", frame: true, corp: false }],
    ["an HTML file", "/page.html", 200, { csp: "sandbox", frame: true, corp: true }],
    ["an SVG file", "/image.svg", 200, { csp: "sandbox", frame: false, corp: true }],
    ["a file without an extension", "/noext", 200, { csp: "sandbox", frame: true, corp: true }],
    ["an image", "/picture.png", 200, { csp: "sandbox", frame: false, corp: true }],
    ["a range of a file", "/page.html", 206, { csp: "sandbox", frame: true, corp: true, headers: { Range: "bytes=0-3" } }],
    ["a listing", "/folder/", 200, { csp: "listing", frame: true, corp: true }],
    ["a folder's index.html", "/withindex/", 200, { csp: "sandbox", frame: true, corp: true }],
    ["a folder without its slash", "/folder", 301, { csp: "sandbox", frame: false, corp: true }],
    ["a missing file", "/missing.txt", 404, { csp: "sandbox", frame: false, corp: true }],
    ["the document as text", "/?text", 200, { csp: "sandbox", frame: false, corp: true, type: /^text\/plain/ }],
    ["a page as text", "/doc.md?text", 200, { csp: "sandbox", frame: false, corp: true, type: /^text\/plain/ }],
    ["an asset", "/__tolva/assets/app.js", 200, { csp: null, frame: false, corp: false }],
    ["the status", "/__tolva/status?p=%2F", 200, { csp: null, frame: false, corp: false }],
    ["the theme endpoint", "/__tolva/theme?set=auto", 204, { csp: null, frame: false, corp: false }],
    ["a refused endpoint", "/__tolva/pick?token=x", 403, { csp: null, frame: false, corp: false, token: false }],
    ["the pick redirect", "/__tolva/pick", 303, { csp: null, frame: true, corp: false }],
    ["a router redirect", "/a//b.md", 307, { csp: null, frame: true, corp: false }],
    ["a name under the endpoints that is none (the folder's)", "/__tolva/nothing", 404, { csp: "sandbox", frame: false, corp: true }],
    ["no cookie", "/", 403, { csp: null, frame: false, corp: false, cookie: false }],
    ["the key", `/?key=KEY`, 307, { csp: null, frame: true, corp: false, cookie: false }],
  ];

  test("every answer has nosniff, every HTML answer X-Frame-Options, the folder's content a sandbox", async () => {
    const key = new URL(viewer.url).searchParams.get("key");
    for (const [name, target, status, expected] of cases) {
      const answer = await request(viewer.port, target.replace("KEY", key), {
        headers: expected.headers ?? {},
        cookie: expected.cookie ?? true,
        token: expected.token ?? true,
      });
      const h = answer.headers;
      assert.equal(answer.status, status, name);
      assert.equal(h["x-content-type-options"], "nosniff", name);
      assert.equal(h["x-frame-options"], expected.frame ? "DENY" : undefined, name);
      assert.equal(/^text\/html/.test(h["content-type"] ?? ""), expected.frame, `${name}: HTML exactly where framing is refused`);
      assert.equal(h["cross-origin-resource-policy"], expected.corp ? "same-origin" : undefined, name);
      const csp = h["content-security-policy"];
      if (expected.csp === "page") assert.match(csp, /^default-src 'none';.*script-src 'nonce-[0-9a-f]{32}'/, name);
      if (expected.csp === "sandbox") assert.equal(csp, "sandbox", name);
      if (expected.csp === "listing") {
        assert.match(csp, /^default-src 'none'/, name);
        assert.doesNotMatch(csp, /sandbox|script/, name);
      }
      if (expected.csp === null) assert.equal(csp, undefined, name);
      if (expected.type) assert.match(h["content-type"], expected.type, name);
    }
  });
});
