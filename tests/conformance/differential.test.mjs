// The short differential pass: a fixed range of generated documents through
// the viewer's engine and the reference engines (tests/fuzz/differential).
// Every class of differences must be one that is known and decided; a new
// class fails with its minimal input, the two outputs and the seeds that
// show it (`node tests/fuzz/differential/run.mjs --show MODE SEED`). The
// long run is `node tests/fuzz/differential/run.mjs` (see the README).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

import { formatReport, runMode, unexplained } from '../fuzz/differential/differential.mjs';
import { commonmarkJs } from '../fuzz/differential/reference-fixes.mjs';
import { htmlForm, readExamples } from './examples.mjs';

const require = createRequire(import.meta.url);

// The seeds of the short pass; the long run starts after them.
const CORE_SEEDS = 10000;

test('the mended commonmark.js still passes its own suite', () => {
  const render = commonmarkJs();
  const failures = readExamples(require('commonmark-spec').text).filter(
    (example) => htmlForm(render(example.markdown)) !== htmlForm(example.html),
  );
  assert.deepEqual(
    failures.map((example) => example.number),
    [],
  );
});

test(`core: ${CORE_SEEDS} documents against commonmark.js`, () => {
  const run = runMode('core', 1, CORE_SEEDS, { maxShrinks: 50 });
  assert.deepEqual(unexplained(run).length, 0, formatReport(run));
});
