// Shared set-up for the real-browser tests: a temporary folder with fixture
// files, the viewer started on one of them (its browser launch recorded
// instead of performed), and a headless Chromium driven by playwright-core.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe } from "node:test";
import { chromium } from "playwright-core";
import { httpAddressOf } from "../http/harness.mjs";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const viewerBinary = process.env.TOLVA_BIN
  ? path.resolve(process.env.TOLVA_BIN)
  : path.join(repoRoot, "build", "tolva");
export const chromiumPath = "/usr/bin/chromium";
export const artifactsDir = path.join(repoRoot, "test-artifacts");

const chromiumArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Generous: the machine is shared, and these waits bound behaviour, not speed.
export const patience = 20000;

// Why the browser tests cannot run here, or null when they can.
export function skipReason() {
  if (!isExecutable(viewerBinary)) {
    return `viewer binary not found at ${viewerBinary} (build it, or set TOLVA_BIN)`;
  }
  if (!isExecutable(chromiumPath)) {
    return `chromium not found at ${chromiumPath}`;
  }
  return null;
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// Starts the viewer on `document` inside a fresh temporary folder holding
// `files` (name -> string or Buffer; names may contain "/"). `document` may
// also be an absolute path outside the folder. Resolves once the viewer has
// asked for a browser, with the address it opened (`openedUrl`, carrying the
// access key; `launchedUrl` is what the browser was given, on Linux the
// private launch page that leads there) and its base `url`
// ("http://127.X.Y.Z:PORT/", the viewer's address of this run); call stop()
// when done. A browser must visit `openedUrl` first (admit) to get in.
// `document: null` starts it without a document (the help page); `config`
// holds files of its settings folder (name -> content); `env` adds to its
// environment (a DISPLAY given here is kept).
export async function startViewer({ files = {}, document = "doc.md", config: settings = {}, env = {} } = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-browser-"));
  const docs = path.join(root, "docs");
  const config = path.join(root, "config");
  fs.mkdirSync(docs);
  fs.mkdirSync(config);
  for (const [name, content] of Object.entries(files)) {
    writeFixture(docs, name, content);
  }
  // The viewer's private runtime folder, where its launch page goes.
  const runtime = path.join(root, "runtime");
  fs.mkdirSync(runtime, { mode: 0o700 });
  const urlFile = path.join(root, "url.txt");
  const browserScript = path.join(root, "record-url.sh");
  fs.writeFileSync(
    browserScript,
    `#!/bin/sh\nprintf '%s' "$1" > '${urlFile}.tmp' && mv '${urlFile}.tmp' '${urlFile}'\n`,
    { mode: 0o755 }
  );

  for (const [name, content] of Object.entries(settings)) {
    writeFixture(path.join(config, "tolva"), name, content);
  }
  const documentPath = document === null ? null : path.isAbsolute(document) ? document : path.join(docs, document);
  const child = spawn(viewerBinary, documentPath === null ? [] : [documentPath], {
    cwd: root,
    env: viewerEnvironment({
      BROWSER: browserScript,
      XDG_CONFIG_HOME: config,
      XDG_RUNTIME_DIR: runtime,
      HOME: root,
      ...env,
    }),
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  let exited = null;
  child.on("exit", (code, signal) => (exited = { code, signal }));

  // Also on an abrupt exit of the test process, so no viewer is left behind.
  const killViewer = () => {
    if (exited === null) child.kill("SIGKILL");
  };
  process.on("exit", killViewer);
  const stop = () => {
    killViewer();
    process.off("exit", killViewer);
    fs.rmSync(root, { recursive: true, force: true });
  };

  const deadline = Date.now() + patience;
  while (!fs.existsSync(urlFile)) {
    if (exited !== null || Date.now() > deadline) {
      stop();
      const why = exited !== null ? `exited (${JSON.stringify(exited)})` : "did not open a browser in time";
      throw new Error(`viewer ${why}; output:\n${output}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const launchedUrl = fs.readFileSync(urlFile, "utf8").trim();
  const openedUrl = httpAddressOf(launchedUrl);
  const { origin } = new URL(openedUrl);
  return {
    url: `${origin}/`,
    openedUrl,
    launchedUrl,
    runtimeDir: runtime,
    origin,
    root,
    docsDir: docs,
    configDir: config,
    documentPath,
    output: () => output,
    stop,
  };
}

// No display: the open-file dialog must never pop up during a test (unless
// a test gives a DISPLAY of its own, with a stand-in for the dialog).
function viewerEnvironment(overrides) {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return { ...env, ...overrides };
}

function writeFixture(folder, name, content) {
  const file = path.join(folder, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, content);
}

// A headless Chromium with its own profile. Pages made by newPage() record
// console errors, uncaught exceptions and content security policy
// violations in page.problems.
export async function launchBrowser({ viewport = { width: 1400, height: 900 }, colorScheme = "light", ...rest } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumArgs,
    viewport,
    colorScheme,
    ...rest,
  });
  await context.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (event) => {
      console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return {
    context,
    async newPage() {
      const page = await context.newPage();
      page.problems = [];
      page.on("console", (message) => {
        if (message.type() === "error") {
          page.problems.push(message.text());
        }
      });
      page.on("pageerror", (error) => page.problems.push(`uncaught: ${error.message}`));
      return page;
    },
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Lets the browser in as a user's browser gets in: it visits the address the
// viewer opened, which leaves the access cookie in the browser's profile.
export async function admit(browser, viewer) {
  const page = await browser.context.newPage();
  await page.goto(viewer.openedUrl);
  if (new URL(page.url()).search !== "") throw new Error(`the key stayed in the address: ${page.url()}`);
  await page.close();
}

// Loads `url` and waits until the page script has finished its set-up
// (it marks the root element ready last).
export async function openPage(page, url) {
  await page.goto(url);
  await waitForSetup(page);
}

export async function waitForSetup(page) {
  await page.waitForFunction(() => document.documentElement.dataset.tolvaReady !== undefined, null, {
    timeout: patience,
  });
}

// Waits until every diagram host on the page has finished drawing.
export async function waitForDiagrams(page) {
  await page.waitForFunction(
    () => {
      const hosts = document.querySelectorAll(".tolva-mermaid");
      return [...hosts].every((host) => !host.classList.contains("is-rendering") && host.firstElementChild);
    },
    null,
    { timeout: patience }
  );
}

// Declares a suite that shares one viewer (on the given fixtures) and one
// browser among its tests; skipped, with the reason, when the viewer binary
// or Chromium is missing. `body` receives the shared state, whose `viewer`
// and `browser` are set before the first test runs.
export function describeWithViewer(name, { files, document, browser = {} }, body) {
  const reason = skipReason();
  describe(name, { skip: reason ?? false }, () => {
    const state = {};
    before(async () => {
      state.viewer = await startViewer({ files, document });
      state.browser = await launchBrowser(browser);
      await admit(state.browser, state.viewer);
    });
    after(async () => {
      if (state.browser) await state.browser.close();
      if (state.viewer) state.viewer.stop();
    });
    body(state);
  });
}
