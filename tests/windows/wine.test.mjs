// The Windows program, build-windows/tolva.exe, run under Wine and checked
// over HTTP from Linux. Wine's own URL handler is the browser here: the
// program starts "rundll32 url.dll,FileProtocolHandler", Wine passes the URL
// on to xdg-open, and an xdg-open of ours at the front of PATH records it.
//
//   tools/build-windows.sh && node --test tests/windows/
//
// Installs Wine when missing (tools/setup-windows.sh); skips, saying why, when
// the executable is not built or Wine cannot be installed.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { iconGroupSizes, readResources, versionStrings } from "./pe_resources.mjs";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const exe = path.resolve(process.env.TOLVA_WINDOWS_EXE ?? path.join(repoRoot, "build-windows", "tolva.exe"));
const documentName = "문서 노트.md";
const documentText = "# 제목 하나\n\nSome *text* and `code`.\n\n## Second\n";
const secretText = "outside the document folder\n";

function findWine() {
  for (const candidate of ["wine64", "wine"]) {
    const found = spawnSync("sh", ["-c", `command -v ${candidate}`], { encoding: "utf8" });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  // Debian's wine64 package without the "wine" wrapper.
  return fs.existsSync("/usr/lib/wine/wine64") ? "/usr/lib/wine/wine64" : null;
}

function wineServer(wine) {
  const beside = path.join(path.dirname(fs.realpathSync(wine)), "wineserver");
  if (fs.existsSync(beside)) return beside;
  return fs.existsSync("/usr/lib/wine/wineserver") ? "/usr/lib/wine/wineserver" : "wineserver";
}

// Why the test cannot run, or null when it can (installing Wine if needed).
function unavailable() {
  if (process.platform !== "linux") return "Wine test runs on Linux only";
  if (!fs.existsSync(exe)) return `${exe} is not built (run tools/build-windows.sh)`;
  if (!findWine()) {
    const setup = spawnSync(path.join(repoRoot, "tools", "setup-windows.sh"), [], { encoding: "utf8", timeout: 600000 });
    if (setup.status !== 0) return `Wine could not be installed: ${(setup.stderr || setup.stdout || "").trim().slice(-300)}`;
    if (!findWine()) return "Wine is not available after tools/setup-windows.sh";
  }
  return null;
}

// The Windows name of a Linux path, through Wine's Z: drive.
const windowsPath = (linuxPath) => "Z:" + linuxPath.replaceAll("/", "\\");

// The access cookie of each viewer, by port, as the browser it opened would
// send it; and its endpoint token, as its pages carry it.
const accessCookies = new Map();
const endpointTokens = new Map();

// Carries the viewer's cookie, and the endpoint token to the theme, open and
// pick endpoints, as the page script sends them.
async function request(url, { method = "GET", headers = {} } = {}) {
  const { origin, port, pathname } = new URL(url);
  const sent = { Cookie: accessCookies.get(Number(port)), ...headers };
  if (/^\/__tolva\/(theme|open|pick)$/.test(pathname)) {
    if (!endpointTokens.has(Number(port))) {
      const page = await request(`${origin}/`);
      endpointTokens.set(Number(port), page.body.toString().match(/"token": "([0-9a-f]{32})"/)[1]);
    }
    sent["X-Tolva-Token"] = endpointTokens.get(Number(port));
  }
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers: sent, agent: false }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.setTimeout(30000, () => req.destroy(new Error(`timeout: ${method} ${url}`)));
    req.on("error", reject);
    req.end();
  });
}

const skipReason = unavailable();
if (skipReason) console.log(`# Wine test skipped: ${skipReason}`);

