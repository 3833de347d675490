// Clients that hold connections: a header sent a byte at a time is cut,
// idle connections are not, and a connection that cannot get a thread is
// turned away with a line on standard error.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { addressOf, cookieLine, hostOf, makeFixture, missingBinary, request, startViewer } from "./harness.mjs";

const skip = missingBinary() || (process.platform !== "linux" && "needs Linux (prlimit, setpriv)");

function connect(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, addressOf(port), () => resolve(socket));
    socket.on("error", reject);
  });
}

// Collects what the server sends until it closes the connection.
function received(socket) {
  const chunks = [];
  socket.on("data", (chunk) => chunks.push(chunk));
  return new Promise((resolve) => socket.on("close", () => resolve(Buffer.concat(chunks).toString("latin1"))));
}

// Writes one request on an open connection and resolves with the start of its answer.
function ask(socket, port) {
  return new Promise((resolve) => {
    socket.once("data", (chunk) => resolve(chunk.toString("latin1")));
    socket.write(`GET /__tolva/status?p=%2F HTTP/1.1\r\nHost: ${hostOf(port)}\r\n${cookieLine(port)}\r\n`);
  });
}

describe("a header that never ends", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  // Waits out the real header time once (30 s); no duration is asserted.
  test("is answered 408 and closed, while idle connections stay", { timeout: 90000 }, async () => {
    const idle = await connect(viewer.port);
    const used = await connect(viewer.port);
    assert.match(await ask(used, viewer.port), /^HTTP\/1\.1 200/);

    const slow = await connect(viewer.port);
    const answer = received(slow);
    slow.write("GET / HTTP/1.1\r\n");
    // A header line every few seconds: each byte in time, the whole never.
    const drip = setInterval(() => slow.writable && slow.write("X-Slow: a\r\n"), 3000);
    let text;
    try {
      text = await answer;
    } finally {
      clearInterval(drip);
    }
    assert.match(text, /^HTTP\/1\.1 408 /);
    assert.match(text, /\r\n\r\n408 Request Timeout\n$/);

    // Neither a connection that never sent a byte nor one idle after its
    // request was cut meanwhile.
    assert.match(await ask(idle, viewer.port), /^HTTP\/1\.1 200/);
    assert.match(await ask(used, viewer.port), /^HTTP\/1\.1 200/);
    idle.destroy();
    used.destroy();
  });
});

// Starting threads is made to fail with a limit on the processes (threads
// count as processes) of the user the viewer runs as: as root, the viewer
// runs as "nobody", who runs nothing else; otherwise the limit lies a
// little above what the user runs already. (A limit on the address space
// would do it too, but sanitizer builds cannot start under one.)
function fewThreads(root) {
  const room = 40;
  if (process.getuid() === 0) {
    // Everyone may look into the fixture and write the viewer's address there.
    fs.chmodSync(root, 0o777);
    fs.chmodSync(path.join(root, "docs"), 0o755);
    return ["prlimit", `--nproc=${room}`, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"];
  }
  const running = spawnSync("ps", ["-L", "-U", String(process.getuid()), "--no-headers"], { encoding: "utf8" });
  return ["prlimit", `--nproc=${running.stdout.split("\n").length + room}`];
}

describe("connections beyond the threads the viewer may start", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], {}, fewThreads(fixture.root));
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("are closed with a line on standard error, and service goes on", { timeout: 60000 }, async () => {
    const sockets = [];
    const closed = [];
    try {
      while (sockets.length < 400 && !viewer.output().includes("no thread")) {
        const socket = await connect(viewer.port);
        closed.push(received(socket));
        sockets.push(socket);
        if (sockets.length % 50 === 0) await new Promise((resolve) => setTimeout(resolve, 50));
      }
      while (!viewer.output().includes("no thread")) await new Promise((resolve) => setTimeout(resolve, 50));
      assert.match(viewer.output(), /^tolva: connection closed: no thread could be started for it$/m);
    } finally {
      for (const socket of sockets) socket.destroy();
    }
    await Promise.all(closed);
    assert.ok(viewer.alive());
    assert.equal((await request(viewer.port, "/", { timeout: 10000 })).status, 200);
  });
});
