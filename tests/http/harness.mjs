// Starts the real viewer for the HTTP tests and talks to it over TCP.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const viewerBinary = path.resolve(process.env.TOLVA_BIN ?? path.join(repoRoot, "build", "tolva"));

export function missingBinary() {
  return fs.existsSync(viewerBinary) ? false : `viewer binary not found at ${viewerBinary}`;
}

// Runs the viewer to completion (for --version and the like).
export function runViewer(args) {
  return spawnSync(viewerBinary, args, { encoding: "utf8", timeout: 10000, env: { ...process.env, BROWSER: "true" } });
}

// A temporary folder: docs/ with the fixture files, config/ as the user's
// configuration folder, and a BROWSER script that records the viewer's URL.
export function makeFixture(files = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-http-"));
  const docs = path.join(root, "docs");
  const config = path.join(root, "config");
  fs.mkdirSync(docs);
  fs.mkdirSync(config);
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(docs, name);
    if (name.endsWith("/")) {
      fs.mkdirSync(file, { recursive: true });
      continue;
    }
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content);
  }
  return { root, docs, config, remove: () => fs.rmSync(root, { recursive: true, force: true }) };
}

// The http address a launched URL leads to. On Linux the viewer gives the
// browser a private local page (file://) that moves on to the keyed address,
// so that the key is on no command line; elsewhere it is the address itself.
export function httpAddressOf(launchedUrl) {
  if (!launchedUrl.startsWith("file:")) return launchedUrl;
  const page = fs.readFileSync(fileURLToPath(launchedUrl), "utf8");
  const refresh = page.match(/<meta http-equiv="refresh" content="0;url=([^"]*)">/);
  if (!refresh) throw new Error(`no address in the launch page ${launchedUrl}:\n${page}`);
  return refresh[1].replaceAll("&amp;", "&");
}

// The access cookie of each viewer started here, by port, as the browser it
// opened would send it after its first request (see request()).
const accessCookies = new Map();
// The loopback address each viewer listens on (random each run), by port.
const viewerAddresses = new Map();

// Where request() and rawExchange() connect for `port`: the viewer's address.
export function addressOf(port) {
  return viewerAddresses.get(port) ?? "127.0.0.1";
}

// The viewer's own Host value, "ADDRESS:PORT".
export function hostOf(port) {
  return `${addressOf(port)}:${port}`;
}

