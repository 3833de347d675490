// Requests an attacker or any web page can send to the loopback port: huge
// byte ranges, bodies and header values, documents that point at the
// viewer's own endpoints, and pages framed by another site.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { addressOf, cookieLine, hostOf, makeFixture, missingBinary, peakMemoryMiB, rawExchange, request, startViewer } from "./harness.mjs";

const skip = missingBinary() || (process.platform !== "linux" && "needs Linux (/proc)");

const GiB = 1024 ** 3;
const MiB = 1024 ** 2;

// Reads a whole answer without keeping it: status, headers, byte count and
// the last bytes.
function countedRequest(port, target, headers) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: addressOf(port), port, path: target, headers, agent: false }, (res) => {
      let bytes = 0;
      let tail = Buffer.alloc(0);
      res.on("data", (chunk) => {
        bytes += chunk.length;
        tail = Buffer.concat([tail, chunk]).subarray(-256);
      });
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, bytes, tail: tail.toString("latin1") }));
    });
    req.setTimeout(120000, () => req.destroy(new Error("no answer within 120 s")));
    req.on("error", reject);
    req.end();
  });
}

// Sends a request announcing a body of `announced` bytes and keeps writing
// it (up to `limit`) until the server answers; resolves with the answer's
// first line, or "" when the connection ended without one.
function requestWithLargeBody(port, { host, announced, limit }) {
  return new Promise((resolve) => {
    const socket = net.connect(port, addressOf(port));
    let answer = "";
    let sent = 0;
    const chunk = Buffer.alloc(MiB, 0x61);
    const done = () => resolve(answer.split("\r\n")[0]);
    socket.on("data", (data) => (answer += data.toString("latin1")));
    socket.on("error", () => {});
    socket.on("close", done);
    const pump = () => {
      while (sent < limit && answer === "" && !socket.destroyed) {
        sent += chunk.length;
        if (!socket.write(chunk)) return socket.once("drain", pump);
      }
      setTimeout(() => socket.destroy(), 3000);
    };
    socket.write(`POST /doc.md HTTP/1.1\r\nHost: ${host}\r\n${cookieLine(port)}Content-Length: ${announced}\r\n\r\n`, pump);
  });
}

