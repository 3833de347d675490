// The CJK-friendly emphasis of the viewer against markdown-it with
// markdown-it-cjk-friendly, the amendment's own implementation, on generated
// Korean, Japanese and Chinese paragraphs with delimiter runs next to CJK
// and Western punctuation, spaces, emoji and variation selectors.
//
// The two engines differ in details that have nothing to do with emphasis
// (markdown-it escapes differently and knows no GFM), so the inputs hold no
// other syntax and the outputs are compared by their emphasis structure:
// the text with <em>, <strong> and <del> (markdown-it's <s>) kept and every
// other tag dropped,
// entities decoded and line breaks made spaces.
import MarkdownIt from 'markdown-it';
import cjkFriendly from 'markdown-it-cjk-friendly';

import { renderAll } from '../../conformance/examples.mjs';
import { makeRandom } from './generate.mjs';

const KOREAN = ['마크다운', '한국어', '사용', '하세요', '을', '는', '이', '가', '에서', 'ㄱ', '가나다'];
const JAPANESE = ['日本語', 'かっこ', 'カタカナ', 'が', 'は', 'を', 'ｶﾀｶﾅ', '漢字'];
const CHINESE = ['中文', '括号', '强调', '的', '是', '汉字'];
const LATIN = ['Markdown', 'a', 'b', 'word', 'x1', 'é', 'Σ'];
const CJK_PUNCTUATION = ['。', '、', '「', '」', '『', '』', '（', '）', '！', '？', '・', '…', '〜', '：', '，', '《', '》', '【', '】'];
const PUNCTUATION = ['(', ')', '.', ',', '!', '?', '"', "'", '-', '/', '%', '‘', '’', '“', '”', '—', '·'];
// Emoji (wide, emoji presentation), ambiguous-width signs, a Hangul jamo, a
// text and an ideographic variation selector, an emoji one.
const SPECIAL = ['😀', '✅', '※', '○', '§', 'ᄀ', '\ufe0e', '\ufe01', '\u{e0100}', '\ufe0f', '葛\u{e0100}'];
const SPACES = [' ', ' ', '\u3000', '\u00a0'];
const DELIMITERS = ['*', '**', '***', '_', '__', '~~'];

function token(random) {
  return random.weighted([
    [6, () => random.pick(KOREAN)],
    [4, () => random.pick(JAPANESE)],
    [3, () => random.pick(CHINESE)],
    [2, () => random.pick(LATIN)],
    [5, () => random.pick(CJK_PUNCTUATION)],
    [4, () => random.pick(PUNCTUATION)],
    [2, () => random.pick(SPECIAL)],
    [3, () => random.pick(SPACES)],
    [9, () => random.pick(DELIMITERS)],
  ]);
}

// One paragraph: a few tokens, sometimes over two lines; it never starts or
// ends with a space (which would be taken off), nor starts with a block marker.
export function cjkInput(seed) {
  const random = makeRandom(seed);
  const lines = [];
  const lineCount = random.chance(0.2) ? 2 : 1;
  for (let l = 0; l < lineCount; ++l) {
    let line = '';
    const count = random.range(3, 12);
    for (let i = 0; i < count; ++i) line += token(random);
    line = line.replace(/^[\s\u3000\u00a0]+|[\s\u3000\u00a0]+$/gu, '');
    // GFM makes no strikethrough of longer runs, markdown-it splits them:
    // a difference of strikethrough, not of the flanking rules.
    line = line.replace(/~{3,}/g, '~~');
    // "- ", "* ", "+ " and "1." start lists, "***", "___" and "- - -" rules.
    if (/^([-*_~]|\d)/.test(line)) line = `가${line}`;
    lines.push(line || '가');
  }
  return `${lines.join('\n')}\n`;
}

const ENTITIES = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'" };

export function emphasisStructure(html) {
  return html
    .replace(/<(\/?)s>/g, '<$1del>') // markdown-it's strikethrough
    .replace(/<(?!\/?(em|strong|del)>)[^>]*>/g, '')
    .replace(/&(amp|lt|gt|quot|#39);/g, (entity) => ENTITIES[entity])
    .replace(/\s+/g, ' ')
    .trim();
}

const markdownIt = () => new MarkdownIt('commonmark').enable('strikethrough').use(cjkFriendly);

// The inputs of seeds first .. first + count - 1 whose emphasis structures
// differ, rendered by the viewer's configuration (or with `options` of
// tolva-render).
export function compareCjk(first, count, options = []) {
  const inputs = Array.from({ length: count }, (_, i) => cjkInput(first + i));
  const ours = renderAll(inputs, options);
  const reference = markdownIt();
  const differences = [];
  for (const [i, input] of inputs.entries()) {
    const expected = emphasisStructure(reference.render(input));
    const actual = emphasisStructure(ours[i]);
    if (actual !== expected) differences.push({ seed: first + i, input, ours: actual, reference: expected });
  }
  return differences;
}
