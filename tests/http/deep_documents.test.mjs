// The deepest documents the engine takes, converted on a connection's
// thread, whose stack is small (256 KiB): each page is whole and the server
// lives on. A stack too small for some conversion ends the process here.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeFixture, missingBinary, request, startViewer } from "./harness.mjs";

const skip = missingBinary();

const n = 1 << 20;
const quotes = (depth) => "> ".repeat(depth);
// name -> Markdown: container nesting at the engine's bound and far past
// it, and inline nesting that grows with the input.
const documents = {
  "block-quotes": `${">".repeat(n)} a\n`,
  "lists": Array.from({ length: 1200 }, (_, i) => `${"  ".repeat(i)}- a\n`).join(""),
  "list-markers-on-one-line": `${"- ".repeat(n / 2)}a\n`,
  "quotes-and-lists": `${"> - ".repeat(1200)}a\n`,
  "code-in-deep-quotes": `${quotes(999)}\`\`\`python\n${quotes(999)}def f(x): return [(x, {x: (x)})]\n`,
  "table-in-deep-quotes": `${quotes(999)}a|b\n${quotes(999)}-|-\n${quotes(999)}*c*|[d](e)\n`,
  "strong-emphasis": `${"*a **a ".repeat(n / 14)}b${" a** a*".repeat(n / 14)}`,
  "brackets": `${"[".repeat(n / 2)}a${"]".repeat(n / 2)}`,
  "links-in-images": `${"[![".repeat(n / 16)}a${"](u)](v)".repeat(n / 16)}`,
  "html-blocks": `${"<div>\n\n".repeat(n / 16)}a${"\n\n</div>".repeat(n / 16)}`,
  "footnotes-citing-the-next": `${Array.from({ length: 5000 }, (_, i) => `[^${i}]: > - see [^${i + 1}]\n`).join("")}[^0]\n`,
  "math-in-deep-quotes": `${quotes(999)}$$\n${quotes(999)}\\frac{\\frac{a}{b}}{c}\n${quotes(999)}$$\n`,
};

describe("the deepest documents through the server", { skip }, () => {
  let fixture, viewer;
  before(async () => {
    const files = { "doc.md": "# doc\n" };
    for (const [name, text] of Object.entries(documents)) files[`${name}.md`] = text;
    fixture = makeFixture(files);
    viewer = await startViewer(fixture, [path.join(fixture.docs, "doc.md")]);
  });
  after(() => {
    viewer?.stop();
    fixture?.remove();
  });

  test("are each answered with a whole page", { timeout: 300000 }, async () => {
    for (const name of Object.keys(documents)) {
      const answer = await request(viewer.port, `/${name}.md`, { timeout: 120000 });
      assert.equal(answer.status, 200, name);
      assert.match(answer.body.toString(), /<\/html>\s*$/, name);
      assert.ok(viewer.alive(), `the server ended on ${name}`);
    }
  });
});
