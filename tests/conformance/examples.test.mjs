// The viewer's own example files (tests/examples/*.txt, in the CommonMark
// specification's format) through `tolva-render`: files named
// "commonmark-*.txt" in CommonMark alone, the others in the viewer's full
// configuration, heading ids included. Each expected output is exact.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { readExamples, renderAll, root } from './examples.mjs';

const folder = path.join(root, 'tests', 'examples');
const files = readdirSync(folder)
  .filter((name) => name.endsWith('.txt'))
  .sort();

test('the example files are there', () => {
  assert.ok(files.length > 0);
});

for (const name of files) {
  const examples = readExamples(readFileSync(path.join(folder, name), 'utf8'));
  const options = name.startsWith('commonmark-') ? ['--core'] : [];
  const outputs = renderAll(
    examples.map((example) => example.markdown),
    options,
  );
  test(`${name} holds examples`, () => assert.ok(examples.length > 0));
  for (const [index, example] of examples.entries()) {
    test(`${name} example ${example.number} (${example.section})`, () => {
      assert.equal(outputs[index], example.html);
    });
  }
}
