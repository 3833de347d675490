#!/usr/bin/env node
// The Windows program's size and its start-up under Wine, on a virtual X
// display as a desktop has one. Printed:
//
//   size        build-windows/tolva.exe (or $TOLVA_WINDOWS_EXE) as built,
//               and stripped of symbols when it still has any
//   prefix      creating a fresh Wine prefix (wineboot --init)
//   cold        the first start in that fresh prefix, no Wine server running
//   warm        later starts, the prefix's server kept running (median, range)
//   --version   a start that only prints the version line: what starting any
//               program under Wine costs here, the floor of the figures above
//
// A start is timed from spawning the program with a Markdown file to the
// system's browser handler being asked for the page (a recording script
// stands in for the browser) and to the page's HTML received from that URL.
//
//   node bench/wine_startup.mjs [--runs 7]
//
// A benchmark, not a test: figures depend on the machine and its load.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { commandPath, findWine, sleep, startXvfb, waitFor, wineDesktopEnv, wineServerOf } from "../tests/windows/desktop_support.mjs";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const exe = path.resolve(process.env.TOLVA_WINDOWS_EXE ?? path.join(repoRoot, "build-windows", "tolva.exe"));
const args = process.argv.slice(2);
const runsAt = args.indexOf("--runs");
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 7;

const wine = findWine();
for (const [missing, why] of [
  [!fs.existsSync(exe), `${exe} is not built (tools/build-windows.sh)`],
  [!wine, "Wine is missing (tools/setup-windows.sh)"],
  [!commandPath("Xvfb"), "Xvfb is missing (tools/setup-windows.sh)"],
]) {
  if (missing) {
    console.error(`wine_startup: ${why}`);
    process.exit(1);
  }
}

const windowsPath = (linuxPath) => "Z:" + linuxPath.replaceAll("/", "\\");
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor((list.length - 1) / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB (${bytes} bytes)`;

// Size, as built and stripped.
const size = fs.statSync(exe).size;
let stripped = null;
const strip = ["x86_64-w64-mingw32-strip"].find(commandPath);
const root = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-wine-startup-"));
if (strip) {
  const copy = path.join(root, "stripped.exe");
  const run = spawnSync(strip, ["-o", copy, exe]);
  if (run.status === 0) stripped = fs.statSync(copy).size;
}
console.log(`size         ${kib(size)}${stripped === null ? "" : stripped === size ? ", no symbols to strip" : `; stripped ${kib(stripped)}`}`);

const docs = path.join(root, "docs");
const prefix = path.join(root, "prefix");
fs.mkdirSync(docs);
const documentFile = path.join(docs, "note.md");
fs.writeFileSync(documentFile, "# 노트\n\nA *short* note with `code`.\n");
const browserLog = path.join(root, "browser.log");
const recorder = path.join(root, "record-browser");
fs.writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${browserLog}'\n`, { mode: 0o755 });

const xvfb = await startXvfb(path.join(root, "frame"));
const env = wineDesktopEnv(prefix, xvfb.display);
const wineServer = wineServerOf(wine);
const stopServer = () => {
  spawnSync(wineServer, ["-k"], { env, stdio: "ignore" });
  spawnSync(wineServer, ["-w"], { env, stdio: "ignore" });
};

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get(url, { agent: false, headers }, (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode));
      })
      .on("error", reject);
  });
}

// One start: { browser, page } in ms from the spawn.
async function start() {
  fs.rmSync(browserLog, { force: true });
  const started = performance.now();
  const child = spawn(wine, [exe, windowsPath(documentFile)], { env, cwd: docs, stdio: "ignore" });
  let exited = null;
  child.on("exit", (code) => (exited = code));
  try {
    const url = await waitFor(
      "the browser handler",
      () => {
        if (exited !== null) throw new Error(`tolva.exe ended with ${exited}`);
        return fs.existsSync(browserLog) ? fs.readFileSync(browserLog, "utf8").trim() || undefined : undefined;
      },
      { timeout: 300000, interval: 5 },
    );
    const browser = performance.now() - started;
    // The opened address carries the access key; the page is then asked
    // with the cookie it turns into, as the browser does after the redirect.
    const { origin, port, searchParams } = new URL(url);
    const status = await get(`${origin}/`, { Cookie: `tolva-${port}=${searchParams.get("key")}` });
    if (status !== 200) throw new Error(`${url}: ${status}`);
    return { browser, page: performance.now() - started };
  } finally {
    child.kill("SIGKILL");
    await new Promise((resolve) => (exited !== null ? resolve() : child.once("exit", resolve)));
  }
}

try {
  let began = performance.now();
  const boot = spawnSync(wine, ["wineboot", "--init"], { env, stdio: "ignore", timeout: 600000 });
  if (boot.status !== 0) throw new Error(`wineboot --init: ${boot.error ?? boot.status}`);
  console.log(`prefix       ${Math.round(performance.now() - began)} ms (wineboot --init)`);
  const reg = path.join(root, "browser.reg");
  const lines = [
    "Windows Registry Editor Version 5.00",
    "",
    "[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]",
    `"Browsers"="${recorder}"`,
    "",
  ];
  fs.writeFileSync(reg, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(lines.join("\r\n"), "utf16le")]));
  const imported = spawnSync(wine, ["regedit", "/S", windowsPath(reg)], { env, stdio: "ignore", timeout: 120000 });
  if (imported.status !== 0) throw new Error(`regedit: ${imported.error ?? imported.status}`);
  stopServer();

  const cold = await start();
  console.log(`cold         browser asked ${Math.round(cold.browser)} ms, page ${Math.round(cold.page)} ms (first start, server not running)`);

  spawnSync(wineServer, ["-p"], { env, stdio: "ignore" });
  await start(); // the server's services up again after the cold run's end
  const warm = [];
  for (let i = 0; i < runs; i++) {
    warm.push(await start());
    await sleep(200);
  }
  for (const key of ["browser", "page"]) {
    const values = warm.map((w) => w[key]);
    console.log(
      `warm ${key.padEnd(8)}median ${Math.round(median(values))} ms, range ${Math.round(Math.min(...values))}-${Math.round(Math.max(...values))} ms (${runs} starts)`,
    );
  }

  const versions = [];
  for (let i = 0; i < runs; i++) {
    began = performance.now();
    const run = spawnSync(wine, [exe, "--version"], { env, stdio: "ignore", timeout: 120000 });
    if (run.status !== 0) throw new Error(`--version: ${run.error ?? run.status}`);
    versions.push(performance.now() - began);
  }
  console.log(
    `--version    median ${Math.round(median(versions))} ms, range ${Math.round(Math.min(...versions))}-${Math.round(Math.max(...versions))} ms`,
  );
  console.log(`load         ${os.loadavg().map((l) => l.toFixed(2)).join(" ")} (1, 5, 15 min)`);
} finally {
  stopServer();
  xvfb.stop();
  fs.rmSync(root, { recursive: true, force: true });
}
