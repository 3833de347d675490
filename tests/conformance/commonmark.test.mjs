// The CommonMark 0.31.2 examples through `tolva-render --core`, compared
// byte for byte once the suite's XHTML-style void elements are written in
// HTML form. All examples go to one process (hidden --examples mode).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

import { htmlForm, readExamples, renderAll } from './examples.mjs';

const require = createRequire(import.meta.url);
const examples = readExamples(require('commonmark-spec').text);
const outputs = renderAll(
  examples.map((example) => example.markdown),
  ['--core'],
);

test('every example yields one output', () => {
  assert.equal(outputs.length, examples.length);
  assert.equal(examples.length, 652);
});

for (const [index, example] of examples.entries()) {
  test(`example ${example.number} (${example.section})`, () => {
    assert.equal(outputs[index], htmlForm(example.html));
  });
}
