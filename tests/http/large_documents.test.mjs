// Large documents: a page sent while it is converted, the page shown for a
// document over the size limit, and a document's file as plain text.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { cookieLine, makeFixture, missingBinary, peakMemoryMiB, rawExchange, repoRoot, request, startViewer } from "./harness.mjs";

const renderBinary = path.resolve(process.env.TOLVA_RENDER ?? path.join(repoRoot, "build", "tolva-render"));
const skip = missingBinary() || (process.platform !== "linux" && "needs Linux (/proc, sparse files)");

// About 5 MB, over the size from which pages are streamed: prose, a long
// table and footnotes defined at the end.
function largeDocument() {
  let text = "# Large\n\n| n | text |\n|--:|:--|\n";
  for (let i = 0; i < 20000; i++) text += `| ${i} | cell *${i}* www.example.com/${i} |\n`;
  text += "\n";
  for (let i = 0; text.length < 5 * 1024 * 1024; i++) {
    text += `Paragraph ${i} with **bold**, \`code\` and a note[^${i % 50}]. 한국어 문장 ${i}.\n\n`;
  }
  for (let i = 0; i < 50; i++) text += `[^${i}]: Note ${i}.\n\n`;
  return text;
}

function article(html) {
  const start = html.indexOf('<article class="markdown-body">') + '<article class="markdown-body">'.length;
  return html.slice(start, html.indexOf("</article>", start));
}

describe("large documents", { skip }, () => {
  let fixture, viewer, large;
  before(async () => {
    large = largeDocument();
    fixture = makeFixture({ "doc.md": "# small\n\nText *here*.\n", "large.md": large, "sub/plain.md": "# 가\n" });
    // Over the size limit without taking the room: a sparse file.
    fs.closeSync(fs.openSync(path.join(fixture.docs, "huge.md"), "w"));
    fs.truncateSync(path.join(fixture.docs, "huge.md"), 2 ** 31);
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("a large document's page is sent in chunks while it is converted, with the same HTML", async () => {
    const answer = await request(viewer.port, "/large.md", { timeout: 60000 });
    assert.equal(answer.status, 200);
    assert.equal(answer.headers["transfer-encoding"], "chunked");
    assert.equal(answer.headers["content-length"], undefined);
    assert.equal(answer.headers["content-type"], "text/html; charset=utf-8");
    const html = answer.body.toString();
    assert.ok(html.endsWith("</html>\n"), html.slice(-100));
    const rendered = spawnSync(renderBinary, [path.join(fixture.docs, "large.md")], { maxBuffer: 1 << 30 });
    assert.equal(rendered.status, 0);
    assert.equal(article(html), rendered.stdout.toString());
    // Small documents keep their whole page with its length.
    const small = await request(viewer.port, "/");
    assert.equal(small.headers["content-length"], String(small.body.length));
    assert.equal(article(small.body.toString()), "<h1 id=\"small\">small</h1>\n<p>Text <em>here</em>.</p>\n");
  });

  test("an HTTP/1.0 client gets the large page up to the end of the connection", async () => {
    const raw = await rawExchange(viewer.port, `GET /large.md HTTP/1.0\r\nHost: ${viewer.host}\r\n${cookieLine(viewer.port)}\r\n`, 60000);
    const [head, ...rest] = raw.split("\r\n\r\n");
    assert.match(head, /^HTTP\/1\.1 200 OK/);
    assert.doesNotMatch(head, /Transfer-Encoding|Content-Length/i);
    assert.ok(rest.join("\r\n\r\n").endsWith("</html>\n"));
  });

  test("a document over the size limit gets a page that says so, without being read", async () => {
    const peak = peakMemoryMiB(viewer.pid);
    const answer = await request(viewer.port, "/huge.md", { timeout: 10000 });
    assert.equal(answer.status, 200);
    const body = article(answer.body.toString());
    assert.match(body, /<h1 id="[^"]*">문서가 너무 커서 표시할 수 없습니다<\/h1>/);
    assert.match(body, /2048 MB/);
    assert.match(body, /<a href="\?text">일반 텍스트로 보기<\/a>/);
    assert.ok(peakMemoryMiB(viewer.pid) < peak + 20, "the file was not read");
    // The link: the file itself, as plain text, from any part of it.
    const part = await request(viewer.port, "/huge.md?text", { headers: { Range: "bytes=0-3" } });
    assert.equal(part.status, 206);
    assert.equal(part.headers["content-type"], "text/plain; charset=utf-8");
    assert.deepEqual([...part.body], [0, 0, 0, 0]);
  });

  test("?text answers a document's file unchanged as plain text, the document itself included", async () => {
    const main = await request(viewer.port, "/?text");
    assert.equal(main.status, 200);
    assert.equal(main.headers["content-type"], "text/plain; charset=utf-8");
    assert.equal(main.body.toString(), "# small\n\nText *here*.\n");
    const nested = await request(viewer.port, "/sub/plain.md?text");
    assert.equal(nested.body.toString(), "# 가\n");
    assert.equal((await request(viewer.port, "/missing.md?text")).status, 404);
    // Another query still gets the page.
    assert.match((await request(viewer.port, "/?x")).headers["content-type"], /text\/html/);
  });
});
