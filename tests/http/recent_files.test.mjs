// The recent-files list under concurrent open requests, and the help page
// that lists it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, request, startViewer } from "./harness.mjs";

const skip = missingBinary();

describe("recent files over HTTP", { skip }, () => {
  let fixture, viewer, files;
  before(async () => {
    const names = Array.from({ length: 10 }, (_, i) => `노트 ${i} & co.md`);
    fixture = makeFixture(Object.fromEntries(names.map((name) => [name, `# ${name}\n`])));
    files = names.map((name) => path.join(fixture.docs, name));
    const recent = path.join(fixture.config, "tolva", "recent.json");
    fs.mkdirSync(path.dirname(recent), { recursive: true });
    fs.writeFileSync(recent, JSON.stringify({ files }));
    viewer = await startViewer(fixture, [""]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("the help page links every listed file to the open endpoint", async () => {
    const html = (await request(viewer.port, "/")).body.toString();
    assert.match(html, /최근 파일/);
    const encoded = files[3].split("").map((c) => (/[A-Za-z0-9\-._~]/.test(c) ? c : c === " " ? "+" : encodeURIComponent(c).toUpperCase()));
    const token = await viewer.token();
    assert.ok(html.includes(`/__tolva/open?token=${token}&amp;p=${encoded.join("")}`), "query-encoded link");
    assert.ok(html.includes("노트 3 &amp; co.md"));
  });

  test("concurrent opens lose no entry and never leave a broken file", async () => {
    const recent = path.join(fixture.config, "tolva", "recent.json");
    let readerFailures = 0;
    let reading = true;
    const reader = (async () => {
      while (reading) {
        try {
          JSON.parse(fs.readFileSync(recent, "utf8"));
        } catch {
          readerFailures++;
        }
        await new Promise((resolve) => setImmediate(resolve));
      }
    })();
    const answers = await Promise.all(
      Array.from({ length: 200 }, (_, i) => request(viewer.port, "/__tolva/open?p=" + encodeURIComponent(files[i % 10])))
    );
    reading = false;
    await reader;
    assert.deepEqual([...new Set(answers.map((answer) => answer.status))], [303]);
    assert.equal(readerFailures, 0);
    const stored = JSON.parse(fs.readFileSync(recent, "utf8")).files;
    assert.deepEqual([...stored].sort(), [...files].sort());
    const text = fs.readFileSync(recent, "utf8");
    assert.ok(text.startsWith('{\n  "files": [\n    "'));
    assert.ok(text.endsWith("\n  ]\n}"));
  });
});

// Several files given to "Open with" at once start as many viewers at the
// same moment; each must keep its entry, whatever order they write in.
describe("viewers started together", { skip }, () => {
  test("five viewers started at once keep all five entries", async () => {
    const names = Array.from({ length: 5 }, (_, i) => `함께 ${i}.md`);
    const fixture = makeFixture(Object.fromEntries(names.map((name) => [name, `# ${name}\n`])));
    const viewers = [];
    try {
      viewers.push(...(await Promise.all(names.map((name) => startViewer(fixture, [path.join(fixture.docs, name)])))));
      const recent = path.join(fixture.config, "tolva", "recent.json");
      const stored = JSON.parse(fs.readFileSync(recent, "utf8")).files;
      assert.deepEqual([...stored].sort(), names.map((name) => path.join(fixture.docs, name)).sort());
    } finally {
      for (const viewer of viewers) viewer.stop();
      fixture.remove();
    }
  });

  test("a hand-edited list that does not parse is left byte for byte, and said so once", async () => {
    const fixture = makeFixture({ "a.md": "# a\n" });
    const recent = path.join(fixture.config, "tolva", "recent.json");
    const edited = '{\n  "files": [\n    "/docs/kept.md",\n  ]\n}';
    fs.mkdirSync(path.dirname(recent), { recursive: true });
    fs.writeFileSync(recent, edited);
    const viewer = await startViewer(fixture, [path.join(fixture.docs, "a.md")]);
    try {
      assert.equal(fs.readFileSync(recent, "utf8"), edited);
      const notices = viewer.output().split("\n").filter((line) => line.includes("recent.json"));
      assert.equal(notices.length, 1, viewer.output());
      assert.match(notices[0], /not valid JSON; the file is left as it is/);
    } finally {
      viewer.stop();
      fixture.remove();
    }
  });
});