// Starts the viewer with `args` in the fixture; resolves once it asked for a
// browser, with the opened URL (it carries the access key), the cookie that
// key turns into, and a stop function.
// `wrapper` is a command put in front of the viewer (e.g. setpriv), which
// must exec it so the process keeps its id.
export async function startViewer(fixture, args, env = {}, wrapper = []) {
  const urlFile = path.join(fixture.root, `url-${Date.now()}-${Math.random()}.txt`);
  const script = path.join(fixture.root, "record-url.sh");
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s' "$1" > "$TOLVA_URL_FILE.tmp" && mv "$TOLVA_URL_FILE.tmp" "$TOLVA_URL_FILE"\n`, {
    mode: 0o755,
  });
  // The viewer's private runtime folder, where its launch page goes; inside
  // the fixture, so that a viewer killed before its key was used leaves
  // nothing behind.
  const runtime = path.join(fixture.root, "runtime");
  fs.mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const command = [...wrapper, viewerBinary, ...args];
  const child = spawn(command[0], command.slice(1), {
    cwd: fixture.root,
    env: {
      ...process.env,
      BROWSER: script,
      TOLVA_URL_FILE: urlFile,
      XDG_RUNTIME_DIR: runtime,
      XDG_CONFIG_HOME: fixture.config,
      HOME: fixture.root,
      DISPLAY: "",
      WAYLAND_DISPLAY: "",
      // Under AddressSanitizer freed memory waits in a quarantine of 256 MB,
      // which the resident-memory bounds would count as the program's.
      ASAN_OPTIONS: [process.env.ASAN_OPTIONS, "quarantine_size_mb=4"].filter(Boolean).join(":"),
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  let exited = null;
  child.on("exit", (code, signal) => (exited = { code, signal }));
  const deadline = Date.now() + 20000;
  while (!fs.existsSync(urlFile)) {
    if (exited || Date.now() > deadline) {
      child.kill("SIGKILL");
      throw new Error(`viewer did not start (${JSON.stringify(exited)}): ${output}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const launchedUrl = fs.readFileSync(urlFile, "utf8");
  const url = httpAddressOf(launchedUrl);
  const { hostname, port, searchParams } = new URL(url);
  const cookie = `tolva-${port}=${searchParams.get("key")}`;
  accessCookies.set(Number(port), cookie);
  viewerAddresses.set(Number(port), hostname);
  return {
    url,
    address: hostname,
    host: `${hostname}:${port}`,
    // What the browser was given: on Linux the launch page's file:// URL.
    launchedUrl,
    port: Number(port),
    cookie,
    // The endpoint token, as the viewer's own pages carry it.
    token: async () => endpointToken(Number(port)),
    pid: child.pid,
    output: () => output,
    alive: () => exited === null,
    stop: () => exited === null && child.kill("SIGKILL"),
  };
}

const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });

const endpointTokens = new Map();
const namesHeader = (headers, name) => Object.keys(headers).some((given) => given.toLowerCase() === name);

// One request; resolves with status, headers and the body as a Buffer. With
// `timeout` (ms) it rejects when no answer has come by then. It carries the
// viewer's access cookie, as the browser the viewer opened would, unless
// `cookie` is false (none) or another value (sent instead), or `headers`
// names a Cookie of its own. Requests to the theme, open and pick endpoints
// also carry the endpoint token in its header, as the page script sends it,
// unless `token` is false or `headers` names that header. It connects to the
// viewer's address, or to `address` when given.
export async function request(
  port,
  target,
  { method = "GET", headers = {}, body, timeout, cookie = true, token = true, address = addressOf(port) } = {},
) {
  const sent = { ...headers };
  const value = cookie === true ? accessCookies.get(port) : cookie;
  if (!namesHeader(headers, "cookie") && value) sent.Cookie = value;
  if (token && /^\/__tolva\/(theme|open|pick)\b/.test(target) && !namesHeader(headers, "x-tolva-token")) {
    if (!endpointTokens.has(port)) endpointTokens.set(port, await endpointToken(port));
    sent["X-Tolva-Token"] = endpointTokens.get(port);
  }
  return new Promise((resolve, reject) => {
    const req = http.request({ host: address, port, path: target, method, headers: sent, agent }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    if (timeout) req.setTimeout(timeout, () => req.destroy(new Error(`no answer within ${timeout} ms: ${method} ${target}`)));
    req.on("error", reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

// The endpoint token from the configuration of the viewer's page at "/".
export async function endpointToken(port) {
  const page = await request(port, "/");
  const token = page.body.toString().match(/"token": "([0-9a-f]{32})"/);
  if (!token) throw new Error(`no endpoint token in the page (status ${page.status})`);
  return token[1];
}

// The header line of the viewer's access cookie, for raw requests.
export function cookieLine(port) {
  return `Cookie: ${accessCookies.get(port)}\r\n`;
}

// Sends raw bytes on a fresh connection; resolves with everything the server
// sent back before it closed the connection (or after `ms`).
export function rawExchange(port, bytes, ms = 2000) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, addressOf(port));
    const chunks = [];
    const timer = setTimeout(() => socket.destroy(), ms);
    socket.on("data", (chunk) => chunks.push(chunk));
    socket.on("close", () => {
      clearTimeout(timer);
      resolve(Buffer.concat(chunks).toString("latin1"));
    });
    socket.on("error", reject);
    socket.write(bytes);
  });
}

// The process's peak resident memory so far (VmHWM), in MiB.
export function peakMemoryMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(status.match(/^VmHWM:\s+(\d+) kB/m)[1]) / 1024;
}

// How many descriptors the process holds open.
export function openDescriptors(pid) {
  return fs.readdirSync(`/proc/${pid}/fd`).length;
}