describe("hostile requests", { skip }, () => {
  let fixture, viewer, origin;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n", "other.md": "# other\n" });
    // A sparse file: two GiB on paper, nothing on the disk.
    const fd = fs.openSync(path.join(fixture.docs, "big.bin"), "w");
    fs.ftruncateSync(fd, 2 * GiB);
    fs.closeSync(fd);
    fs.writeFileSync(path.join(fixture.docs, "mid.bin"), Buffer.alloc(4096, 0x62));
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
    origin = `http://${viewer.host}`;
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("two 1 GiB ranges are sent part by part from the file", async () => {
    const answer = await countedRequest(viewer.port, "/big.bin", {
      Range: `bytes=0-${GiB - 1},${GiB}-${2 * GiB - 1}`,
      Cookie: viewer.cookie,
    });
    assert.equal(answer.status, 206);
    const boundary = answer.headers["content-type"].match(/^multipart\/byteranges; boundary=(\S+)$/)[1];
    assert.equal(Number(answer.headers["content-length"]), answer.bytes);
    assert.ok(answer.bytes > 2 * GiB);
    assert.ok(answer.tail.endsWith(`\r\n--${boundary}--\r\n`));
    const peak = peakMemoryMiB(viewer.pid);
    console.log(`# peak resident memory after two 1 GiB ranges: ${peak.toFixed(1)} MiB`);
    assert.ok(peak < 100, `${peak} MiB`);
  });

  test("many or overlapping ranges get the whole file", async () => {
    const ranges = (count) => "bytes=" + Array.from({ length: count }, (_, i) => `${i * 10}-${i * 10 + 1}`).join(",");
    const hundred = await request(viewer.port, "/mid.bin", { headers: { Range: ranges(100) } });
    assert.equal(hundred.status, 206);
    for (const range of [ranges(101), "bytes=0-100,50-150", "bytes=0-1,1-2"]) {
      const answer = await request(viewer.port, "/mid.bin", { headers: { Range: range } });
      assert.equal(answer.status, 200, range.slice(0, 40));
      assert.equal(answer.body.length, 4096);
    }
  });

  test("large bodies on 30 connections are not kept", async () => {
    const host = hostOf(viewer.port);
    const answers = await Promise.all(
      Array.from({ length: 30 }, () => requestWithLargeBody(viewer.port, { host, announced: 64 * MiB - 1, limit: 16 * MiB })),
    );
    const peak = peakMemoryMiB(viewer.pid);
    console.log(`# peak resident memory after 30 large bodies: ${peak.toFixed(1)} MiB`);
    assert.ok(peak < 100, `${peak} MiB`);
    assert.ok(answers.filter((line) => line === "HTTP/1.1 200 OK").length >= 25, answers.join(" | "));
    // A foreign Host is refused before any of the body is read.
    const foreign = await requestWithLargeBody(viewer.port, { host: "attacker.example", announced: 64 * MiB - 1, limit: 4 * MiB });
    assert.equal(foreign, "HTTP/1.1 403 Forbidden");
    assert.equal((await request(viewer.port, "/")).status, 200);
  });

  test("a small body is skipped and the connection serves the next request", async () => {
    const host = hostOf(viewer.port);
    const answer = await rawExchange(
      viewer.port,
      `POST /__tolva/status HTTP/1.1\r\nHost: ${host}\r\n${cookieLine(viewer.port)}Content-Length: 5\r\n\r\nhello` +
        `GET /__tolva/status HTTP/1.1\r\nHost: ${host}\r\n${cookieLine(viewer.port)}Connection: close\r\n\r\n`,
    );
    assert.equal(answer.match(/HTTP\/1\.1 200 OK/g)?.length, 2, answer);
  });

  test("header values of 65,534 bytes and more are answered 431", async () => {
    const host = hostOf(viewer.port);
    for (const [size, status] of [
      [65533, 200],
      [65534, 431],
      [65535, 431],
      [200000, 431],
    ]) {
      const answer = await rawExchange(viewer.port, `GET / HTTP/1.1\r\nHost: ${host}\r\n${cookieLine(viewer.port)}X-Long: ${"a".repeat(size)}\r\nConnection: close\r\n\r\n`);
      assert.match(answer, new RegExp(`^HTTP/1\\.1 ${status} `), `${size}: ${answer.slice(0, 60)}`);
    }
  });

  test("a document cannot make the browser use the viewer's endpoints", async () => {
    const doc = encodeURIComponent(path.join(fixture.docs, "doc.md"));
    const targets = ["/__tolva/theme?set=dark", `/__tolva/open?p=${doc}`, "/__tolva/pick"];
    for (const target of targets) {
      for (const dest of ["image", "iframe", "script", "style", "video", "object"]) {
        const refused = await request(viewer.port, target, { headers: { "Sec-Fetch-Dest": dest, "Sec-Fetch-Site": "same-origin" } });
        assert.equal(refused.status, 403, `${target} ${dest}`);
      }
      for (const other of ["http://attacker.example", "null", `http://127.0.0.1:${viewer.port}`, `http://localhost:${viewer.port}`, `http://${viewer.address}:${viewer.port + 1}`]) {
        const refused = await request(viewer.port, target, { method: "POST", headers: { Origin: other } });
        assert.equal(refused.status, 403, `${target} from ${other}`);
      }
    }
    // The page script's own fetch, and what the user does in the page.
    const fetched = await request(viewer.port, "/__tolva/theme?set=auto", {
      method: "POST",
      headers: { "Sec-Fetch-Dest": "empty", "Sec-Fetch-Site": "same-origin", "Sec-Fetch-Mode": "cors", Origin: origin },
    });
    assert.equal(fetched.status, 204);
    for (const target of [`/__tolva/open?p=${doc}`, "/__tolva/pick"]) {
      const navigated = await request(viewer.port, target, { headers: { "Sec-Fetch-Dest": "document", "Sec-Fetch-Site": "same-origin" } });
      assert.equal(navigated.status, 303, target);
    }
    assert.equal(fs.readFileSync(path.join(fixture.config, "tolva", "theme"), "utf8"), "auto");
  });

  test("every page refuses to be framed", async () => {
    for (const target of ["/", "/other.md", "/missing.md"]) {
      const page = await request(viewer.port, target);
      assert.equal(page.headers["x-frame-options"], "DENY", target);
      assert.equal(
        page.headers["content-security-policy"].replace(/'nonce-[0-9a-f]{32}'/, "'nonce-N'"),
        "default-src 'none'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; " +
          "style-src 'self' 'unsafe-inline'; script-src 'nonce-N'; connect-src 'self'; base-uri 'none'; form-action 'none'",
      );
    }
  });
});

// The soft limit on descriptors as the process sees it.
function descriptorLimits(pid) {
  const line = fs.readFileSync(`/proc/${pid}/limits`, "utf8").match(/^Max open files\s+(\S+)\s+(\S+)/m);
  return { soft: line[1], hard: line[2] };
}

describe("many idle connections", { skip }, () => {
  let fixture, viewer, hard;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    hard = descriptorLimits(process.pid).hard;
    // Started with the common default soft limit, whatever this shell has.
    const wrapper = ["prlimit", `--nofile=${hard === "unlimited" ? 1024 : Math.min(1024, Number(hard))}:${hard}`];
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], {}, wrapper);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("the soft descriptor limit is raised to the hard one", () => {
    const limits = descriptorLimits(viewer.pid);
    assert.equal(limits.soft, limits.hard);
  });

  test("1,100 idle connections do not stop service", async (t) => {
    if (hard !== "unlimited" && Number(hard) < 1300) return t.skip(`the hard limit is ${hard}`);
    const sockets = [];
    try {
      for (let i = 0; i < 1100; i++) {
        sockets.push(
          await new Promise((resolve, reject) => {
            const socket = net.connect(viewer.port, viewer.address, () => resolve(socket));
            socket.on("error", reject);
          }),
        );
      }
      const answer = await request(viewer.port, "/", { timeout: 5000 });
      assert.equal(answer.status, 200);
    } finally {
      for (const socket of sockets) socket.destroy();
    }
  });
});
