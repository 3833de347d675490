// The differential run: generated documents through the viewer's engine and
// a reference engine, compared byte for byte after normalising the markup
// forms that the viewer writes differently by design.
//
//   core:      `tolva-render --core` against commonmark.js 0.31.2
//   extension: `tolva-render` (full) against cmark-gfm with the table,
//              strikethrough, autolink and tasklist extensions
//
// cmark-gfm follows CommonMark 0.29. An extension input on which cmark-gfm
// without extensions and commonmark.js already disagree says nothing about
// the extensions (the two references differ on the base syntax, which the
// core run covers), so it is counted apart and not compared.
//
// Each differing input is shrunk (by lines, then by characters) to a minimal
// input that still differs, and the minimal inputs are grouped by the first
// construct where the outputs part ("signature"). Classes where a reference
// is known to be wrong are listed in known-differences.mjs.

import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { generateDocument } from './generate.mjs';
import { knownDifferences } from './known-differences.mjs';
import { commonmarkJs, referenceFixes } from './reference-fixes.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

export function buildDirectory() {
  if (process.env.TOLVA_RENDER) return path.dirname(path.resolve(process.env.TOLVA_RENDER));
  return path.join(root, 'build');
}

export function tools(build = buildDirectory()) {
  return {
    tolva: process.env.TOLVA_RENDER ? path.resolve(process.env.TOLVA_RENDER) : path.join(build, 'tolva-render'),
    cmarkGfm: path.join(build, 'tests', 'tools', 'cmark-gfm-batch'),
  };
}

// ----------------------------------------------------------------- rendering