describe("tolva.exe under Wine", { skip: skipReason ?? false, timeout: 600000 }, () => {
  const wine = skipReason ? null : findWine();
  let root, docs, prefix, env, viewer, base;
  const timings = {};

  // A file of the program's folder in %AppData% (C:\users\<name>\AppData\Roaming in the prefix).
  function appDataFile(name) {
    const users = path.join(prefix, "drive_c", "users");
    const found = fs
      .readdirSync(users)
      .map((user) => path.join(users, user, "AppData", "Roaming", "tolva", name))
      .filter((file) => fs.existsSync(file));
    assert.equal(found.length, 1, `no ${name} under ${users}`);
    return found[0];
  }

  function runWine(args, options = {}) {
    return spawnSync(wine, [exe, ...args], { env, cwd: root, encoding: "utf8", timeout: 120000, ...options });
  }

  // Starts the viewer; resolves with the URL it asked the browser to open.
  async function startViewer(args) {
    const urlFile = path.join(root, "urls.txt");
    fs.rmSync(urlFile, { force: true });
    const child = spawn(wine, [exe, ...args], { env, cwd: root, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    let exited = null;
    child.on("exit", (code, signal) => (exited = { code, signal }));
    const deadline = Date.now() + 90000;
    while (!fs.existsSync(urlFile) || !fs.readFileSync(urlFile, "utf8").includes("\n")) {
      if (exited || Date.now() > deadline) {
        child.kill("SIGKILL");
        throw new Error(`tolva.exe did not open a browser (${JSON.stringify(exited)}): ${output}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const openedUrl = fs.readFileSync(urlFile, "utf8").split("\n")[0].trim();
    const { origin, port, searchParams } = new URL(openedUrl);
    accessCookies.set(Number(port), `tolva-${port}=${searchParams.get("key")}`);
    return { child, url: `${origin}/`, openedUrl, output: () => output, stop: () => exited === null && child.kill("SIGKILL") };
  }

  before(async () => {
    root = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-wine-"));
    docs = path.join(root, "docs");
    prefix = path.join(root, "prefix");
    const bin = path.join(root, "bin");
    fs.mkdirSync(docs);
    fs.mkdirSync(bin);
    fs.writeFileSync(path.join(docs, documentName), documentText);
    fs.writeFileSync(path.join(root, "secret.txt"), secretText);
    fs.writeFileSync(
      path.join(bin, "xdg-open"),
      `#!/bin/sh\nprintf '%s\\n' "$1" >> "${path.join(root, "urls.txt")}"\n`,
      { mode: 0o755 },
    );
    env = {
      ...process.env,
      PATH: `${bin}:${process.env.PATH}`,
      WINEPREFIX: prefix,
      WINEDEBUG: "-all",
      // No Mono or Gecko: nothing here needs them, and their installers would ask.
      WINEDLLOVERRIDES: "mscoree,mshtml=",
      DISPLAY: "",
      WAYLAND_DISPLAY: "",
    };
    delete env.BROWSER;
    // The first start creates the prefix; time it apart from the checks.
    const started = Date.now();
    // Wine's helper processes inherit standard handles and outlive the run:
    // pipes would keep spawnSync waiting for them, so these runs get none.
    const quiet = { env, cwd: root, stdio: "ignore", timeout: 300000 };
    const boot = spawnSync(wine, ["wineboot", "--init"], quiet);
    timings.prefix = Date.now() - started;
    assert.equal(boot.status, 0, `wineboot failed: ${boot.error ?? boot.status}`);
    // One server for the prefix through all runs, instead of one per run.
    spawnSync(wineServer(wine), ["-p"], quiet);
    // File types as a Windows install may register them: one of our own, and
    // ".js" as plain text, which the program must not believe.
    const types = path.join(root, "types.reg");
    fs.writeFileSync(
      types,
      "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.tolvatest]\r\n\"Content Type\"=\"application/x-tolva-test\"\r\n\r\n" +
        "[HKEY_CLASSES_ROOT\\.js]\r\n\"Content Type\"=\"text/plain\"\r\n",
    );
    const imported = spawnSync(wine, ["regedit", "/S", windowsPath(types)], quiet);
    assert.equal(imported.status, 0, `regedit failed: ${imported.error ?? imported.status}`);
    timings.setup = Date.now() - started;
    fs.writeFileSync(path.join(docs, "data.tolvatest"), "plain bytes\n");
    fs.writeFileSync(path.join(docs, "그림 설명.txt"), "그림\n");
    fs.mkdirSync(path.join(docs, "하위"));
    fs.writeFileSync(path.join(docs, "하위", "다른 문서.md"), "# 다른 문서\n");
  });

  after(() => {
    viewer?.stop();
    if (prefix) spawnSync(wineServer(wine), ["-k"], { env, stdio: "ignore", timeout: 60000 });
    if (root) fs.rmSync(root, { recursive: true, force: true });
    console.log(`# Wine timings (ms): ${JSON.stringify(timings)}`);
  });

  test("the executable is a 64-bit graphical program importing only Windows' own DLLs", (t) => {
    const objdump = spawnSync("x86_64-w64-mingw32-objdump", ["-p", exe], { encoding: "utf8", maxBuffer: 1 << 26 });
    if (objdump.error) return t.skip("x86_64-w64-mingw32-objdump is not installed");
    assert.match(objdump.stdout, /^Magic\s+020b\s+\(PE32\+\)/m);
    assert.match(objdump.stdout, /^Subsystem\s+00000002\s+\(Windows GUI\)/m);
    const dlls = [...objdump.stdout.matchAll(/DLL Name: (\S+)/g)].map((m) => m[1].toLowerCase());
    assert.ok(dlls.includes("ws2_32.dll") && dlls.includes("kernel32.dll"), dlls.join(" "));
    const system = /^(kernel32|user32|advapi32|shell32|ws2_32|mswsock|bcrypt|msvcrt|ucrtbase|comdlg32|ole32|api-ms-win-[a-z0-9-]+)\.dll$/;
    assert.deepEqual(dlls.filter((dll) => !system.test(dll)), []);
  });

  test("the resources hold the icon, the version information and the manifest", () => {
    const objdump = spawnSync("x86_64-w64-mingw32-objdump", ["-p", exe], { encoding: "utf8", maxBuffer: 1 << 26 });
    assert.equal(objdump.status, 0, "x86_64-w64-mingw32-objdump (binutils-mingw-w64-x86-64) runs");
    // The resource directory's types: ICON (3), GROUP_ICON (14), VERSION (16), MANIFEST (24).
    const directory = objdump.stdout.slice(objdump.stdout.indexOf("The .rsrc Resource Directory section"));
    const types = [...directory.matchAll(/^0[0-9a-f]{2} {3}Entry: ID: 0x([0-9a-f]+)/gm)].map((m) => parseInt(m[1], 16));
    assert.deepEqual(types, [3, 14, 16, 24]);

    const resources = readResources(fs.readFileSync(exe));
    const group = resources.find((r) => r.type === "GROUP_ICON");
    assert.equal(group?.name, 1, "the icon group Explorer shows is number 1");
    const sizes = iconGroupSizes(group.data);
    for (const size of [16, 24, 32, 48, 256]) assert.ok(sizes.includes(size), `icon of ${size} px in ${sizes}`);
    assert.equal(resources.filter((r) => r.type === "ICON").length, sizes.length);

    const strings = versionStrings(resources.find((r) => r.type === "VERSION").data);
    assert.deepEqual(Object.keys(strings).sort(), ["040904b0", "041204b0"], "Korean and English tables");
    assert.match(strings["041204b0"].FileDescription, /마크다운 뷰어/);
    assert.match(strings["040904b0"].FileDescription, /Markdown viewer/);
    const version = runWine(["--version"]).stdout.replace(/\r\n/g, "\n");
    for (const table of Object.values(strings)) {
      assert.equal(table.ProductName, "tolva");
      assert.equal(`${table.ProductName} v${table.ProductVersion}\n`, version);
      assert.equal(table.FileVersion, table.ProductVersion);
    }

    const manifest = resources.find((r) => r.type === "MANIFEST" && r.name === 1).data.toString("utf8");
    assert.match(manifest, /<dpiAwareness[^>]*>PerMonitorV2\b/);
    assert.match(manifest, /<longPathAware[^>]*>true</);
    assert.match(manifest, /<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"\/>/, "Windows 10 and 11");
    assert.match(manifest, /<requestedExecutionLevel level="asInvoker"/);
    assert.doesNotMatch(manifest, /<activeCodePage/, "the ANSI code page stays the system's (see the manifest)");
  });

  test("the release build carries no symbols and no debug sections", () => {
    const headers = spawnSync("x86_64-w64-mingw32-objdump", ["-h", exe], { encoding: "utf8" });
    assert.equal(headers.status, 0);
    assert.doesNotMatch(headers.stdout, /\.debug_/);
    const symbols = spawnSync("x86_64-w64-mingw32-nm", [exe], { encoding: "utf8" });
    assert.match(symbols.stderr, /no symbols/);
  });

  test("--version and -v print the version on standard output", () => {
    const started = Date.now();
    for (const flag of ["--version", "-v"]) {
      const run = runWine([flag]);
      assert.equal(run.status, 0, run.stderr);
      assert.equal(run.stdout.replace(/\r\n/g, "\n"), "tolva v0.4.0\n");
    }
    timings.version = Date.now() - started;
  });

  describe("serving a document given by its Windows path", () => {
    before(async () => {
      const started = Date.now();
      viewer = await startViewer([windowsPath(path.join(docs, documentName))]);
      timings.start = Date.now() - started;
      base = viewer.url;
    });

    test("the browser is opened at the loopback address with the access key", async () => {
      assert.match(viewer.openedUrl, /^http:\/\/127\.\d+\.\d+\.\d+:\d+\/\?key=[0-9a-f]{32}$/);
      const refused = await request(base, { headers: { Cookie: "" } });
      assert.equal(refused.status, 403);
      const key = await request(viewer.openedUrl, { headers: { Cookie: "" } });
      assert.equal(key.status, 307);
      assert.equal(key.headers.location, "/");
      assert.match(key.headers["set-cookie"][0], /^tolva-\d+=[0-9a-f]{32}; HttpOnly; SameSite=Strict; Path=\/$/);
    });

    test("the page renders the document named in Korean", async () => {
      const page = await request(base);
      assert.equal(page.status, 200);
      assert.equal(page.headers["content-type"], "text/html; charset=utf-8");
      const html = page.body.toString("utf8");
      assert.match(html, /<title>[^<]*문서 노트\.md/);
      assert.match(html, /<h1[^>]*>[\s\S]*제목 하나[\s\S]*<\/h1>/);
      assert.match(html, /<em>text<\/em>/);
      assert.match(page.headers["content-security-policy"], /script-src 'nonce-[0-9a-f]{32}'/);
    });

    test("the status of the document is its modification time in ns and its size", async () => {
      const answer = await request(`${base}__tolva/status?p=%2F`);
      assert.equal(answer.status, 200);
      assert.equal(answer.headers["content-type"], "application/json");
      const info = fs.statSync(path.join(docs, documentName), { bigint: true });
      // Windows keeps file times in steps of 100 ns.
      const expected = `${(info.mtimeNs / 100n) * 100n}-${info.size}`;
      assert.equal(answer.body.toString(), `{"stamp":"${expected}"}\n`);
    });

    test("the status of a missing file is gone, of a path outside the folder help", async () => {
      const cases = [
        ["%2Fmissing.md", "gone"],
        ["%2Fsub%2Fmissing.md", "gone"],
        ["..%5Csecret.txt", "help"],
        ["%2F..%5Csecret.txt", "help"],
      ];
      for (const [p, stamp] of cases) {
        const answer = await request(`${base}__tolva/status?p=${p}`);
        assert.equal(answer.body.toString(), `{"stamp":"${stamp}"}\n`, p);
      }
    });

    test("an embedded asset is served with its type and cache headers", async () => {
      const script = await request(`${base}__tolva/assets/app.js`);
      assert.equal(script.status, 200);
      assert.match(script.headers["content-type"], /^(text|application)\/javascript/);
      assert.equal(script.headers["cache-control"], "public, max-age=31536000, immutable");
      assert.equal(script.headers["x-content-type-options"], "nosniff");
      assert.deepEqual(script.body, fs.readFileSync(path.join(path.dirname(exe), "generated", "web", "app.js")));
      const font = await request(`${base}__tolva/assets/katex/fonts/KaTeX_Main-Regular.woff2`);
      assert.equal(font.status, 200);
      assert.match(font.headers["content-type"], /^(font|application)\//);
      assert.equal(font.headers["x-content-type-options"], "nosniff");
    });

    test("the system's file-type registrations extend the table, except plain text for .js", async () => {
      const registered = await request(`${base}data.tolvatest`);
      assert.equal(registered.status, 200);
      assert.equal(registered.headers["content-type"], "application/x-tolva-test");
      const script = await request(`${base}__tolva/assets/app.js`);
      assert.equal(script.headers["content-type"], "text/javascript; charset=utf-8");
    });

    test("a file of the folder with a Korean name is served", async () => {
      const answer = await request(`${base}${encodeURIComponent("그림 설명.txt")}`);
      assert.equal(answer.status, 200);
      assert.equal(answer.body.toString("utf8"), "그림\n");
    });

    test("another Markdown file of the folder is a page, its folder a listing", async () => {
      // Both are judged by their real location inside the folder first.
      const page = await request(`${base}${encodeURIComponent("하위")}/${encodeURIComponent("다른 문서.md")}`);
      assert.equal(page.status, 200);
      assert.match(page.body.toString("utf8"), /<h1[^>]*>[\s\S]*다른 문서[\s\S]*<\/h1>/);
      const listing = await request(`${base}${encodeURIComponent("하위")}/`);
      assert.equal(listing.status, 200);
      assert.match(listing.body.toString("utf8"), />다른 문서\.md<\/a>/);
    });

    test("paths with drive letters or backslashes never leave the folder", async () => {
      const secretWindows = encodeURIComponent(windowsPath(path.join(root, "secret.txt")));
      const targets = [
        "/..%5Csecret.txt",
        "/%2E%2E%5Csecret.txt",
        "/sub%5C..%5C..%5Csecret.txt",
        `/${secretWindows}`,
        "/C:/windows/win.ini",
        "/C:%5Cwindows%5Cwin.ini",
        "/%5C%5C127.0.0.1%5Cc$%5Cwindows%5Cwin.ini",
      ];
      for (const target of targets) {
        const answer = await request(base.replace(/\/$/, "") + target);
        assert.ok(answer.status === 404 || answer.status === 307, `${target}: ${answer.status}`);
        const body = answer.body.toString("utf8");
        assert.ok(!body.includes(secretText.trim()) && !body.includes("[fonts]"), `${target} leaked: ${body}`);
      }
    });

    test("Markdown names that Windows keeps for devices are missing, answered at once", async () => {
      // Opening them would open a serial port or the like, which may never answer.
      for (const target of ["/com1.md", "/aux.md", "/sub/nul.md"]) {
        const answer = await request(base.replace(/\/$/, "") + target);
        assert.equal(answer.status, 404, target);
        assert.equal(answer.body.toString(), "404 page not found\n", target);
        const status = await request(`${base}__tolva/status?p=${encodeURIComponent(target)}`);
        assert.equal(status.body.toString(), '{"stamp":"help"}\n', target);
      }
    });

    test("the theme endpoint writes %AppData%\\tolva\\theme", async () => {
      const bad = await request(`${base}__tolva/theme?set=Dark`, { method: "POST" });
      assert.equal(bad.status, 400);
      assert.equal(bad.body.toString(), "invalid theme\n");
      // The second write replaces the file that the first one made.
      for (const theme of ["light", "dark"]) {
        const good = await request(`${base}__tolva/theme?set=${theme}`, { method: "POST" });
        assert.equal(good.status, 204);
      }
      assert.equal(fs.readFileSync(appDataFile("theme"), "utf8"), "dark");
      // The document was remembered under its Windows name, in UTF-8.
      const recent = JSON.parse(fs.readFileSync(appDataFile("recent.json"), "utf8"));
      assert.deepEqual(recent.files, [windowsPath(path.join(docs, documentName))]);
      const page = await request(base);
      assert.match(page.body.toString("utf8"), /"theme": "dark"/);
    });

    test("the next start resolves a relative or driveless path and uses the stored theme", async () => {
      // The folder of the run is Wine's Z:\tmp\..., so "\tmp\..." lies on the current drive.
      for (const given of [`docs\\..\\docs\\${documentName}`, windowsPath(path.join(docs, documentName)).slice(2)]) {
        await expectNextStart(given);
      }
      // Each start rewrote the list; the file is still listed once.
      const recent = JSON.parse(fs.readFileSync(appDataFile("recent.json"), "utf8"));
      assert.deepEqual(recent.files, [windowsPath(path.join(docs, documentName))]);
    });

    test("one recent entry for the verbatim, short and plain names of one file", async () => {
      const folder = path.join(docs, "Long Folder Name");
      fs.mkdirSync(folder, { recursive: true });
      const file = path.join(folder, "Deep Document Name.md");
      fs.writeFileSync(file, "# deep\n");
      const plain = windowsPath(file);
      // The system's short (8.3) spelling of it, as cmd's %~s gives it (Wine
      // shortens the folder). Through files: Wine's helpers would hold pipes.
      const script = path.join(root, "short-name.bat");
      const answer = path.join(root, "short-name.txt");
      fs.writeFileSync(script, `@for %%I in ("${plain}") do @echo %%~sI> "${windowsPath(answer)}"\r\n`);
      const ran = spawnSync(wine, ["cmd", "/c", windowsPath(script)], { env, cwd: root, stdio: "ignore", timeout: 120000 });
      assert.equal(ran.status, 0, `cmd: ${ran.error ?? ran.status}`);
      const shortName = fs.readFileSync(answer, "utf8").trim();
      assert.match(shortName, /^Z:\\.*~/, `a short spelling: ${shortName}`);
      assert.notEqual(shortName.toLowerCase(), plain.toLowerCase());
      for (const given of [`\\\\?\\${plain}`, shortName, plain, shortName]) {
        const run = await startViewer([given]);
        run.stop();
      }
      const recent = JSON.parse(fs.readFileSync(appDataFile("recent.json"), "utf8")).files;
      const forFile = recent.filter((entry) => entry.toLowerCase().includes("deep") || entry.includes("~"));
      assert.deepEqual(forFile, [plain], JSON.stringify(recent));
      assert.equal(recent[0], plain, "the last one opened is at the head");
    });

    async function expectNextStart(given) {
      const second = await startViewer([given]);
      try {
        const page = await request(second.url);
        const html = page.body.toString("utf8");
        assert.match(html, /<h1[^>]*>[\s\S]*제목 하나/);
        assert.match(html, /"theme": "dark"/);
        const status = await request(`${second.url}__tolva/status?p=%2F`);
        assert.doesNotMatch(status.body.toString(), /gone|help/, given);
      } finally {
        second.stop();
      }
    }
  });
});
