// The CommonMark 0.31.2 examples through `tolva-render --core`, compared
// byte for byte once the suite's XHTML-style void elements are written in
// HTML form. All examples go to one process (hidden --examples mode).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(import.meta.url);
// The suite writes tabs as "→" in its examples; its own runner turns them back.
const examples = require(path.join(root, 'node_modules', 'commonmark-spec')).tests.map((example) => ({
  ...example,
  markdown: example.markdown.replace(/→/g, '\t'),
  html: example.html.replace(/→/g, '\t'),
}));

function renderBinary() {
  if (process.env.TOLVA_RENDER) return process.env.TOLVA_RENDER;
  const candidates = ['build/tolva-render', 'build/src/app/tolva-render'].map((p) => path.join(root, p));
  return candidates.find((p) => existsSync(p)) ?? candidates[0];
}

// "<hr />" -> "<hr>", "<br />" -> "<br>", "<img ... />" -> "<img ...>".
function htmlForm(html) {
  return html.replace(/<(hr|br|img)((?:\s[^<>]*?)?) \/>/g, '<$1$2>');
}

// Renders every example in one process: inputs are framed by their byte
// length, outputs likewise.
function renderAll(inputs) {
  const framed = Buffer.concat(
    inputs.flatMap((text) => {
      const body = Buffer.from(text, 'utf8');
      return [Buffer.from(`${body.length}\n`), body];
    }),
  );
  const result = spawnSync(renderBinary(), ['--core', '--examples'], { input: framed, maxBuffer: 1 << 28 });
  assert.equal(result.status, 0, `tolva-render failed: ${result.stderr}`);
  const outputs = [];
  let buffer = result.stdout;
  while (buffer.length > 0) {
    const newline = buffer.indexOf(10);
    const length = Number(buffer.subarray(0, newline).toString());
    outputs.push(buffer.subarray(newline + 1, newline + 1 + length).toString('utf8'));
    buffer = buffer.subarray(newline + 1 + length);
  }
  return outputs;
}

const outputs = renderAll(examples.map((example) => example.markdown));

test('every example yields one output', () => {
  assert.equal(outputs.length, examples.length);
});

for (const [index, example] of examples.entries()) {
  test(`example ${example.number} (${example.section})`, () => {
    assert.equal(outputs[index], htmlForm(example.html));
  });
}