// Runs a batch program over length-framed inputs; returns the outputs.
function renderFramed(program, args, inputs) {
  if (inputs.length === 0) return [];
  const framed = Buffer.concat(
    inputs.flatMap((text) => {
      const body = Buffer.from(text, 'utf8');
      return [Buffer.from(`${body.length}\n`), body];
    }),
  );
  const result = spawnSync(program, args, { input: framed, maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  if (result.status !== 0) {
    throw new Error(`${path.basename(program)} failed (status ${result.status}, signal ${result.signal}): ${result.stderr}`);
  }
  const outputs = [];
  let buffer = result.stdout;
  while (buffer.length > 0) {
    const newline = buffer.indexOf(10);
    const length = Number(buffer.subarray(0, newline).toString());
    outputs.push(buffer.subarray(newline + 1, newline + 1 + length).toString('utf8'));
    buffer = buffer.subarray(newline + 1 + length);
  }
  if (outputs.length !== inputs.length) throw new Error(`${path.basename(program)}: ${outputs.length} outputs for ${inputs.length} inputs`);
  return outputs;
}

// commonmark.js with the mends of reference-fixes.mjs, and without them.
const renderCommonmarkJs = commonmarkJs();
const renderCommonmarkJsUnfixed = commonmarkJs([]);
const withoutFix = new Map();

// The mends that change the reference's output for `text`.
export function fixesUsed(text) {
  const fixed = renderCommonmarkJs(text);
  if (renderCommonmarkJsUnfixed(text) === fixed) return [];
  return referenceFixes
    .filter((fix) => {
      if (!withoutFix.has(fix.id)) withoutFix.set(fix.id, commonmarkJs(referenceFixes.filter((other) => other !== fix)));
      return withoutFix.get(fix.id)(text) !== fixed;
    })
    .map((fix) => fix.id);
}

// HTML rather than XHTML void elements; and for cmark-gfm, the viewer's
// forms of alignment and task-list check boxes, which its configuration fixes.
export function normalise(html) {
  return html
    .replace(/<(hr|br|img)((?:\s[^<>]*?)?) \/>/g, '<$1$2>')
    .replace(/<input type="checkbox" checked="" disabled="" \/>/g, '<input checked="" disabled="" type="checkbox">')
    .replace(/<input type="checkbox" disabled="" \/>/g, '<input disabled="" type="checkbox">')
    .replace(/<(th|td) align="(left|center|right)">/g, '<$1 style="text-align:$2">');
}

// Renders `inputs` with everything one mode compares. Returns per input
// { ours, reference, base?, baseReference? } (normalised).
export function renderMode(mode, inputs, paths = tools(), options = {}) {
  if (mode === 'core') {
    const ours = renderFramed(paths.tolva, ['--core', '--examples'], inputs);
    // cmark-gfm without extensions as a second opinion, shown in reports only.
    const second = options.secondOpinion ? renderFramed(paths.cmarkGfm, ['--core'], inputs) : [];
    return inputs.map((text, i) => ({
      ours: normalise(ours[i]),
      reference: normalise(renderCommonmarkJs(text)),
      ...(options.secondOpinion ? { second: normalise(second[i]) } : {}),
    }));
  }
  // The viewer without GitHub's additions (alerts, emoji, CJK-friendly
  // emphasis, ...), which cmark-gfm does not have; cjk.mjs checks the last.
  const ours = renderFramed(paths.tolva, ['--gfm', '--no-heading-ids', '--examples'], inputs);
  const reference = renderFramed(paths.cmarkGfm, [], inputs);
  const base = renderFramed(paths.cmarkGfm, ['--core'], inputs);
  // The viewer's core on the same input, shown in reports only.
  const oursCore = options.secondOpinion ? renderFramed(paths.tolva, ['--core', '--examples'], inputs) : [];
  return inputs.map((text, i) => ({
    ours: normalise(ours[i]),
    reference: normalise(reference[i]),
    base: normalise(base[i]),
    baseReference: normalise(renderCommonmarkJs(text)),
    ...(options.secondOpinion ? { oursCore: normalise(oursCore[i]) } : {}),
  }));
}

// 'same', 'differs', or 'base' (extension mode: the references disagree on
// the base syntax, so the input is not compared).
export function verdict(result) {
  if (result.base !== undefined && result.base !== result.baseReference) return 'base';
  return result.ours === result.reference ? 'same' : 'differs';
}

// ----------------------------------------------------------------- documents

// The extension reference shares neither math nor footnotes nor highlighting
// with the viewer: documents that could open math or a footnote, or hold a
// code fence with an info string, are made again from a derived seed (and
// shrinking never makes one).
const extensionExcluded = [
  /\$|\\[([]|\[\^/,
  /^(?:[ \t]*(?:>|[-+*]|\d{1,9}[.)]))*[ \t]*(?:`{3,}|~{3,})[ \t]*[^ \t\r\n]/m,
];

export function inputAllowed(mode, text) {
  return mode === 'core' || !extensionExcluded.some((pattern) => pattern.test(text));
}

export function documentFor(mode, seed) {
  if (mode === 'core') return generateDocument(seed, 'core');
  for (let attempt = 0; ; ++attempt) {
    const text = generateDocument((seed + attempt * 0x3c6ef372) >>> 0, 'extension');
    if (inputAllowed(mode, text)) return text;
  }
}

// ----------------------------------------------------------------- signatures

function tokens(html) {
  return html.match(/<[^<>]*>|[^<]+|</g) ?? [];
}

function describe(token) {
  if (token === undefined) return 'end';
  const tag = /^<(\/?)([A-Za-z][A-Za-z0-9-]*)/.exec(token);
  if (tag) return `<${tag[1]}${tag[2].toLowerCase()}>`;
  if (token.startsWith('<')) return 'markup';
  return '#text';
}

// The first construct where two outputs part: the elements open there (in
// the reference) and what each side has next. Text that differs gets the
// first differing characters, so that escaping and entity classes part.
export function signature(ours, reference) {
  const a = tokens(ours);
  const b = tokens(reference);
  const stack = [];
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) {
    const tag = /^<(\/?)([A-Za-z][A-Za-z0-9-]*)/.exec(b[i]);
    if (tag && !/^(hr|br|img|input)$/i.test(tag[2])) {
      if (tag[1]) {
        const at = stack.lastIndexOf(tag[2].toLowerCase());
        if (at >= 0) stack.length = at;
      } else {
        stack.push(tag[2].toLowerCase());
      }
    }
    ++i;
  }
  let left = describe(a[i]);
  let right = describe(b[i]);
  if (left === right && left === '#text') {
    let j = 0;
    while (j < a[i].length && j < b[i].length && a[i][j] === b[i][j]) ++j;
    left += JSON.stringify(a[i].slice(j, j + 3));
    right += JSON.stringify(b[i].slice(j, j + 3));
  } else if (left === right) {
    left += ` ${a[i]}`;
    right += ` ${b[i]}`;
  }
  return `${stack.join('>') || '(top)'}: ours ${left} | reference ${right}`;
}

// ----------------------------------------------------------------- shrinking

// Candidates that drop one piece of the input: whole lines first, then runs
// of characters of decreasing length.
function* lineCandidates(text) {
  const lines = text.split(/(?<=\n)/);
  for (let size = Math.max(1, lines.length >> 1); size >= 1; size >>= 1) {
    for (let i = 0; i + size <= lines.length; i += size) {
      yield lines.slice(0, i).concat(lines.slice(i + size)).join('');
    }
  }
}

function* characterCandidates(text) {
  const chars = Array.from(text);
  for (let size = Math.max(1, chars.length >> 2); size >= 1; size >>= 1) {
    for (let i = 0; i + size <= chars.length; ++i) {
      yield chars.slice(0, i).concat(chars.slice(i + size)).join('');
    }
  }
}

// Simplifications that keep the length: letters to "a", so minimal inputs
// read alike.
function* simplifyCandidates(text) {
  const chars = Array.from(text);
  for (let i = 0; i < chars.length; ++i) {
    if (/[b-zA-Z0-9]/.test(chars[i]) || /[^\x00-\x7f]/.test(chars[i])) {
      const copy = chars.slice();
      copy[i] = 'a';
      yield copy.join('');
    }
  }
}

// Shrinks `text` while `still(result)` holds for its rendering; each round
// renders all candidates of one kind in one batch and keeps the first that
// still differs.
export function shrink(mode, text, still, paths = tools(), batchSize = 400) {
  let current = text;
  for (const kind of [lineCandidates, characterCandidates, simplifyCandidates]) {
    for (let progress = true; progress; ) {
      progress = false;
      const seen = new Set();
      let batch = [];
      const tryBatch = () => {
        const results = renderMode(mode, batch, paths);
        const index = results.findIndex(still);
        if (index >= 0) current = batch[index];
        batch = [];
        return index >= 0;
      };
      for (const candidate of kind(current)) {
        if (candidate === current || seen.has(candidate) || !inputAllowed(mode, candidate)) continue;
        seen.add(candidate);
        batch.push(candidate);
        if (batch.length >= batchSize && tryBatch()) {
          progress = true;
          break;
        }
      }
      if (!progress && batch.length > 0 && tryBatch()) progress = true;
    }
  }
  return current;
}

// ----------------------------------------------------------------- the run

// What a matcher of known-differences.mjs may ask for besides the outputs.
function matcherHelpers(paths) {
  return {
    // cmark-gfm with the named extensions only.
    cmarkGfm: (text, extensions) =>
      normalise(renderFramed(paths.cmarkGfm, ['--extensions', extensions.join(',')], [text])[0]),
  };
}

export function findKnown(mode, input, result, paths = tools()) {
  const helpers = matcherHelpers(paths);
  return knownDifferences.find(
    (entry) => (entry.modes ?? [entry.mode]).includes(mode) && entry.matches(input, result, helpers),
  );
}

// Groups differing inputs into classes: each input whose raw signature has
// been shrunk fewer than `perSignature` times (and while the budget lasts) is
// shrunk, and the class is the signature of its minimal input; other inputs
// join the class of the first input shrunk with their raw signature.
class Classifier {
  constructor(mode, outcome, sides, options) {
    this.mode = mode;
    this.outcome = outcome;
    this.sides = sides;  // (result) => [left, right]
    this.options = options;
    this.classes = new Map();
    this.rawShrinks = new Map();
    this.shrunk = 0;
  }

  signatureOf(result) {
    const [left, right] = this.sides(result);
    return signature(left, right);
  }

  add(input, result, seed) {
    const { mode, options } = this;
    const rawSignature = this.signatureOf(result);
    const shrunkFor = this.rawShrinks.get(rawSignature) ?? [];
    let minimal = null;
    if (shrunkFor.length < options.shrinkPerSignature && this.shrunk < options.maxShrinks) {
      ++this.shrunk;
      const text = shrink(mode, input, (r) => verdict(r) === this.outcome, options.paths);
      const [minimalResult] = renderMode(mode, [text], options.paths, { secondOpinion: true });
      minimal = { text, result: minimalResult, signature: this.signatureOf(minimalResult) };
      shrunkFor.push(minimal.signature);
      this.rawShrinks.set(rawSignature, shrunkFor);
    }
    const key = minimal ? minimal.signature : (shrunkFor[0] ?? rawSignature);
    let entry = this.classes.get(key);
    if (!entry) {
      entry = { signature: key, count: 0, seeds: [], minimal: null };
      this.classes.set(key, entry);
    }
    ++entry.count;
    if (entry.seeds.length < 5) entry.seeds.push(seed);
    if (minimal && (!entry.minimal || minimal.text.length < entry.minimal.text.length)) {
      entry.minimal = { text: minimal.text, ...minimal.result, known: this.known(minimal.text, minimal.result) };
    }
  }

  known(text, result) {
    if (this.outcome === 'base') return 'cmark-gfm-base';
    return findKnown(this.mode, text, result, this.options.paths)?.id ?? null;
  }

  // A class without a minimal input of its own shows its first raw input.
  finish() {
    for (const entry of this.classes.values()) {
      if (entry.minimal) continue;
      const text = documentFor(this.mode, entry.seeds[0]);
      const [result] = renderMode(this.mode, [text], this.options.paths, { secondOpinion: true });
      entry.minimal = { text, ...result, known: this.known(text, result), unshrunk: true };
    }
    return [...this.classes.values()];
  }
}

// Runs seeds [first, first + count) of one mode. Options: batch (inputs per
// process), shrinkPerSignature and maxShrinks (bounds on shrinking),
// explainBase (extension mode: shrink and group the inputs on which the
// references disagree on the base syntax too), log (progress lines).
// Returns counts and the classes found.
export function runMode(mode, first, count, options = {}) {
  const settings = {
    paths: options.paths ?? tools(),
    shrinkPerSignature: options.shrinkPerSignature ?? 2,
    maxShrinks: options.maxShrinks ?? 200,
  };
  const tools_ = settings.paths;
  for (const tool of [tools_.tolva, tools_.cmarkGfm]) {
    if (!existsSync(tool)) throw new Error(`${tool} is missing: build the project (cmark-gfm-batch needs libcmark-gfm-extensions-dev)`);
  }
  const batch = options.batch ?? 1000;
  const log = options.log ?? (() => {});
  const counts = { inputs: 0, same: 0, differs: 0, base: 0, fixes: {} };
  const differences = new Classifier(mode, 'differs', (r) => [r.ours, r.reference], settings);
  const baseDifferences = new Classifier(mode, 'base', (r) => [r.base, r.baseReference], settings);
  const started = Date.now();

  for (let start = first; start < first + count; start += batch) {
    const seeds = [];
    for (let seed = start; seed < Math.min(first + count, start + batch); ++seed) seeds.push(seed);
    const inputs = seeds.map((seed) => documentFor(mode, seed));
    const results = renderMode(mode, inputs, tools_);
    for (const [i, result] of results.entries()) {
      ++counts.inputs;
      if (mode === 'core') {
        for (const id of fixesUsed(inputs[i])) counts.fixes[id] = (counts.fixes[id] ?? 0) + 1;
      }
      const outcome = verdict(result);
      ++counts[outcome];
      if (outcome === 'differs') differences.add(inputs[i], result, seeds[i]);
      else if (outcome === 'base' && options.explainBase) baseDifferences.add(inputs[i], result, seeds[i]);
    }
    log(
      `${mode}: ${counts.inputs}/${count} inputs, ${counts.differs} differ in ${differences.classes.size} classes, ` +
        `${counts.base} not compared, ${((Date.now() - started) / 1000).toFixed(0)} s`,
    );
  }
  return {
    mode,
    first,
    count,
    counts,
    classes: differences.finish(),
    baseClasses: baseDifferences.finish(),
    seconds: (Date.now() - started) / 1000,
  };
}

export function formatReport(run) {
  const lines = [];
  const { counts } = run;
  lines.push(
    `${run.mode}: seeds ${run.first}..${run.first + run.count - 1}: ${counts.inputs} inputs, ${counts.same} same, ` +
      `${counts.differs} differ` + (run.mode === 'core' ? '' : `, ${counts.base} not compared (references disagree on the base syntax)`) +
      ` (${run.seconds.toFixed(0)} s)`,
  );
  for (const fix of referenceFixes) {
    if (counts.fixes[fix.id]) lines.push(`  reference mended (${fix.id}) on ${counts.fixes[fix.id]} inputs`);
  }
  const describe = (entry, label) => {
    lines.push(`  [${entry.count}] ${label}: ${entry.signature}`);
    lines.push(`      input:     ${JSON.stringify(entry.minimal.text)}${entry.minimal.unshrunk ? ' (not shrunk)' : ''}`);
    lines.push(`      ours:      ${JSON.stringify(entry.minimal.ours)}`);
    lines.push(`      reference: ${JSON.stringify(entry.minimal.reference)}`);
    if (entry.minimal.base !== undefined) {
      lines.push(`      cmark-gfm without extensions: ${JSON.stringify(entry.minimal.base)}`);
      lines.push(`      commonmark.js:                ${JSON.stringify(entry.minimal.baseReference)}`);
      if (entry.minimal.oursCore !== undefined) {
        lines.push(`      tolva --core agrees with commonmark.js: ${entry.minimal.oursCore === entry.minimal.baseReference}`);
      }
    }
    if (entry.minimal.second !== undefined) {
      const m = entry.minimal;
      const side = m.second === m.ours ? 'ours' : m.second === m.reference ? 'the reference' : 'neither';
      lines.push(`      cmark-gfm: agrees with ${side}`);
    }
    lines.push(`      seeds:     ${entry.seeds.join(' ')}`);
  };
  for (const entry of [...run.classes].sort((x, y) => y.count - x.count)) {
    describe(entry, entry.minimal.known ? `known difference "${entry.minimal.known}"` : 'UNEXPLAINED');
  }
  if (run.baseClasses.length > 0) {
    lines.push('  not compared: cmark-gfm without extensions and commonmark.js differ on the base syntax:');
    for (const entry of [...run.baseClasses].sort((x, y) => y.count - x.count)) describe(entry, 'base');
  }
  return lines.join('\n');
}

export function unexplained(run) {
  return run.classes.filter((entry) => !entry.minimal.known);
}
