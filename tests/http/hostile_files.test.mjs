// Files a cloned repository or a careless user may leave where the viewer
// reads: pipes and devices under Markdown names, special or unreadable
// settings files, a long recent-files list, a document saved while it is read.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, openDescriptors, peakMemoryMiB, request, startViewer } from "./harness.mjs";

const skip = missingBinary() || (process.platform !== "linux" && "needs Linux (/proc, mkfifo)");

function mkfifo(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const made = spawnSync("mkfifo", [file]);
  assert.equal(made.status, 0, `mkfifo ${file}`);
}

function configOf(html) {
  return JSON.parse(html.match(/window\.__TOLVA__ = (\{.*?\});<\/script>/)[1]);
}

function writeRecent(fixture, files) {
  const recent = path.join(fixture.config, "tolva", "recent.json");
  fs.mkdirSync(path.dirname(recent), { recursive: true });
  fs.writeFileSync(recent, JSON.stringify({ files }, null, 2));
  return recent;
}

// Root reads any file whatever its mode; without these capabilities it
// meets the permission bits as any user would.
const asOrdinaryUser =
  process.getuid?.() === 0
    ? ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-dac_override,-dac_read_search"]
    : [];

describe("pipes and devices under Markdown names", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n\n![x](zero.md)\n" });
    mkfifo(path.join(fixture.docs, "pipe.md"));
    mkfifo(path.join(fixture.docs, "sub", "pipe.markdown"));
    fs.symlinkSync("/dev/zero", path.join(fixture.docs, "zero.md"));
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("a FIFO is refused at once, as the folder's file handler refuses one, and nothing is held", async () => {
    const held = openDescriptors(viewer.pid);
    for (let i = 0; i < 40; i++) {
      for (const target of ["/pipe.md", "/sub/pipe.markdown"]) {
        const answer = await request(viewer.port, target, { timeout: 2000 });
        assert.equal(answer.status, 403, target);
        assert.equal(answer.body.toString(), "403 Forbidden\n");
      }
    }
    // The client's keep-alive connections are the only new descriptors.
    assert.ok(openDescriptors(viewer.pid) <= held + 8, `${openDescriptors(viewer.pid)} descriptors, ${held} before`);
    assert.equal((await request(viewer.port, "/", { timeout: 2000 })).status, 200);
  });

  test("a link to /dev/zero named .md is refused without being read", async () => {
    // It leads outside the folder, which makes it missing before its kind is even looked at.
    const answer = await request(viewer.port, "/zero.md", { timeout: 2000 });
    assert.equal(answer.status, 404);
    const peak = peakMemoryMiB(viewer.pid);
    console.log(`# peak resident memory after /zero.md: ${peak.toFixed(1)} MiB`);
    assert.ok(peak < 100, `${peak} MiB`);
  });
});

describe("a FIFO as the document itself", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({});
    mkfifo(path.join(fixture.docs, "pipe.md"));
    viewer = await startViewer(fixture, [path.join(fixture.docs, "pipe.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("/ is refused at once and the server keeps serving", async () => {
    for (let i = 0; i < 3; i++) assert.equal((await request(viewer.port, "/", { timeout: 2000 })).status, 403);
    assert.equal((await request(viewer.port, "/__tolva/status?p=%2F", { timeout: 2000 })).status, 200);
  });
});

