// Examples in the CommonMark specification's format (prose, with each
// example between a line of 32 backticks and the word "example" and a line
// of 32 backticks, Markdown and HTML parted by a line holding "."), and the
// batch renderer they go through. The CommonMark suite and the viewer's own
// example files under tests/examples are read alike.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The examples of a text in that format, numbered from 1, each with the
// heading it stands under. Tabs are written "→" and stand for tabs here too.
export function readExamples(text) {
  const examples = [];
  let section = '';
  const body = text.replace(/\r\n?/g, '\n').replace(/^<!-- END TESTS -->[\s\S]*/m, '');
  const pattern = /^`{32} example\n([\s\S]*?)^\.\n([\s\S]*?)^`{32}$|^#{1,6} *(.*)$/gm;
  for (const match of body.matchAll(pattern)) {
    if (match[3] !== undefined) {
      section = match[3];
      continue;
    }
    examples.push({
      number: examples.length + 1,
      section,
      markdown: match[1].replace(/→/g, '\t'),
      html: match[2].replace(/→/g, '\t'),
    });
  }
  return examples;
}

export function renderBinary() {
  if (process.env.TOLVA_RENDER) return process.env.TOLVA_RENDER;
  const candidates = ['build/tolva-render', 'build/src/app/tolva-render'].map((p) => path.join(root, p));
  return candidates.find((p) => existsSync(p)) ?? candidates[0];
}

// Renders every input in one `tolva-render --examples` process: inputs are
// framed by their byte length, outputs likewise.
export function renderAll(inputs, options = []) {
  const framed = Buffer.concat(
    inputs.flatMap((text) => {
      const body = Buffer.from(text, 'utf8');
      return [Buffer.from(`${body.length}\n`), body];
    }),
  );
  const result = spawnSync(renderBinary(), [...options, '--examples'], { input: framed, maxBuffer: 1 << 28 });
  assert.equal(result.status, 0, `tolva-render failed: ${result.stderr}`);
  const outputs = [];
  let buffer = result.stdout;
  while (buffer.length > 0) {
    const newline = buffer.indexOf(10);
    const length = Number(buffer.subarray(0, newline).toString());
    outputs.push(buffer.subarray(newline + 1, newline + 1 + length).toString('utf8'));
    buffer = buffer.subarray(newline + 1 + length);
  }
  assert.equal(outputs.length, inputs.length);
  return outputs;
}

// "<hr />" -> "<hr>", "<br />" -> "<br>", "<img ... />" -> "<img ...>".
export function htmlForm(html) {
  return html.replace(/<(hr|br|img)((?:\s[^<>]*?)?) \/>/g, '<$1$2>');
}
