// The text decoders against a browser's: every EUC-KR lead/trail pair, and
// seeded random byte strings through both the EUC-KR decoder and the whole
// document decoding (UTF-16 with a byte order mark, UTF-8, EUC-KR). Chromium
// implements the WHATWG decoders; Node's own "euc-kr" decoder does not cover
// the code page 949 extension, so it cannot serve as the reference.
import { spawnSync } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { chromium } from "playwright-core";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = process.env.TOLVA_BIN
  ? path.dirname(path.resolve(process.env.TOLVA_BIN))
  : path.join(repoRoot, "build");
const probePath = path.join(buildDir, "tests", "tools", "tolva-decode-probe");
const chromiumPath = "/usr/bin/chromium";

function skipReason() {
  if (!fs.existsSync(probePath)) return `decode probe not found at ${probePath} (build tolva-decode-probe)`;
  if (!fs.existsSync(chromiumPath)) return `chromium not found at ${chromiumPath}`;
  return null;
}

// Runs the probe over byte strings; returns the decoded UTF-8 of each.
function probe(mode, inputs) {
  const input = Buffer.alloc(inputs.reduce((sum, bytes) => sum + 4 + bytes.length, 0));
  let offset = 0;
  for (const bytes of inputs) {
    offset = input.writeUInt32LE(bytes.length, offset);
    input.set(bytes, offset);
    offset += bytes.length;
  }
  const result = spawnSync(probePath, [mode], { input, maxBuffer: 1 << 28 });
  assert.equal(result.status, 0, `probe failed: ${result.stderr}`);
  const out = result.stdout;
  const decoded = [];
  for (let pos = 0; pos < out.length; ) {
    const size = out.readUInt32LE(pos);
    decoded.push(out.subarray(pos + 4, pos + 4 + size));
    pos += 4 + size;
  }
  assert.equal(decoded.length, inputs.length);
  return decoded;
}

// The reference runs in the page: "euckr" is the WHATWG EUC-KR decoder,
// "text" the document decoding built from the WHATWG decoders. The inputs
// travel as one blob and the results come back as one string with their
// lengths, which keeps the page round trip short.
async function browserDecode(page, mode, inputs) {
  const blob = Buffer.from(inputs.flat()).toString("base64");
  // Each input is shorter than 256 bytes: its length travels as one byte.
  assert.ok(inputs.every((bytes) => bytes.length < 256));
  const lengths = Buffer.from(inputs.map((bytes) => bytes.length)).toString("base64");
  const { joined, sizes } = await page.evaluate(
    ({ mode, blob, lengths }) => {
      const eucKr = new TextDecoder("euc-kr");
      const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
      const decodeText = (b) => {
        if (b.length >= 2 && b[0] === 0xff && b[1] === 0xfe) return new TextDecoder("utf-16le").decode(b);
        if (b.length >= 2 && b[0] === 0xfe && b[1] === 0xff) return new TextDecoder("utf-16be").decode(b);
        if (b.length >= 3 && b[0] === 0xef && b[1] === 0xbb && b[2] === 0xbf) b = b.subarray(3);
        try {
          return strictUtf8.decode(b);
        } catch {
          return eucKr.decode(b);
        }
      };
      const bytesOf = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const all = bytesOf(blob);
      const results = [];
      let pos = 0;
      for (const length of bytesOf(lengths)) {
        const bytes = all.subarray(pos, pos + length);
        pos += length;
        results.push(mode === "text" ? decodeText(bytes) : eucKr.decode(bytes));
      }
      // Each result is short: its length in UTF-16 units travels as one unit.
      const sizes = [];
      for (let i = 0; i < results.length; i += 4096) {
        sizes.push(String.fromCharCode(...results.slice(i, i + 4096).map((r) => r.length)));
      }
      return { joined: results.join(""), sizes: sizes.join("") };
    },
    { mode, blob, lengths },
  );
  const decoded = [];
  let pos = 0;
  for (let i = 0; i < sizes.length; i++) {
    const size = sizes.charCodeAt(i);
    decoded.push(joined.slice(pos, pos + size));
    pos += size;
  }
  assert.equal(decoded.length, inputs.length);
  return decoded;
}

