// How the browser is sent to the keyed address on Linux: through a private
// local page, so that the key is on no command line (which every local user
// can read), and how the server admits a browser that comes from that page.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, request, startViewer } from "./harness.mjs";

const skip = missingBinary();

// A browser that records its whole command line, as another user would read it.
function recordingBrowser(fixture) {
  const script = path.join(fixture.root, "record-cmdline.sh");
  fs.writeFileSync(
    script,
    `#!/bin/sh\ntr '\\0' ' ' < /proc/$$/cmdline > "$TOLVA_URL_FILE.cmdline"\nprintf '%s' "$1" > "$TOLVA_URL_FILE.tmp" && mv "$TOLVA_URL_FILE.tmp" "$TOLVA_URL_FILE"\n`,
    { mode: 0o755 }
  );
  return script;
}

describe("the launch page", { skip }, () => {
  let fixture, viewer, cmdline;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n", "sub/page.md": "# sub\n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], { BROWSER: recordingBrowser(fixture) });
    const recorded = fs.readdirSync(fixture.root).find((name) => name.endsWith(".cmdline"));
    cmdline = fs.readFileSync(path.join(fixture.root, recorded), "utf8");
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("the browser is given a private file in the runtime folder, and no command line holds the key", () => {
    const key = new URL(viewer.url).searchParams.get("key");
    assert.match(viewer.launchedUrl, /^file:\/\/\/.*\/tolva-[0-9a-f]{16}\.html$/);
    const file = fileURLToPath(viewer.launchedUrl);
    assert.equal(path.dirname(file), path.join(fixture.root, "runtime"));
    const info = fs.lstatSync(file);
    assert.ok(info.isFile());
    assert.equal(info.mode & 0o777, 0o600);
    assert.equal(info.uid, process.getuid());
    assert.ok(cmdline.includes(viewer.launchedUrl), cmdline);
    assert.ok(!cmdline.includes(key), cmdline);
    const page = fs.readFileSync(file, "utf8");
    assert.ok(page.includes(`<meta http-equiv="refresh" content="0;url=${viewer.url}">`), page);
    assert.ok(page.includes(`<a href="${viewer.url}">tolva 문서 열기</a>`), page);
    // Standard error is the user's own: the keyed address is printed there.
    assert.ok(viewer.output().includes(viewer.url), viewer.output());
  });

  // Sec-Fetch-Site as browsers send it: a navigation from the file:// page
  // is cross-site and would not carry the SameSite=Strict cookie through a
  // redirect, so it gets a page that moves on as a same-origin navigation.
  const sites = [
    { site: "cross-site", status: 200 },
    { site: "same-site", status: 200 },
    { site: "none", status: 307 },
    { site: "same-origin", status: 307 },
    { site: undefined, status: 307 },
  ];
  for (const { site, status } of sites) {
    test(`a key request with Sec-Fetch-Site ${site ?? "(none)"} gets ${status} with the cookie`, async () => {
      const key = new URL(viewer.url).searchParams.get("key");
      const headers = site === undefined ? {} : { "Sec-Fetch-Site": site };
      const answer = await request(viewer.port, `/sub/page.md?x=1&key=${key}`, { cookie: false, headers });
      assert.equal(answer.status, status);
      assert.equal(answer.headers["set-cookie"]?.[0], `tolva-${viewer.port}=${key}; HttpOnly; SameSite=Strict; Path=/`);
      if (status === 307) {
        assert.equal(answer.headers.location, "/sub/page.md?x=1");
        return;
      }
      assert.equal(answer.headers.location, undefined);
      assert.equal(answer.headers["content-type"], "text/html; charset=utf-8");
      assert.equal(answer.headers["content-security-policy"], "default-src 'none'");
      assert.equal(answer.headers["x-frame-options"], "DENY");
      assert.equal(answer.headers["x-content-type-options"], "nosniff");
      const body = answer.body.toString();
      assert.ok(body.includes('<meta http-equiv="refresh" content="0;url=/sub/page.md?x=1">'), body);
      assert.ok(!body.includes(key) && !body.includes("<script"), body);
    });
  }

  test("the file is gone once the key has been used", () => {
    assert.equal(fs.existsSync(fileURLToPath(viewer.launchedUrl)), false);
    assert.deepEqual(fs.readdirSync(path.join(fixture.root, "runtime")), []);
  });
});

