#!/usr/bin/env node
// The differential run from the command line.
//   node tests/fuzz/differential/run.mjs [--core N] [--extension N] [--first SEED] [--max-shrinks N]
//   node tests/fuzz/differential/run.mjs --show MODE SEED   (print one input and its outputs)
//   node tests/fuzz/differential/run.mjs --cjk N [--first SEED]   (CJK-friendly emphasis, cjk.mjs)
// Defaults: 50000 core and 20000 extension inputs from seed 1, every
// differing input shrunk (a class left unshrunk is shown with a raw input,
// whose signature may split one cause into many classes). The exit
// status is 1 when a class of differences is not explained as a known
// reference fault.
import { compareCjk } from './cjk.mjs';
import { documentFor, formatReport, renderMode, runMode, signature, unexplained, verdict } from './differential.mjs';

const args = process.argv.slice(2);
if (args[0] === '--show') {
  const mode = args[1];
  const text = documentFor(mode, Number(args[2]));
  const [result] = renderMode(mode, [text]);
  console.log(JSON.stringify({ input: text, verdict: verdict(result), signature: signature(result.ours, result.reference), ...result }, null, 2));
  process.exit(0);
}
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const first = option('--first', 1);
if (args.includes('--cjk')) {
  const count = option('--cjk', 20000);
  const differences = compareCjk(first, count);
  console.log(`CJK-friendly emphasis: ${count} paragraphs from seed ${first}, ${differences.length} differ`);
  for (const difference of differences.slice(0, 20)) console.log(JSON.stringify(difference));
  process.exit(differences.length > 0 ? 1 : 0);
}
const plan = [
  ['core', option('--core', 50000)],
  ['extension', option('--extension', 20000)],
];
let failed = false;
for (const [mode, count] of plan) {
  if (count <= 0) continue;
  const run = runMode(mode, first, count, {
    maxShrinks: option('--max-shrinks', Infinity),
    explainBase: args.includes('--explain-base'),
    log: (line) => process.stderr.write(`\r${line}   `),
  });
  process.stderr.write('\n');
  console.log(formatReport(run));
  if (unexplained(run).length > 0) failed = true;
}
process.exit(failed ? 1 : 0);
