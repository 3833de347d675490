// The Windows program's desktop side under Wine, on a virtual X display: the
// open-file dialog, the fatal message box, the browser hand-off and the
// console, driven with xdotool and read back through the windows themselves
// (desktop_probe.exe asks the dialog's controls for their text). Screenshots
// go to test-artifacts/.
//
//   tools/build-windows.sh && node --test tests/windows/desktop.test.mjs
//
// Installs Wine, Xvfb and xdotool when missing (tools/setup-windows.sh). When
// it still cannot run it reports itself skipped with the reason, or fails
// with that reason under CI=true.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import {
  commandPath,
  countPixels,
  findWindowByName,
  findWine,
  focusWindow,
  pressKeys,
  readScreen,
  savePng,
  sleep,
  startXvfb,
  terminalText,
  typeText,
  union,
  waitFor,
  wineDesktopEnv,
  wineServerOf,
  xdotool,
} from "./desktop_support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, "../..");
const exe = path.resolve(process.env.TOLVA_WINDOWS_EXE ?? path.join(repoRoot, "build-windows", "tolva.exe"));
const artifacts = path.join(repoRoot, "test-artifacts");
const compilers = ["x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-g++"];

const dialogTitle = "마크다운 파일 열기";
const filters = ["Markdown files (*.md;*.markdown;*.mdown;*.mkd)", "All files (*.*)"];
// Control ids of the common open-file dialog (dlgs.h): the file-type list,
// the file name box and the read-only check box.
const fileTypesId = 0x470;
const fileNameId = 0x47c;
const readOnlyId = 0x410;
const messageTextId = 0xffff; // the text of a message box
const idOk = 1;

// The Windows name of a Linux path, through Wine's Z: drive.
const windowsPath = (linuxPath) => "Z:" + linuxPath.replaceAll("/", "\\");

// Why the test cannot run, or null when it can (installing what is missing).
function unavailable() {
  if (process.platform !== "linux") return "the Wine desktop test runs on Linux only";
  if (!fs.existsSync(exe)) return `${exe} is not built (run tools/build-windows.sh)`;
  if (!compilers.some(commandPath)) return "the MinGW-w64 compiler is missing (tools/setup-windows.sh --build)";
  const tools = () =>
    [
      findWine() ? null : "Wine",
      commandPath("Xvfb") ? null : "Xvfb",
      commandPath("xdotool") ? null : "xdotool",
      commandPath("script") ? null : "script (util-linux)",
    ].filter(Boolean);
  if (tools().length) {
    const setup = spawnSync(path.join(repoRoot, "tools", "setup-windows.sh"), [], { encoding: "utf8", timeout: 900000 });
    if (setup.status !== 0) {
      return `${tools().join(", ")} could not be installed: ${(setup.stderr || setup.stdout || "").trim().slice(-300)}`;
    }
    if (tools().length) return `${tools().join(", ")} missing after tools/setup-windows.sh`;
  }
  return null;
}

// In a network namespace of its own, the system's range of ports to choose
// from is made one port wide.
const onePortRange = 'echo "40000 40000" > /proc/sys/net/ipv4/ip_local_port_range';

// How to run a command in a network namespace of its own where the port
// range can be set, or null.
function privateNetwork() {
  for (const flags of [["-n"], ["-r", "-n"]]) {
    const tried = spawnSync("unshare", [...flags, "sh", "-c", onePortRange], { stdio: "ignore", timeout: 30000 });
    if (tried.status === 0) return ["unshare", ...flags];
  }
  return null;
}

// The access cookie of each viewer, by port, as the browser it opened would send it.
const accessCookies = new Map();

function request(url, { method = "GET", timeout = 60000 } = {}) {
  const cookie = accessCookies.get(Number(new URL(url).port));
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, agent: false, headers: cookie ? { Cookie: cookie } : {} }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.setTimeout(timeout, () => req.destroy(new Error(`timeout: ${method} ${url}`)));
    req.on("error", reject);
    req.end();
  });
}

const reason = unavailable();
const onCI = process.env.CI === "true";
if (reason) console.log(`# Wine desktop test ${onCI ? "cannot run on CI" : "skipped"}: ${reason}`);

