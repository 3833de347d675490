// Symbolic links in the document's folder: whatever really lies outside the
// folder is missing, on pages, folder files, listings and status polls; the
// document itself may be a link to anywhere.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, request, startViewer } from "./harness.mjs";

const skip = missingBinary() || (process.platform !== "linux" && "needs symbolic links as Linux makes them");

const longName = "a".repeat(300);

// [request path, status, what the body holds when served]
const cases = [
  // a file link inside is served
  ["/inside.txt", 200, "inner text"],
  ["/inside.md", 200, "inner page"],
  // a chain of links that ends inside is served
  ["/chain.txt", 200, "inner text"],
  ["/chain.md", 200, "inner page"],
  ["/sub/sideways.txt", 200, "inner text"],
  // a folder link that stays inside is a folder like any other
  ["/same/inner.txt", 200, "inner text"],
  // a file link outside is missing, by a relative or an absolute target
  ["/secret.txt", 404],
  ["/secret.md", 404],
  ["/absolute.txt", 404],
  ["/secret.md?text", 404],
  // a chain that leaves at its last step is missing
  ["/hop.txt", 404],
  ["/hop.md", 404],
  // a folder link outside is missing, and so is all below it
  ["/outdir/", 404],
  ["/outdir", 404],
  ["/outdir/secret.txt", 404],
  ["/outdir/secret.md", 404],
  ["/sub/up/secret.txt", 404],
  // a link loop
  ["/loop-a.txt", 404],
  ["/loop-self.md", 404],
  ["/loop-a.txt/x", 404],
  // a name of more than 255 bytes, as a file or as a folder on the way
  [`/${longName}.txt`, 404],
  [`/${longName}.md`, 404],
  [`/${longName}/x.txt`, 404],
];

describe("links in the folder", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({
      "doc.md": "# doc\n",
      "sub/inner.txt": "inner text\n",
      "sub/inner.md": "inner page\n",
    });
    const outside = path.join(fixture.root, "outside");
    fs.mkdirSync(outside);
    fs.writeFileSync(path.join(outside, "secret.txt"), "secret text\n");
    fs.writeFileSync(path.join(outside, "secret.md"), "secret page\n");
    const link = (target, name) => fs.symlinkSync(target, path.join(fixture.docs, name));
    link("sub/inner.txt", "inside.txt");
    link("sub/inner.md", "inside.md");
    link("inside.txt", "chain.txt");
    link("inside.md", "chain.md");
    link("../inside.txt", "sub/sideways.txt");
    link("sub", "same");
    link("../outside/secret.txt", "secret.txt");
    link("../outside/secret.md", "secret.md");
    link(path.join(outside, "secret.txt"), "absolute.txt");
    link("sub/hop.txt", "hop.txt");
    link("../../outside/secret.txt", "sub/hop.txt");
    link("sub/hop.md", "hop.md");
    link("../../outside/secret.md", "sub/hop.md");
    link("../outside", "outdir");
    link("../../outside", "sub/up");
    link("loop-b.txt", "loop-a.txt");
    link("loop-a.txt", "loop-b.txt");
    link("loop-self.md", "loop-self.md");
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("pages and folder files are served only where they really lie inside", async () => {
    for (const [target, status, content] of cases) {
      const answer = await request(viewer.port, target, { timeout: 5000 });
      assert.equal(answer.status, status, target);
      const body = answer.body.toString();
      assert.ok(!body.includes("secret"), `${target} shows what lies outside`);
      if (content) assert.ok(body.includes(content), `${target}: ${body.slice(0, 200)}`);
    }
  });

  test("a listing leaves out the links that lead outside and keeps those that stay inside", async () => {
    const answer = await request(viewer.port, "/sub/", { timeout: 5000 });
    assert.equal(answer.status, 200);
    const names = [...answer.body.toString().matchAll(/<a href="[^"]*">([^<]*)<\/a>/g)].map((m) => m[1]);
    assert.deepEqual(names, ["inner.md", "inner.txt", "sideways.txt"]);
  });

  test("a status poll of a page outside answers as for a refused path", async () => {
    for (const target of ["/secret.md", "/outdir/secret.md"]) {
      const answer = await request(viewer.port, `/__tolva/status?p=${encodeURIComponent(target)}`, { timeout: 5000 });
      assert.deepEqual(JSON.parse(answer.body.toString()), { stamp: "help" }, target);
    }
    const inside = await request(viewer.port, `/__tolva/status?p=${encodeURIComponent("/inside.md")}`);
    assert.match(JSON.parse(inside.body.toString()).stamp, /^\d+-\d+$/);
  });
});

describe("the document itself a link to elsewhere", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    fixture = makeFixture({ "here.txt": "beside the link\n" });
    const elsewhere = path.join(fixture.root, "elsewhere");
    fs.mkdirSync(elsewhere);
    fs.writeFileSync(path.join(elsewhere, "real.md"), "# the real document\n");
    fs.symlinkSync(path.join(elsewhere, "real.md"), path.join(fixture.docs, "doc.md"));
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("is served at / and as plain text, while its folder stays the link's", async () => {
    const page = await request(viewer.port, "/", { timeout: 5000 });
    assert.equal(page.status, 200);
    assert.ok(page.body.toString().includes("the real document"));
    const text = await request(viewer.port, "/?text", { timeout: 5000 });
    assert.equal(text.status, 200);
    assert.equal(text.body.toString(), "# the real document\n");
    assert.equal((await request(viewer.port, "/here.txt")).body.toString(), "beside the link\n");
    // By its own name it is a link like any other, and leads outside.
    assert.equal((await request(viewer.port, "/doc.md")).status, 404);
  });
});
