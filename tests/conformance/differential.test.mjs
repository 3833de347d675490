// The short differential pass: a fixed range of generated documents through
// the viewer's engine and the reference engines (tests/fuzz/differential).
// Every class of differences must be one that is known and decided; a new
// class fails with its minimal input, the two outputs and the seeds that
// show it (`node tests/fuzz/differential/run.mjs --show MODE SEED`). The
// long run is `node tests/fuzz/differential/run.mjs` (see the README).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

import { compareCjk } from '../fuzz/differential/cjk.mjs';
import { formatReport, runMode, unexplained } from '../fuzz/differential/differential.mjs';
import { commonmarkJs } from '../fuzz/differential/reference-fixes.mjs';
import { htmlForm, readExamples } from './examples.mjs';

const require = createRequire(import.meta.url);

// The seeds of the short pass (the long run covers them and more). Every
// differing input is shrunk, so that each class is decided on its minimal
// input.
const CORE_SEEDS = 10000;
const EXTENSION_SEEDS = 1500;
const CJK_SEEDS = 20000;
const everyInput = { maxShrinks: Infinity };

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
  const run = runMode('core', 1, CORE_SEEDS, everyInput);
  assert.equal(unexplained(run).length, 0, formatReport(run));
});

test(`extension: ${EXTENSION_SEEDS} documents against cmark-gfm`, () => {
  const run = runMode('extension', 1, EXTENSION_SEEDS, everyInput);
  assert.equal(unexplained(run).length, 0, formatReport(run));
  // The references agree on the base syntax of most documents.
  assert.ok(run.counts.base < EXTENSION_SEEDS / 4, formatReport(run));
});

test(`CJK-friendly emphasis: ${CJK_SEEDS} paragraphs against markdown-it-cjk-friendly`, () => {
  const differences = compareCjk(1, CJK_SEEDS);
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${CJK_SEEDS} differ`);
  // The paragraphs are ones where the amendment matters: CommonMark's own
  // flanking rules (the configuration without it) differ on many.
  assert.ok(compareCjk(1, 2000, ['--gfm']).length >= 50);
});