describe("FIFOs as settings files", { skip }, () => {
  let fixture, viewer;
  // How long start-up takes so is a figure of bench/run (settings_files.py).
  before(async () => {
    fixture = makeFixture({ "doc.md": "# doc\n" });
    mkfifo(path.join(fixture.config, "tolva", "theme"));
    mkfifo(path.join(fixture.config, "tolva", "recent.json"));
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("start-up is not blocked, and the defaults hold", async () => {
    assert.equal(configOf((await request(viewer.port, "/", { timeout: 2000 })).body.toString()).theme, "auto");
  });

  test("neither file is replaced; the choices are kept in memory and the reason said once", async () => {
    for (const theme of ["dark", "light"]) {
      assert.equal((await request(viewer.port, `/__tolva/theme?set=${theme}`, { method: "POST", timeout: 2000 })).status, 204);
    }
    assert.equal(configOf((await request(viewer.port, "/")).body.toString()).theme, "light");
    const doc = encodeURIComponent(path.join(fixture.docs, "doc.md"));
    assert.equal((await request(viewer.port, `/__tolva/open?p=${doc}`, { timeout: 2000 })).status, 303);
    for (const name of ["theme", "recent.json"]) {
      assert.ok(fs.statSync(path.join(fixture.config, "tolva", name)).isFIFO(), name);
      const notices = viewer.output().split("\n").filter((line) => line.includes(path.join("tolva", name)));
      assert.equal(notices.length, 1, viewer.output());
    }
  });
});

describe("an unreadable recent.json", { skip }, () => {
  let fixture, viewer, recent, before_;
  before(async () => {
    fixture = makeFixture({ "a.md": "a", "b.md": "b", "c.md": "c", "doc.md": "# doc\n" });
    recent = writeRecent(fixture, ["a.md", "b.md", "c.md"].map((name) => path.join(fixture.docs, name)));
    fs.chmodSync(recent, 0o000);
    before_ = fs.readFileSync(recent);
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")], {}, asOrdinaryUser);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("is left unchanged byte for byte and keeps its mode", async () => {
    const doc = encodeURIComponent(path.join(fixture.docs, "doc.md"));
    // The document opened at start-up is listed in memory: the endpoint knows it.
    assert.equal((await request(viewer.port, `/__tolva/open?p=${doc}`)).status, 303);
    assert.deepEqual(fs.readFileSync(recent), before_);
    assert.equal(fs.statSync(recent).mode & 0o777, 0o000);
    const notices = viewer.output().split("\n").filter((line) => line.includes("recent.json"));
    assert.equal(notices.length, 1, viewer.output());
  });
});

describe("the recent-files list", { skip }, () => {
  let fixture, viewer, recent, listed;
  before(async () => {
    fixture = makeFixture({ "main.md": "# main\n", "MAIN.md": "# other\n" });
    listed = [path.join(fixture.docs, "main.md")];
    for (let i = 0; i < 20000; i++) listed.push(path.join(fixture.docs, `notes ${i}.md`));
    recent = writeRecent(fixture, listed);
    viewer = await startViewer(fixture, [""]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("a name that differs only in letter case is another file here", async () => {
    const stored = fs.readFileSync(recent);
    const upper = await request(viewer.port, "/__tolva/open?p=" + encodeURIComponent(path.join(fixture.docs, "MAIN.md")));
    assert.equal(upper.status, 400);
    assert.deepEqual(fs.readFileSync(recent), stored);
  });

  // How long the answer takes is a figure of bench/run (settings_files.py).
  test("20,000 entries are read: a file not among them is refused, the last one opens", async () => {
    const unlisted = "/__tolva/open?p=" + encodeURIComponent(path.join(fixture.docs, "unlisted.md"));
    const answer = await request(viewer.port, unlisted);
    assert.equal(answer.status, 400);
    const last = "/__tolva/open?p=" + encodeURIComponent(listed.at(-1));
    assert.equal((await request(viewer.port, last)).status, 303);
    // A write keeps the ten newest.
    assert.equal(JSON.parse(fs.readFileSync(recent, "utf8")).files.length, 10);
  });
});

describe("a document saved while it is read", { skip }, () => {
  let fixture, viewer, writer;
  // Version k of the document; the sizes tell the versions apart.
  const version = (k) => `# v${k}\n\n${"x".repeat((k % 1000) * 97)}\n`;
  before(async () => {
    fixture = makeFixture({ "doc.md": version(0) });
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    writer?.kill("SIGKILL");
    viewer?.stop();
    fixture?.remove();
  });

  test("every page's stamp names the version it shows (replaced in a tight loop)", async () => {
    const doc = path.join(fixture.docs, "doc.md");
    // Another process, so that saves really fall between the viewer's steps.
    const script = `
import os, sys
doc = sys.argv[1]
k = 1
while True:
    with open(doc + ".tmp", "w") as f:
        f.write("# v%d\\n\\n%s\\n" % (k, "x" * ((k % 1000) * 97)))
    os.replace(doc + ".tmp", doc)
    k += 1
`;
    writer = spawn("python3", ["-c", script, doc], { stdio: "ignore" });
    // At least 300 pages, and more while the saves have not yet begun
    // (bounded: the writer starts within a few requests).
    const shownVersions = new Set();
    let pages = 0;
    while (pages < 300 || (shownVersions.size < 2 && pages < 5000)) {
      const html = (await request(viewer.port, "/")).body.toString();
      const shown = Number(html.match(/<h1[^>]*>v(\d+)<\/h1>/)[1]);
      const stampSize = Number(configOf(html).stamp.split("-").at(-1));
      assert.equal(stampSize, Buffer.byteLength(version(shown)), `page of version ${shown}`);
      shownVersions.add(shown);
      pages++;
    }
    writer.kill("SIGKILL");
    console.log(`# ${pages} pages of ${shownVersions.size} versions checked against their stamps`);
    // The saves fell between the requests.
    assert.ok(shownVersions.size > 1, `${shownVersions.size} version shown`);
  });
});
