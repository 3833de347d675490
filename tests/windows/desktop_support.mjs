// What the desktop test needs around Wine: a virtual X display, input through
// xdotool, screenshots, and patient waiting.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

export function commandPath(name) {
  const found = spawnSync("sh", ["-c", 'command -v "$1"', "sh", name], { encoding: "utf8" });
  return found.status === 0 && found.stdout.trim() ? found.stdout.trim() : null;
}

export function findWine() {
  for (const candidate of ["wine64", "wine"]) {
    const found = commandPath(candidate);
    if (found) return found;
  }
  // Debian's wine64 package without the "wine" wrapper.
  return fs.existsSync("/usr/lib/wine/wine64") ? "/usr/lib/wine/wine64" : null;
}

export function wineServerOf(wine) {
  const beside = path.join(path.dirname(fs.realpathSync(wine)), "wineserver");
  if (fs.existsSync(beside)) return beside;
  return fs.existsSync("/usr/lib/wine/wineserver") ? "/usr/lib/wine/wineserver" : "wineserver";
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` until it returns something other than undefined/false and
// returns that. Time-outs are generous: a loaded two-core machine runs Wine
// several times slower than an idle one.
export async function waitFor(what, check, { timeout = 120000, interval = 200 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value !== undefined && value !== false && value !== null) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeout} ms waiting for ${what}${last ? `: ${last.message}` : ""}`);
    }
    await sleep(interval);
  }
}

// The environment of a Wine program on the virtual display: its own prefix,
// no Mono or Gecko (nothing here needs them, and their installers would
// ask), and no browser or Wayland setting of the caller's.
export function wineDesktopEnv(prefix, display) {
  const env = {
    ...process.env,
    WINEPREFIX: prefix,
    WINEDEBUG: "-all",
    WINEDLLOVERRIDES: "mscoree,mshtml=",
    DISPLAY: display,
    LANG: "C.UTF-8",
    LC_ALL: "C.UTF-8",
  };
  delete env.BROWSER;
  delete env.WAYLAND_DISPLAY;
  return env;
}

// Starts Xvfb on a display number that it picks itself (-displayfd), with its
// screen kept as an XWD file in `frameDir` for screenshots.
export async function startXvfb(frameDir) {
  fs.mkdirSync(frameDir, { recursive: true });
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-fbdir", frameDir],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let log = "";
  let announced = "";
  server.stderr.on("data", (chunk) => (log += chunk));
  server.stdio[3].on("data", (chunk) => (announced += chunk));
  let exited = null;
  server.on("exit", (code, signal) => (exited = { code, signal }));
  const display = await waitFor(
    "Xvfb to announce its display",
    () => {
      if (exited) throw new Error(`Xvfb ended (${JSON.stringify(exited)}): ${log.trim().slice(-500)}`);
      return /^\d+\n/.test(announced) ? `:${announced.trim()}` : undefined;
    },
    { timeout: 60000, interval: 50 },
  );
  return {
    display,
    frameFile: path.join(frameDir, "Xvfb_screen0"),
    stop() {
      if (!exited) server.kill("SIGTERM");
    },
  };
}

// xdotool on the given display; throws with its error output on failure.
export function xdotool(display, args, { allowFailure = false } = {}) {
  const run = spawnSync("xdotool", args, {
    env: { ...process.env, DISPLAY: display, LC_ALL: "C.UTF-8" },
    encoding: "utf8",
    timeout: 30000,
  });
  if (!allowFailure && run.status !== 0) {
    throw new Error(`xdotool ${args.join(" ")}: ${run.error ?? run.status} ${run.stderr}`);
  }
  return run;
}

// The X window whose name is exactly `name`, or undefined.
export function findWindowByName(display, name) {
  const pattern = "^" + name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "$";
  const run = xdotool(display, ["search", "--name", pattern], { allowFailure: true });
  const ids = run.status === 0 ? run.stdout.split("\n").filter(Boolean) : [];
  return ids.length ? ids[0] : undefined;
}

// Gives the X window the keyboard (there is no window manager to do it).
export function focusWindow(display, windowId) {
  xdotool(display, ["windowfocus", "--sync", windowId]);
}

// Presses the keys or types the text; xdotool's input goes to the focused window.
export function pressKeys(display, ...keys) {
  xdotool(display, ["key", "--delay", "60", ...keys]);
}

export function typeText(display, text) {
  xdotool(display, ["type", "--delay", "40", text]);
}

// The screen's pixels from Xvfb's XWD frame file: { width, height, pixel(x, y) -> [r, g, b] }.
export function readScreen(frameFile) {
  const xwd = fs.readFileSync(frameFile);
  const field = (i) => xwd.readUInt32BE(i * 4);
  const headerSize = field(0);
  const width = field(4);
  const height = field(5);
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const colours = field(19);
  if (bitsPerPixel !== 32 || field(7) !== 0) throw new Error("unexpected Xvfb frame format");
  const start = headerSize + colours * 12;
  return {
    width,
    height,
    // Least significant byte first: blue, green, red, unused.
    pixel(x, y) {
      const at = start + y * bytesPerLine + x * 4;
      return [xwd[at + 2], xwd[at + 1], xwd[at]];
    },
  };
}

// Pixels of a rectangle [left, top, right, bottom] clipped to the screen.
function clip(screen, [left, top, right, bottom]) {
  const l = Math.max(0, left);
  const t = Math.max(0, top);
  return [l, t, Math.max(l, Math.min(screen.width, right)), Math.max(t, Math.min(screen.height, bottom))];
}

export function countPixels(screen, rect, test) {
  const [l, t, r, b] = clip(screen, rect);
  let count = 0;
  for (let y = t; y < b; y++) for (let x = l; x < r; x++) if (test(screen.pixel(x, y))) count++;
  return count;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// Writes a rectangle of the screen as a PNG file.
export function savePng(screen, rect, file) {
  const [l, t, r, b] = clip(screen, rect);
  const width = r - l;
  const height = b - t;
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    let at = y * (width * 3 + 1) + 1; // each row starts with filter type 0
    for (let x = 0; x < width; x++) {
      const [red, green, blue] = screen.pixel(l + x, t + y);
      rows[at++] = red;
      rows[at++] = green;
      rows[at++] = blue;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(
    file,
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      pngChunk("IHDR", header),
      pngChunk("IDAT", zlib.deflateSync(rows)),
      pngChunk("IEND", Buffer.alloc(0)),
    ]),
  );
}

// The smallest rectangle holding all the given rectangles.
export function union(rects) {
  return rects.reduce((a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])]);
}

// Text a console wrote to a terminal, without its control sequences: cursor
// moves to the right become spaces, everything else is dropped.
export function terminalText(raw) {
  return raw
    .replace(/\x1b\[(\d*)C/g, (_, n) => " ".repeat(Number(n || 1)))
    .replace(/\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\x1b[()][A-Z0-9]/g, "")
    .replace(/\r/g, "");
}