if (reason && onCI) {
  test("the Windows desktop test runs", () => {
    assert.fail(`Wine desktop test cannot run: ${reason}`);
  });
} else {
  describe("tolva.exe on a Windows desktop under Wine", { skip: reason ?? false, timeout: 1500000 }, () => {
    const wine = reason ? null : findWine();
    const wineServer = reason ? null : wineServerOf(wine);
    let root, docs, prefix, env, xvfb, probeExe, browserLog;
    const runs = [];
    const timings = {};

    // Runs a Wine command to the end. Output goes through files: Wine's helper
    // processes inherit the standard handles and outlive the command, so pipes
    // would keep the caller waiting for them.
    function runWine(args, { timeout = 120000, cwd } = {}) {
      const name = path.join(root, `wine-${process.hrtime.bigint()}`);
      const out = fs.openSync(`${name}.out`, "w");
      const err = fs.openSync(`${name}.err`, "w");
      const run = spawnSync(wine, args, { env, cwd: cwd ?? root, stdio: ["ignore", out, err], timeout });
      fs.closeSync(out);
      fs.closeSync(err);
      const read = (suffix) => fs.readFileSync(`${name}.${suffix}`, "utf8").replace(/\r\n/g, "\n");
      return { status: run.status, error: run.error, stdout: read("out"), stderr: read("err") };
    }

    // The prefix's server, once per run instead of once per program; stopped
    // and started again when a test needs a server of its own.
    function startWineServer() {
      spawnSync(wineServer, ["-p"], { env, stdio: "ignore", timeout: 60000 });
      // Bring up the prefix's services now, while nobody waits for output.
      runWine(["wineboot"], { timeout: 300000 });
    }

    function stopWineServer() {
      spawnSync(wineServer, ["-k"], { env, stdio: "ignore", timeout: 60000 });
      spawnSync(wineServer, ["-w"], { env, stdio: "ignore", timeout: 60000 });
    }

    // The visible top-level windows of the Wine desktop and their controls.
    function windows() {
      const run = runWine([probeExe, "windows"], { timeout: 60000 });
      if (run.status !== 0) throw new Error(`desktop_probe failed (${run.error ?? run.status}): ${run.stderr}`);
      return JSON.parse(run.stdout);
    }

    const control = (window, kind, id) => window?.children.find((c) => c.class === kind && c.id === id);

    // The open-file dialog once its controls are filled in.
    function openDialog() {
      const dialog = windows().find((w) => w.class === "#32770" && w.title === dialogTitle);
      return control(dialog, "ComboBox", fileTypesId)?.items.length ? dialog : undefined;
    }

    // Gives the X window `xid` the keyboard and waits until Wine has made the
    // window `title` its foreground window: keys sent before Wine has seen the
    // focus change go astray. (Focusing a window that a modal box has
    // disabled gives the box the keyboard, as a click on it would.)
    async function focus({ xid, title }) {
      for (let attempt = 1; ; attempt++) {
        focusWindow(xvfb.display, xid);
        try {
          await waitFor(`"${title}" to take the keyboard`, () => windows().some((w) => w.title === title && w.foreground), {
            timeout: 20000,
          });
          return;
        } catch (error) {
          if (attempt === 3) throw error;
          console.log(`# "${title}" did not take the keyboard; focused again`);
        }
      }
    }

    // Sends keys to a window (see focus) until `done` returns something, and
    // returns that. A loaded machine may still lose a key: when nothing came
    // of the keys within `patience` ms they are sent again, at most three
    // times, each repeat logged. `send` presses from a clean state (it may
    // run more than once).
    async function inputUntil(what, target, send, done, { patience = 40000 } = {}) {
      for (let attempt = 1; ; attempt++) {
        try {
          await focus(target);
          send();
        } catch (error) {
          // A repeat may find the window gone because the keys did work, late.
          if (attempt === 1) throw error;
        }
        try {
          return await waitFor(what, done, { timeout: patience });
        } catch (error) {
          if (attempt === 3) throw error;
          console.log(`# ${what}: nothing came of the keys in ${patience} ms; sent again`);
        }
      }
    }

    // Starts tolva.exe; `prefixCommand` runs it inside another command.
    function startTolva(args, { cwd, prefixCommand = [], extraEnv = {} } = {}) {
      const name = path.join(root, `tolva-${runs.length}`);
      const out = fs.openSync(`${name}.out`, "w");
      const err = fs.openSync(`${name}.err`, "w");
      const command = [...prefixCommand, wine, exe, ...args];
      const child = spawn(command[0], command.slice(1), {
        env: { ...env, ...extraEnv },
        cwd: cwd ?? docs,
        stdio: ["ignore", out, err],
      });
      fs.closeSync(out);
      fs.closeSync(err);
      const run = {
        started: Date.now(),
        exited: null,
        stderr: () => fs.readFileSync(`${name}.err`, "utf8").replace(/\r\n/g, "\n"),
        stop: () => run.exited || child.kill("SIGKILL"),
        // Throws when the program has ended; for use inside waitFor.
        alive() {
          if (run.exited) throw new Error(`tolva.exe ended (${JSON.stringify(run.exited)}): ${run.stderr()}`);
        },
      };
      run.done = new Promise((resolve) => {
        child.on("exit", (code, signal) => resolve((run.exited = { code, signal })));
        child.on("error", (error) => resolve((run.exited = { error: error.message })));
      });
      runs.push(run);
      return run;
    }

    // Every call of the browser handler since the log was last cleared: its arguments.
    function browserCalls() {
      if (!fs.existsSync(browserLog)) return [];
      return fs
        .readFileSync(browserLog, "utf8")
        .split("\0end\n")
        .filter(Boolean)
        .map((entry) => entry.split("\0"));
    }

    async function browserURL(run) {
      const calls = await waitFor("the browser to be asked for the page", () => {
        run.alive();
        const calls = browserCalls();
        return calls.length ? calls : undefined;
      });
      assert.equal(calls.length, 1, JSON.stringify(calls));
      assert.equal(calls[0].length, 1, `the handler's arguments: ${JSON.stringify(calls[0])}`);
      assert.match(calls[0][0], /^http:\/\/127\.\d+\.\d+\.\d+:\d+\/\?key=[0-9a-f]{32}$/);
      // Wine binds on Linux, where every loopback address can be bound.
      assert.doesNotMatch(calls[0][0], /^http:\/\/127\.0\.0\.1:/, "a random loopback address");
      // The page's address, and the cookie the key turns into.
      const { origin, port, searchParams } = new URL(calls[0][0]);
      accessCookies.set(Number(port), `tolva-${port}=${searchParams.get("key")}`);
      return `${origin}/`;
    }

    function appDataFile(name) {
      const users = path.join(prefix, "drive_c", "users");
      const found = fs
        .readdirSync(users)
        .map((user) => path.join(users, user, "AppData", "Roaming", "tolva", name))
        .filter((file) => fs.existsSync(file));
      assert.equal(found.length, 1, `no ${name} under ${users}`);
      return found[0];
    }

    const recentFiles = () => JSON.parse(fs.readFileSync(appDataFile("recent.json"), "utf8")).files;
    const recentText = () => {
      try {
        return fs.readFileSync(appDataFile("recent.json"), "utf8");
      } catch {
        return null;
      }
    };

    // A test that saves the whole screen when it fails (what was on it says
    // most about why) and leaves no program of its own running.
    function desktopTest(name, body) {
      test(name, async (t) => {
        try {
          await body(t);
        } catch (error) {
          try {
            const file = `windows-failed-${name.replace(/[^A-Za-z0-9]+/g, "-").slice(0, 60)}.png`;
            savePng(readScreen(xvfb.frameFile), [0, 0, 1280, 800], path.join(artifacts, file));
          } catch {
            // No picture; the error itself says enough.
          }
          throw error;
        } finally {
          for (const run of runs) run.stop();
          await Promise.all(runs.map((run) => run.done));
        }
      });
    }

    // Saves the screen around the given windows once they are painted: a
    // region of Xvfb's frame stays black until something is drawn there.
    async function screenshot(file, rects) {
      const area = union(rects);
      // The pointer out of the picture.
      xdotool(xvfb.display, ["mousemove", "1279", "799"]);
      const painted = (screen) =>
        rects.every(
          (r) => countPixels(screen, r, ([red, green, blue]) => red + green + blue > 600) > ((r[2] - r[0]) * (r[3] - r[1])) / 4,
        );
      await waitFor(`the windows to be painted for ${file}`, () => {
        const screen = readScreen(xvfb.frameFile);
        return painted(screen) ? screen : undefined;
      });
      // Let a last repaint settle, then take the picture.
      await sleep(300);
      const settled = readScreen(xvfb.frameFile);
      savePng(settled, area, path.join(artifacts, file));
      return settled;
    }

    before(async () => {
      // Pictures of an earlier failed run would mislead.
      for (const old of fs.existsSync(artifacts) ? fs.readdirSync(artifacts) : []) {
        if (/^windows-failed-.*\.png$/.test(old)) fs.rmSync(path.join(artifacts, old));
      }
      root = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-desktop-"));
      docs = path.join(root, "docs");
      prefix = path.join(root, "prefix");
      fs.mkdirSync(path.join(docs, "sub"), { recursive: true });
      fs.writeFileSync(path.join(docs, "chosen.md"), "# 고른 문서\n\nChosen *in the dialog*.\n");
      fs.writeFileSync(path.join(docs, "note.md"), "# Note\n\nGiven on the command line.\n");
      fs.writeFileSync(path.join(docs, "plain.txt"), "not Markdown\n");

      browserLog = path.join(root, "browser.log");
      const recorder = path.join(root, "record-browser");
      // Each call: its arguments, NUL-separated, then a NUL and "end".
      fs.writeFileSync(
        recorder,
        `#!/bin/sh\n{ for a in "$@"; do printf '%s\\0' "$a"; done; printf 'end\\n'; } >> '${browserLog}'\n`,
        { mode: 0o755 },
      );

      const started = Date.now();
      xvfb = await startXvfb(path.join(root, "frame"));
      env = wineDesktopEnv(prefix, xvfb.display);

      const source = path.join(here, "desktop_probe.cpp");
      probeExe = path.join(root, "desktop_probe.exe");
      const compiler = compilers.find(commandPath);
      const built = spawnSync(compiler, ["-std=c++20", "-O1", "-static", "-s", "-municode", "-o", probeExe, source], {
        encoding: "utf8",
        timeout: 300000,
      });
      assert.equal(built.status, 0, `desktop_probe.cpp: ${built.error ?? ""}${built.stderr}`);

      const boot = runWine(["wineboot", "--init"], { timeout: 600000 });
      assert.equal(boot.status, 0, `wineboot failed: ${boot.error ?? boot.status} ${boot.stderr}`);
      timings.prefix = Date.now() - started;
      startWineServer();

      // The system's browser handler is the recorder; Wine draws the window
      // captions itself (there is no window manager) with a font that has
      // Hangul, so the screenshots show the titles.
      const registry = [
        "Windows Registry Editor Version 5.00",
        "",
        "[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]",
        `"Browsers"="${recorder}"`,
        "",
        "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]",
        '"Decorated"="N"',
        "",
      ];
      if (fs.existsSync("/usr/share/fonts/truetype/nanum/NanumGothic.ttf")) {
        const link = Buffer.from("NanumGothic.ttf,NanumGothic\0\0", "utf16le");
        registry.push(
          "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]",
          `"Tahoma"=hex(7):${[...link].map((b) => b.toString(16).padStart(2, "0")).join(",")}`,
          "",
        );
      }
      const regFile = path.join(root, "desktop.reg");
      fs.writeFileSync(regFile, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(registry.join("\r\n"), "utf16le")]));
      const imported = runWine(["regedit", "/S", windowsPath(regFile)]);
      assert.equal(imported.status, 0, `regedit failed: ${imported.error ?? imported.status} ${imported.stderr}`);
      timings.setup = Date.now() - started;
    });

    after(() => {
      for (const run of runs) run.stop();
      if (prefix && fs.existsSync(prefix)) stopWineServer();
      xvfb?.stop();
      if (root) fs.rmSync(root, { recursive: true, force: true });
      console.log(`# Wine desktop timings (ms): ${JSON.stringify(timings)}`);
    });

    desktopTest("without an argument the dialog shows its title and filters, and a path typed into it is served", async () => {
      fs.rmSync(browserLog, { force: true });
      const run = startTolva([]);
      const xid = await waitFor("the open-file dialog", () => {
        run.alive();
        return findWindowByName(xvfb.display, dialogTitle);
      });
      let dialog = await waitFor("the dialog's controls", openDialog);
      const types = control(dialog, "ComboBox", fileTypesId);
      assert.deepEqual(types.items, filters);
      assert.equal(types.selected, 0, "the Markdown filter is in force");
      assert.equal(control(dialog, "Edit", fileNameId)?.text, "", "no file name is suggested");
      assert.equal(control(dialog, "Button", readOnlyId)?.visible, false, "no read-only box");

      const target = { xid, title: dialogTitle };
      await screenshot("windows-open-dialog.png", [dialog.rect]);

      // The file-type list opened, as the user sees it.
      const list = await inputUntil(
        "the file-type list to open",
        target,
        () => pressKeys(xvfb.display, "alt+t", "alt+Down"),
        () => {
          const all = windows();
          dialog = all.find((w) => w.title === dialogTitle);
          return control(dialog, "ComboBox", fileTypesId)?.dropped ? all.find((w) => w.class === "ComboLBox") : undefined;
        },
      );
      await screenshot("windows-open-dialog-file-types.png", [dialog.rect, list.rect]);
      await inputUntil(
        "the file-type list to close",
        target,
        () => pressKeys(xvfb.display, "alt+Up"),
        () => !control(openDialog(), "ComboBox", fileTypesId)?.dropped,
      );

      // A name typed into the file name box, checked before it is confirmed.
      const enterName = async (text, accepted) => {
        await inputUntil(
          `"${text}" in the file name box`,
          target,
          () => {
            pressKeys(xvfb.display, "alt+n", "ctrl+a", "BackSpace");
            typeText(xvfb.display, text);
          },
          () => control(openDialog(), "Edit", fileNameId)?.text === text,
        );
        return inputUntil(`"${text}" to be confirmed`, target, () => pressKeys(xvfb.display, "Return"), accepted);
      };
      const boxes = () => windows().filter((w) => w.class === "#32770");

      // A file that does not exist is refused in the dialog itself.
      const warning = await enterName(windowsPath(path.join(docs, "missing")), () => {
        const refusals = boxes().filter((w) => w.title !== dialogTitle);
        return refusals.length === 1 ? refusals[0] : undefined;
      });
      assert.ok(control(warning, "Static", messageTextId)?.text, "the refusal says why");
      await inputUntil(
        "the refusal to close",
        { xid, title: warning.title },
        () => pressKeys(xvfb.display, "Return"),
        () => boxes().length === 1,
      );
      assert.deepEqual(browserCalls(), [], "nothing is served before a file is chosen");

      await enterName(windowsPath(path.join(docs, "chosen.md")), () => boxes().length === 0);
      const url = await browserURL(run);
      const page = await request(url);
      assert.equal(page.status, 200);
      const html = page.body.toString("utf8");
      assert.match(html, /<title>chosen\.md/);
      assert.match(html, /<h1[^>]*>[\s\S]*고른 문서[\s\S]*<\/h1>/);
      assert.deepEqual(recentFiles(), [windowsPath(path.join(docs, "chosen.md"))]);
      run.stop();
    });

    desktopTest("cancelling the dialog starts the server with the help page", async () => {
      fs.rmSync(browserLog, { force: true });
      const recentBefore = recentText();
      const run = startTolva([]);
      const xid = await waitFor("the open-file dialog", () => {
        run.alive();
        return findWindowByName(xvfb.display, dialogTitle);
      });
      await waitFor("the dialog's controls", openDialog);
      await inputUntil(
        "the dialog to close",
        { xid, title: dialogTitle },
        () => pressKeys(xvfb.display, "Escape"),
        () => !windows().some((w) => w.title === dialogTitle),
      );
      const url = await browserURL(run);
      const page = await request(url);
      assert.equal(page.status, 200);
      const html = page.body.toString("utf8");
      assert.match(html, /<title>tolva\b/);
      const status = await request(`${url}__tolva/status?p=%2F`);
      assert.equal(status.body.toString(), '{"stamp":"help"}\n');
      assert.equal(recentText(), recentBefore, "the recent files stay as they were");
      run.stop();
    });

    desktopTest("the browser is opened through the system's URL handler, with the page's address", async () => {
      const starts = [];
      for (let i = 0; i < 3; i++) {
        fs.rmSync(browserLog, { force: true });
        const run = startTolva([windowsPath(path.join(docs, "note.md"))]);
        const url = await browserURL(run);
        const asked = Date.now() - run.started;
        const page = await request(url);
        starts.push({ browser: asked, page: Date.now() - run.started });
        assert.equal(page.status, 200);
        assert.match(page.body.toString("utf8"), /<h1[^>]*>[\s\S]*Note/);
        run.stop();
        await run.done;
      }
      timings.startToPage = starts;
    });

    // The handler cannot be started: the rundll32.exe found first on the
    // search path is no program. The address must still reach the user.
    desktopTest("a browser handler that cannot be started is said on standard error and in a box with the address", async () => {
      const fakeBin = path.join(root, "no-handler");
      fs.mkdirSync(fakeBin, { recursive: true });
      fs.writeFileSync(path.join(fakeBin, "rundll32.exe"), "not a program\n");
      fs.rmSync(browserLog, { force: true });
      const run = startTolva([windowsPath(path.join(docs, "note.md"))], { extraEnv: { WINEPATH: windowsPath(fakeBin) } });
      const xid = await waitFor("the box with the address", () => {
        run.alive();
        return findWindowByName(xvfb.display, "tolva");
      });
      const box = await waitFor("the box's controls", () =>
        windows().find((w) => w.class === "#32770" && w.title === "tolva" && control(w, "Static", messageTextId)),
      );
      const lines = run.stderr().trimEnd().split("\n");
      const address = lines[0].match(/^tolva: 문서를 보여 주는 주소: (http:\/\/127\.\d+\.\d+\.\d+:\d+\/\S*)$/)?.[1];
      assert.ok(address, `the address first on standard error: ${lines[0]}`);
      assert.equal(lines[1], "tolva: 브라우저를 열지 못했습니다. 위 주소를 브라우저의 주소 창에 붙여 넣으세요.");
      const text = control(box, "Static", messageTextId).text;
      assert.equal(
        text.replace(/\r\n/g, "\n"),
        `브라우저를 열지 못했습니다. 이 주소를 브라우저의 주소 창에 붙여 넣으세요:\n\n${address}\n\n` +
          "이 창에서 Ctrl+C를 누르면 창의 글이 모두 복사됩니다.",
      );
      const buttons = box.children.filter((c) => c.class === "Button" && c.visible);
      assert.deepEqual(buttons.map((b) => b.id), [idOk], "one OK button");
      const icon = box.children.find((c) => c.class === "Static" && (c.style & 0x1f) === 3 /* SS_ICON */);
      assert.ok(icon, "an icon");
      const screen = await screenshot("windows-browser-failed-box.png", [box.rect]);
      const yellow = countPixels(screen, icon.rect, ([r, g, b]) => r > 180 && g > 150 && b < 90);
      assert.ok(yellow > 40, `a warning icon, not an error (${yellow} yellow pixels)`);
      assert.deepEqual(browserCalls(), [], "no browser was reached");
      // The server runs while the box is open, and after it is closed: the
      // printed address lets a browser in (it answers with the key's cookie).
      const letIn = async () => {
        const answer = await request(address);
        assert.ok(answer.status === 200 || (answer.status === 307 && answer.headers["set-cookie"]), `${answer.status}`);
      };
      await letIn();
      await inputUntil(
        "the box to close",
        { xid, title: "tolva" },
        () => pressKeys(xvfb.display, "Return"),
        () => !windows().some((w) => w.class === "#32770" && w.title === "tolva") || undefined,
      );
      assert.equal(run.exited, null, "closing the box leaves the viewer running");
      await letIn();
    });

    // What a user sees of the program before starting it: Explorer's list of
    // its folder, with the icon it carries (the system reads .exe icons from
    // the file itself, as Windows registers them).
    desktopTest("Explorer shows tolva.exe with its own icon", async () => {
      // A folder name unlike "tolva": the other tests find their boxes by that title.
      const folder = path.join(root, "programs");
      fs.mkdirSync(folder, { recursive: true });
      fs.copyFileSync(exe, path.join(folder, "tolva.exe"));
      const types = path.join(root, "exe-icons.reg");
      fs.writeFileSync(
        types,
        'REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.exe]\r\n@="exefile"\r\n\r\n' +
          '[HKEY_CLASSES_ROOT\\exefile\\DefaultIcon]\r\n@="%1"\r\n',
      );
      assert.equal(runWine(["regedit", "/S", windowsPath(types)]).status, 0);
      const explorer = spawn(wine, ["explorer", windowsPath(folder)], { env, stdio: "ignore" });
      try {
        const window = await waitFor("Explorer's window on the folder", () =>
          windows().find((w) => w.children.some((c) => c.class === "SysListView32" && c.visible)),
        );
        const list = window.children.find((c) => c.class === "SysListView32" && c.visible);
        // The icon's gradient runs from sky blue to indigo: the generic
        // program icon has no such blue.
        const blue = ([r, g, b]) => b > 200 && r < 130 && g < 190;
        const screen = await waitFor("the icon in the list", async () => {
          const shot = await screenshot("windows-explorer-icon.png", [window.rect]);
          return countPixels(shot, list.rect, blue) > 30 ? shot : undefined;
        });
        assert.ok(screen);
      } finally {
        explorer.kill("SIGKILL");
      }
    });

    desktopTest("--version from a console prints the version line in that console", () => {
      // A terminal gives the launcher a console; tolva.exe is started without
      // one and with its output redirected to a file, as Windows starts a
      // graphical program from a command prompt.
      const output = path.join(root, "version.out");
      const script = path.join(root, "console.sh");
      fs.writeFileSync(script, `exec '${wine}' '${probeExe}' detached '${windowsPath(output)}' '${windowsPath(exe)}' --version\n`);
      const consoleRun = spawnSync("script", ["-qec", `sh '${script}'`, "/dev/null"], {
        env,
        cwd: root,
        encoding: "utf8",
        stdio: ["ignore", "pipe", "pipe"],
        timeout: 120000,
      });
      assert.equal(consoleRun.status, 0, `exit code; terminal: ${JSON.stringify(consoleRun.stdout)}`);
      assert.match(terminalText(consoleRun.stdout), /^tolva v0\.4\.0$/m);
      assert.equal(fs.readFileSync(output, "utf8"), "", "nothing goes to the redirected output");

      // Without a console the line goes where standard output was sent.
      fs.rmSync(output);
      const plain = runWine([probeExe, "detached", windowsPath(output), windowsPath(exe), "--version"]);
      assert.equal(plain.status, 0, plain.stderr);
      assert.equal(fs.readFileSync(output, "utf8").replace(/\r\n/g, "\n"), "tolva v0.4.0\n");
    });

    desktopTest("Windows names on the page and static paths: devices and streams refused, the rest stays inside", async () => {
      // Beside the document: files with long names (and so short 8.3 names
      // of their own), a subfolder; outside it, files that must stay private.
      const secret = "outside the document folder";
      fs.writeFileSync(path.join(root, "secret.txt"), `${secret}\n`);
      fs.writeFileSync(path.join(root, "secret.md"), `# ${secret}\n`);
      fs.writeFileSync(path.join(docs, "data.txt"), "inside\n");
      fs.writeFileSync(path.join(docs, "long document name.md"), "# Long name\n");
      fs.writeFileSync(path.join(docs, "a long text file.txt"), "long text\n");
      fs.mkdirSync(path.join(docs, "long folder name"), { recursive: true });
      fs.writeFileSync(path.join(docs, "long folder name", "inner.md"), "# Inner\n");
      fs.writeFileSync(path.join(docs, "sub", "inner.txt"), "inner text\n");
      const shortName = (name) => {
        const run = runWine([probeExe, "short", windowsPath(path.join(docs, name))]);
        assert.equal(run.status, 0, `no short name for ${name}: ${run.stderr}`);
        const short = JSON.parse(run.stdout).split("\\").pop();
        assert.notEqual(short, name, `${name} has a short name of its own`);
        return short;
      };

      fs.rmSync(browserLog, { force: true });
      const run = startTolva([windowsPath(path.join(docs, "note.md"))]);
      const base = (await browserURL(run)).slice(0, -1);
      const get = async (target) => {
        const answer = await request(base + target, { timeout: 20000 });
        return { status: answer.status, body: answer.body.toString("utf8") };
      };
      const expectAnswer = async (target, status, body) => {
        const answer = await get(target);
        const shown = `${target}: ${answer.status} ${JSON.stringify(answer.body.slice(0, 120))}`;
        assert.equal(answer.status, status, shown);
        assert.equal(answer.body, body, shown);
      };

      // Device names, with extensions, trailing spaces and in subfolders, on
      // the static path (other names) and the page path (Markdown names), and
      // names with a stream after a colon on the static path: missing.
      // Opening them would reach a device or a stream, not a file of the folder.
      const refused = [
        "/con.txt",
        "/NUL",
        "/aux.tar.gz",
        "/Prn.log",
        "/com1.txt",
        "/LPT9",
        "/sub/nul.txt",
        "/sub/com3",
        "/con%20.txt",
        "/nul%20",
        "/CONOUT$",
        "/conin$.txt",
        "/com%C2%B9.txt",
        "/con.md",
        "/NUL.markdown",
        "/sub/lpt1.md",
        "/com9.mkd",
        "/prn.txt.md",
        "/aux%20.md",
        "/data.txt::$DATA",
        "/data.txt:stream",
        "/note.md::$DATA",
        "/sub/inner.txt::$DATA",
      ];
      for (const target of refused) await expectAnswer(target, 404, "404 page not found\n");
      // A Markdown name with a stream is a file that does not exist here
      // (Wine has no streams): the page of a missing file.
      for (const target of ["/note.md:alternate.md", "/sub/inner.txt:x.md"]) {
        const answer = await get(target);
        assert.equal(answer.status, 200, target);
        assert.match(answer.body, /"stamp": "gone"/, target);
      }

      // Trailing dots and spaces: Windows drops them from the last element,
      // and one trailing dot from the others, so these name files of the
      // folder, which are served as they are (a Markdown name that ends in a
      // dot is no Markdown name). A space before a separator stays.
      const sameFile = [
        ["/data.txt.", "inside\n"],
        ["/data.txt%20", "inside\n"],
        ["/data.txt.%20.", "inside\n"],
        ["/note.md.", "# Note\n\nGiven on the command line.\n"],
        ["/sub./inner.txt", "inner text\n"],
      ];
      for (const [target, body] of sameFile) await expectAnswer(target, 200, body);
      await expectAnswer("/sub%20/inner.txt", 404, "404 page not found\n");

      // Elements of three or more dots, or of dots and spaces, are names, not
      // steps up: nothing outside.
      const escapes = [
        "/.../secret.txt",
        "/..%20/secret.txt",
        "/.%20./secret.txt",
        "/..../secret.txt",
        "/sub/.../.../secret.txt",
        "/.../secret.md",
        "/..%20/secret.md",
        "/sub/..../secret.md",
      ];
      for (const target of escapes) {
        const answer = await get(target);
        assert.ok(!answer.body.includes(secret), `${target} leaked the file outside: ${answer.status}`);
        if (!target.endsWith(".md")) await expectAnswer(target, 404, "404 page not found\n");
      }

      // Short names name the same files: a Markdown one is rendered, another
      // is served as it is.
      const longPage = await get(`/${shortName("long document name.md")}`);
      assert.equal(longPage.status, 200);
      assert.match(longPage.body, /<h1[^>]*>[\s\S]*Long name/);
      const innerPage = await get(`/${shortName("long folder name")}/inner.md`);
      assert.match(innerPage.body, /<h1[^>]*>[\s\S]*Inner/);
      await expectAnswer(`/${shortName("a long text file.txt")}`, 200, "long text\n");
    });

    desktopTest("a listener that cannot be opened ends through the error box, with exit code 1", async (t) => {
      const isolate = privateNetwork();
      if (!isolate) {
        const why = "no network namespace of its own (unshare -n) in which to take every port away";
        if (onCI) assert.fail(why);
        return t.skip(why);
      }
      // In a network namespace of its own the port range is one port, and
      // something else listens on it on every address (the namespace has
      // nothing but its own loopback): neither the viewer's random loopback
      // address nor 127.0.0.1 after it has a port to give.
      // Wine makes sockets in its server, so the server runs in there too.
      const holder = path.join(root, "hold-port.mjs");
      fs.writeFileSync(
        holder,
        `import net from "node:net";
import { spawn } from "node:child_process";
const listen = (server) => new Promise((resolve, reject) => server.once("error", reject).listen(0, "0.0.0.0", resolve));
const held = net.createServer();
await listen(held);
const refused = await listen(net.createServer()).then(() => false, (e) => e.code === "EADDRINUSE");
if (!refused) { console.error("hold-port: a second port was still free"); process.exit(90); }
const child = spawn(process.argv[2], process.argv.slice(3), { stdio: "inherit" });
child.on("exit", (code, signal) => process.exit(code ?? 91));
`,
      );
      stopWineServer();
      fs.rmSync(browserLog, { force: true });
      const run = startTolva([windowsPath(path.join(docs, "note.md"))], {
        prefixCommand: [
          ...isolate,
          "sh",
          "-c",
          `${onePortRange} && exec "$0" "$@"`,
          process.execPath,
          holder,
        ],
      });
      try {
        const xid = await waitFor("the error box", () => {
          run.alive();
          return findWindowByName(xvfb.display, "tolva");
        });
        const box = await waitFor("the error box's controls", () =>
          windows().find((w) => w.class === "#32770" && w.title === "tolva" && control(w, "Static", messageTextId)),
        );
        const line = run.stderr();
        assert.match(line, /^tolva: .+\n$/, "one line on standard error first");
        // In Korean what was being done, then WSAEADDRINUSE in the system's
        // own words, read as wide text (never the C library's "Unknown error").
        assert.match(line, /^tolva: 127\.0\.0\.1에서 연결을 받을 포트를 열지 못했습니다: \S/);
        assert.doesNotMatch(line, /Unknown error/);
        // Windows has words for it; Wine has none, and the code is named.
        assert.match(line, /address|주소|10048 \(WSAEADDRINUSE\)/i, "the listener's failure");
        const text = control(box, "Static", messageTextId).text;
        assert.equal(text, line.trimEnd(), "the box says what standard error says");
        const buttons = box.children.filter((c) => c.class === "Button" && c.visible);
        assert.deepEqual(
          buttons.map((b) => b.id),
          [idOk],
          "one OK button",
        );
        const icon = box.children.find((c) => c.class === "Static" && (c.style & 0x1f) === 3 /* SS_ICON */);
        assert.ok(icon, "an icon");
        const screen = await screenshot("windows-fatal-box.png", [box.rect]);
        const red = countPixels(screen, icon.rect, ([r, g, b]) => r > 180 && g < 90 && b < 90);
        assert.ok(red > 40, `the error icon is red (${red} red pixels)`);
        assert.equal(run.exited, null, "the process waits for the box to be closed");
        assert.deepEqual(browserCalls(), [], "no browser without a server");

        const exited = await inputUntil(
          "tolva.exe to end once the box is closed",
          { xid, title: "tolva" },
          () => pressKeys(xvfb.display, "Return"),
          () => run.exited,
        );
        assert.deepEqual(exited, { code: 1, signal: null });
      } finally {
        run.stop();
        stopWineServer();
        startWineServer();
      }
    });
  });
}