const hex = (bytes) => Buffer.from(bytes).toString("hex");

async function assertSameAsBrowser(page, mode, inputs) {
  const ours = probe(mode, inputs);
  const theirs = await browserDecode(page, mode, inputs);
  for (let i = 0; i < inputs.length; i++) {
    const expected = Buffer.from(theirs[i], "utf8");
    if (!ours[i].equals(expected)) {
      assert.fail(`${mode} of ${hex(inputs[i])}: got ${hex(ours[i])}, browser gives ${hex(expected)}`);
    }
  }
}

// A small seeded generator (mulberry32) keeps the random strings repeatable.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Bytes biased towards the interesting ranges: lead bytes, ASCII trails, any byte.
function randomBytes(next, length) {
  const bytes = [];
  for (let i = 0; i < length; i++) {
    const kind = next();
    if (kind < 0.4) bytes.push(0x81 + Math.floor(next() * 0x7e));
    else if (kind < 0.7) bytes.push(Math.floor(next() * 0x80));
    else bytes.push(Math.floor(next() * 0x100));
  }
  return bytes;
}

function randomDocuments(next, count) {
  const prefixes = [[], [0xff, 0xfe], [0xfe, 0xff], [0xef, 0xbb, 0xbf], [0xef, 0xbb]];
  const documents = [];
  for (let i = 0; i < count; i++) {
    const prefix = prefixes[Math.floor(next() * prefixes.length)];
    if (next() < 0.3) {
      // Valid UTF-8 (Hangul, ASCII, an emoji), sometimes with an error inside.
      let text = "";
      for (let n = Math.floor(next() * 12); n > 0; n--) {
        const kind = next();
        text += kind < 0.5 ? String.fromCodePoint(0xac00 + Math.floor(next() * 11172))
          : kind < 0.9 ? String.fromCharCode(0x20 + Math.floor(next() * 0x5f)) : "\u{1F600}";
      }
      const bytes = [...Buffer.from(text, "utf8")];
      if (next() < 0.3) bytes.splice(Math.floor(next() * (bytes.length + 1)), 0, 0x80 + Math.floor(next() * 0x80));
      documents.push([...prefix, ...bytes]);
    } else {
      documents.push([...prefix, ...randomBytes(next, Math.floor(next() * 41))]);
    }
  }
  return documents;
}

const reason = skipReason();

describe("text decoders against the browser's", { skip: reason ?? false }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox", "--disable-gpu"] });
    page = await browser.newPage();
  });

  after(async () => {
    await browser?.close();
  });

  test("every EUC-KR byte pair, alone and before a line feed", async () => {
    const inputs = [];
    for (let lead = 0; lead < 0x100; lead++) {
      for (let trail = 0; trail < 0x100; trail++) {
        inputs.push([lead, trail]);
        if (lead >= 0x81) inputs.push([lead, trail, 0x0a]);
      }
    }
    inputs.push([]);
    await assertSameAsBrowser(page, "euckr", inputs);
  });

  test("random byte strings through the EUC-KR decoder", async () => {
    const next = random(949);
    const inputs = [];
    for (let i = 0; i < 4000; i++) inputs.push(randomBytes(next, Math.floor(next() * 33)));
    await assertSameAsBrowser(page, "euckr", inputs);
  });

  test("random documents through the whole decoding", async () => {
    const next = random(16);
    await assertSameAsBrowser(page, "text", randomDocuments(next, 4000));
  });

  test("the known cases", async () => {
    const cases = [[0xb0, 0xa1], [0x81, 0x41], [0xff, 0xfe, 0x41], [0xfe, 0xff], [0xef, 0xbb, 0xbf], [0xef, 0xbb], [0xb0]];
    await assertSameAsBrowser(page, "text", cases);
    assert.equal(probe("text", [[0x81, 0x41]])[0].toString("utf8"), "\uac02");
    assert.equal(probe("text", [[0xb0, 0xa1]])[0].toString("utf8"), "\uac00");
  });
});