// Without a private runtime folder the page goes into a fresh 0700 folder of
// the temporary directory, and that folder goes with it.
describe("the launch page without a usable runtime folder", { skip }, () => {
  let fixture;
  before(() => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    fs.mkdirSync(path.join(fixture.root, "open"), { mode: 0o755 });
    fs.chmodSync(path.join(fixture.root, "open"), 0o755);
    fs.mkdirSync(path.join(fixture.root, "private"), { mode: 0o700 });
    fs.symlinkSync(path.join(fixture.root, "private"), path.join(fixture.root, "link"));
  });
  after(() => fixture?.remove());

  const runtimes = [
    { why: "unset", value: () => "" },
    { why: "a folder others may enter", value: () => path.join(fixture.root, "open") },
    { why: "a symbolic link", value: () => path.join(fixture.root, "link") },
    { why: "a relative path", value: () => "private" },
    { why: "missing", value: () => path.join(fixture.root, "missing") },
  ];
  for (const { why, value } of runtimes) {
    test(`runtime folder ${why}`, async () => {
      const tmp = fs.mkdtempSync(path.join(fixture.root, "tmp-"));
      const viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], {
        XDG_RUNTIME_DIR: value(),
        TMPDIR: tmp,
      });
      try {
        const file = fileURLToPath(viewer.launchedUrl);
        const folder = path.dirname(file);
        assert.equal(path.dirname(folder), tmp);
        assert.match(path.basename(folder), /^tolva-/);
        assert.equal(fs.lstatSync(folder).mode & 0o777, 0o700);
        assert.equal(fs.lstatSync(file).mode & 0o777, 0o600);
        assert.deepEqual(fs.readdirSync(path.join(fixture.root, "private")), []);
        const key = new URL(viewer.url).searchParams.get("key");
        assert.equal((await request(viewer.port, `/?key=${key}`, { cookie: false })).status, 307);
        assert.deepEqual(fs.readdirSync(tmp), []);
      } finally {
        viewer.stop();
      }
    });
  }
});

// A browser confined to files of its own (a snap, a flatpak) starts but
// cannot read the page: once the address has gone unvisited for a while, the
// browser is given the address itself, and the user is told.
describe("a browser that never visits the launch page", { skip }, () => {
  let fixture, viewer, log;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    const script = path.join(fixture.root, "confined-browser.sh");
    log = path.join(fixture.root, "launches.log");
    fs.writeFileSync(
      script,
      `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n[ -e "$TOLVA_URL_FILE" ] || { printf '%s' "$1" > "$TOLVA_URL_FILE.tmp" && mv "$TOLVA_URL_FILE.tmp" "$TOLVA_URL_FILE"; }\n`,
      { mode: 0o755 }
    );
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], { BROWSER: script });
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("is given the keyed address after the page went unvisited, with a line saying so", async () => {
    const launches = () => fs.readFileSync(log, "utf8").trim().split("\n");
    // Bounded wait for the second launch (the viewer waits 20 s for a visit).
    for (let waited = 0; launches().length < 2 && waited < 60000; waited += 250) {
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const [first, second] = launches();
    assert.match(first, /^file:\/\//);
    assert.equal(second, viewer.url);
    assert.ok(!fs.existsSync(fileURLToPath(first)), "the page is gone");
    assert.ok(viewer.output().includes("브라우저가 시작 페이지를 열지 않아 주소를 직접 넘깁니다."), viewer.output());
  });
});
