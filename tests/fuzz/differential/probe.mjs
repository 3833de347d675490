#!/usr/bin/env node
// Renders one input (a JSON string argument, or standard input) with every
// engine of the differential run, for deciding a class by hand.
//   node tests/fuzz/differential/probe.mjs '"- a\n-     b\n"'
import { readFileSync } from 'node:fs';
import { renderMode } from './differential.mjs';

const text = process.argv[2] !== undefined ? JSON.parse(process.argv[2]) : readFileSync(0, 'utf8');
const [core] = renderMode('core', [text], undefined, { secondOpinion: true });
const [extension] = renderMode('extension', [text]);
const show = (label, html) => console.log(`${label.padEnd(26)} ${JSON.stringify(html)}`);
console.log(`input ${JSON.stringify(text)}`);
show('tolva --core', core.ours);
show('commonmark.js', core.reference);
show('cmark-gfm (no extensions)', core.second);
show('tolva (full)', extension.ours);
show('cmark-gfm (extensions)', extension.reference);
