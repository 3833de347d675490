// A seeded generator of hostile but realistic Markdown documents for the
// differential run. Each document depends only on its seed, so any input the
// run reports can be made again with `run.mjs --show SEED`.
//
// "core" documents use CommonMark alone; "extension" documents add the GitHub
// extensions (tables, strikethrough, bare autolinks, task items) and leave
// out what the reference for that mode does not share with the viewer: math
// openers, code-block languages (highlighting) and footnote syntax.

// sfc32 seeded through splitmix32: small, fast and good enough for choosing.
export function makeRandom(seed) {
  let state = seed >>> 0;
  const splitmix = () => {
    state = (state + 0x9e3779b9) >>> 0;
    let z = state;
    z = Math.imul(z ^ (z >>> 16), 0x85ebca6b) >>> 0;
    z = Math.imul(z ^ (z >>> 13), 0xc2b2ae35) >>> 0;
    return (z ^ (z >>> 16)) >>> 0;
  };
  let a = splitmix();
  let b = splitmix();
  let c = splitmix();
  let d = splitmix();
  const next = () => {
    const t = (((a + b) >>> 0) + d) >>> 0;
    d = (d + 1) >>> 0;
    a = b ^ (b >>> 9);
    b = (c + (c << 3)) >>> 0;
    c = ((c << 21) | (c >>> 11)) >>> 0;
    c = (c + t) >>> 0;
    return t;
  };
  for (let i = 0; i < 12; ++i) next();
  const random = {
    // An integer in [0, n).
    int: (n) => next() % n,
    // An integer in [low, high].
    range: (low, high) => low + (next() % (high - low + 1)),
    chance: (p) => next() / 4294967296 < p,
    pick: (items) => items[next() % items.length],
    // Picks by weight from [[weight, value], ...]; functions are called.
    weighted: (entries) => {
      let total = 0;
      for (const [weight] of entries) total += weight;
      let roll = next() % total;
      for (const [weight, value] of entries) {
        if (roll < weight) return typeof value === 'function' ? value() : value;
        roll -= weight;
      }
      return undefined;
    },
  };
  return random;
}

const WORDS = [
  'a', 'b', 'foo', 'bar', 'baz', 'quux', 'x', 'hello', 'world', 'it', 'is',
  'é', 'ß', 'Σ', 'ǅ', '日本', '한국어', 'naïve', 'Ⅻ', '١٢', '😀', 'ẞ',
];
// ASCII and Unicode punctuation and symbols, and Unicode spaces, which decide
// whether a delimiter run flanks.
const PUNCTUATION = [
  '.', ',', ';', ':', '!', '?', '"', "'", '(', ')', '-', '/', '+', '=', '%', '#', '@', '^', '{', '}', '|',
  '“', '”', '„', '«', '»', '¡', '¿', '—', '–', '…', '§', '£', '€', '→', '©', '±', '°', '·', '※',
];
const SPACES = [' ', ' ', ' ', '\u00a0', '\u2003', '\u3000', '\t'];
const LABELS = ['foo', 'Foo', 'FOO', 'bar', 'b  a  r', 'ẞ', 'ss', 'SS', 'x', '*x*', 'a\\]', 'ǅ', '1'];
const ENTITIES = [
  '&amp;', '&lt;', '&gt;', '&quot;', '&copy;', '&nbsp;', '&ngE;', '&DifferentialD;', '&frac34;', '&auml;',
  '&#35;', '&#1234;', '&#0;', '&#x22;', '&#XD06;', '&#x110000;', '&#99999999;', '&#;', '&bogus;', '&amp',
  '&#x;', '&MadeUpEntity;', '&AElig', '&#65', '&#x41;',
];
const BLOCK_TAGS = ['div', 'DIV', 'table', 'p', 'section', 'details', 'summary', 'ul', 'li', 'h1', 'hr', 'search', 'pre'];
const INLINE_TAGS = ['span', 'a', 'em', 'b', 'x-y', 'custom', 'n', 'img', 'bab'];

export function generateDocument(seed, mode) {
  const r = makeRandom(seed);
  const extensions = mode === 'extension';
  const g = new Generator(r, extensions);
  const lines = g.blocks(0, r.range(1, 4));
  let text = lines.join('\n');
  if (r.chance(0.8)) text += '\n';
  return g.lineEndings(text);
}

// The extension reference, cmark-gfm, follows CommonMark 0.29: with the
// extensions, documents keep clear of what changed since (symbols as
// punctuation, "<!-->", lower-case declarations, eight-digit references),
// so that the two references agree on the base syntax and the extensions
// can be compared. The core run covers those.
const SYMBOLS = /[\p{S}]/u;
const EXTENSION_PUNCTUATION = PUNCTUATION.filter((c) => c.length > 1 || c.charCodeAt(0) < 0x80 || !SYMBOLS.test(c));
const EXTENSION_WORDS = WORDS.filter((word) => !SYMBOLS.test(word));
const EXTENSION_ENTITIES = ENTITIES.filter((entity) => entity !== '&#99999999;');

class Generator {
  constructor(random, extensions) {
    this.r = random;
    this.ext = extensions;
    this.punctuation = extensions ? EXTENSION_PUNCTUATION : PUNCTUATION;
    this.words = extensions ? EXTENSION_WORDS : WORDS;
    this.entities = extensions ? EXTENSION_ENTITIES : ENTITIES;
  }

  // ----------------------------------------------------------------- blocks

  // Lines of `count` blocks at nesting `depth`.
  blocks(depth, count) {
    const r = this.r;
    const lines = [];
    for (let i = 0; i < count; ++i) {
      const block = this.block(depth);
      lines.push(...block);
      if (i + 1 < count && r.chance(0.55)) lines.push(r.chance(0.85) ? '' : r.pick([' ', '  ', '\t', '    ']));
    }
    return lines;
  }

  block(depth) {
    const r = this.r;
    const deep = depth >= 3;
    const entries = [
      [30, () => this.paragraph()],
      [deep ? 0 : 12, () => this.list(depth)],
      [deep ? 0 : 9, () => this.blockQuote(depth)],
      [6, () => this.atxHeading()],
      [4, () => this.setextHeading()],
      [4, () => this.thematicBreak()],
      [5, () => this.indentedCode()],
      [6, () => this.fencedCode()],
      [8, () => this.htmlBlock()],
      [8, () => this.linkDefinition()],
    ];
    if (this.ext) {
      entries.push([12, () => this.table()]);
      entries.push([deep ? 0 : 6, () => this.taskList(depth)]);
    }
    return r.weighted(entries);
  }

  paragraph() {
    const r = this.r;
    const count = r.range(1, 3);
    const lines = [];
    for (let i = 0; i < count; ++i) {
      let line = this.inlines(r.range(1, 5));
      if (r.chance(0.15)) line = r.pick([' ', '  ', '   ', '\t', '    ']) + line;
      if (i + 1 < count && r.chance(0.15)) line += r.pick(['  ', '   ', '\\', ' \t']);
      lines.push(line);
    }
    return lines;
  }

  atxHeading() {
    const r = this.r;
    const hashes = '#'.repeat(r.weighted([[10, 1], [10, 2], [5, 3], [3, 6], [2, 7]]));
    const indent = r.pick(['', '', '', ' ', '   ', '    ']);
    const space = r.pick([' ', ' ', '  ', '\t', '']);
    const content = r.chance(0.9) ? this.inlines(r.range(1, 3)) : '';
    const closing = r.weighted([[6, ''], [2, ' #'], [1, ' ###  '], [1, '#'], [1, ' \\#'], [1, ' # x']]);
    return [indent + hashes + space + content + closing];
  }

  setextHeading() {
    const r = this.r;
    const lines = this.paragraph();
    const marker = r.pick(['=', '-']);
    let underline = marker.repeat(r.range(1, 5));
    if (r.chance(0.2)) underline = r.pick([' ', '   ', '    ']) + underline;
    if (r.chance(0.2)) underline += r.pick([' ', '  ', ' x', ' ' + marker]);
    lines.push(underline);
    return lines;
  }

  thematicBreak() {
    const r = this.r;
    const marker = r.pick(['*', '-', '_']);
    const count = r.range(2, 5);
    const gap = r.pick(['', '', ' ', '  ', '\t']);
    let line = Array(count).fill(marker).join(gap);
    if (r.chance(0.2)) line = r.pick([' ', '   ', '    ']) + line;
    if (r.chance(0.1)) line += r.pick([' ', ' x', marker === '*' ? '-' : '*']);
    return [line];
  }

  indentedCode() {
    const r = this.r;
    const lines = [];
    const count = r.range(1, 4);
    for (let i = 0; i < count; ++i) {
      if (i > 0 && r.chance(0.2)) {
        lines.push(r.pick(['', '  ', '      ']));
        continue;
      }
      const indent = r.pick(['    ', '     ', '\t', '  \t', '        ', '   ']);
      lines.push(indent + this.codeText());
    }
    return lines;
  }

  codeText() {
    const r = this.r;
    return r.pick(['a', 'foo()', '<b>', '&amp;', '*x*', '  y', '\tz', '`q`', '"s"', '- k', '> q', '# h']);
  }

  fencedCode() {
    const r = this.r;
    const fence = r.pick(['`', '~']);
    const length = r.range(3, 5);
    const indent = r.pick(['', '', '', ' ', '  ', '   ']);
    let info = '';
    if (!this.ext && r.chance(0.4)) {
      info = r.pick(['js', 'ruby startline=3', ' c++ ', 'a&amp;b', 'x\\`y', 'a`b', '~~~', 'python {linenos=true}']);
    } else if (r.chance(0.1)) {
      info = r.pick([' ', '  ']);
    }
    const lines = [indent + fence.repeat(length) + info];
    const count = r.range(0, 4);
    for (let i = 0; i < count; ++i) {
      lines.push(r.pick(['', ' ', '  ', '    ', '\t']) + this.codeText());
    }
    const close = r.weighted([
      [6, () => fence.repeat(length)],
      [2, () => fence.repeat(length + 1)],
      [1, () => fence.repeat(length - 1)],
      [1, () => (fence === '`' ? '~' : '`').repeat(length)],
      [1, () => fence.repeat(length) + ' x'],
      [1, () => null],
    ]);
    if (close !== null) lines.push(r.pick(['', '', ' ', '   ', '    ']) + close + r.pick(['', '', ' ', '\t']));
    return lines;
  }

  htmlBlock() {
    const r = this.r;
    const indent = r.pick(['', '', '', ' ', '   ']);
    const kind = r.range(1, 7);
    const body = () => (r.chance(0.5) ? this.inlines(r.range(1, 2)) : r.pick(['', 'text', '*x*', '<b>']));
    const lines = [];
    switch (kind) {
      case 1: {
        const tag = r.pick(['script', 'pre', 'style', 'textarea', 'SCRIPT', 'Pre']);
        lines.push(indent + `<${tag}` + r.pick(['>', ' type="x">', '', '>' + body()]));
        for (let i = r.range(0, 2); i > 0; --i) lines.push(body());
        if (r.chance(0.8)) lines.push(body() + `</${r.pick([tag, 'script', 'style'])}>` + r.pick(['', ' after']));
        break;
      }
      case 2:
        lines.push(indent + '<!--' + r.pick(this.ext ? ['', ' c'] : ['', ' c', '-', '>', '->']));
        for (let i = r.range(0, 2); i > 0; --i) lines.push(body());
        if (r.chance(0.8)) lines.push(r.pick(['-->', '--->', '--!>', 'x -->']) + r.pick(['', ' t']));
        break;
      case 3:
        lines.push(indent + '<?' + r.pick(['php', 'xml x', '']));
        if (r.chance(0.5)) lines.push(body());
        if (r.chance(0.8)) lines.push(r.pick(['?>', 'x ?>', '>']));
        break;
      case 4:
        lines.push(indent + r.pick(this.ext ? ['<!DOCTYPE html', '<!X'] : ['<!DOCTYPE html', '<!doctype', '<!X', '<!a b']) + r.pick(['>', '', ' x']));
        if (r.chance(0.5)) lines.push(r.pick(['>', 'y', 'y >']));
        break;
      case 5:
        lines.push(indent + '<![CDATA[' + r.pick(['', 'x', ']]>']));
        if (r.chance(0.5)) lines.push(body());
        if (r.chance(0.8)) lines.push(r.pick([']]>', 'x ]]>']));
        break;
      case 6: {
        const tag = r.pick(BLOCK_TAGS);
        lines.push(indent + r.pick(['<', '<', '</']) + tag + r.pick(['>', ' class="a">', '/>', '', ' x', '\t', '>' + body()]));
        for (let i = r.range(0, 2); i > 0; --i) lines.push(body());
        if (r.chance(0.5)) lines.push(`</${tag}>`);
        break;
      }
      default: {
        const tag = r.pick(INLINE_TAGS);
        lines.push(indent + this.htmlTag(tag) + r.pick(['', '', ' ', ' x', this.htmlTag(tag)]));
        for (let i = r.range(0, 2); i > 0; --i) lines.push(body());
        break;
      }
    }
    return lines;
  }

  htmlTag(tag) {
    const r = this.r;
    if (r.chance(0.25)) return `</${tag}${r.pick(['', ' ', '\n'])}>`;
    const attribute = () =>
      r.pick([' a', ' href="x"', " b='y'", ' c=d', ' d = "e"', ' data-x=1', ' :x', ' _y', ' e="a\nb"', ' f=`', ' g=']);
    let result = `<${tag}`;
    for (let i = r.range(0, 2); i > 0; --i) result += attribute();
    return result + r.pick(['>', '>', '/>', ' />', '\n>', ' >']);
  }

  linkDefinition() {
    const r = this.r;
    const indent = r.pick(['', '', '', ' ', '   ', '    ']);
    const label = r.weighted([[8, () => r.pick(LABELS)], [1, ''], [1, ' '], [1, 'a[b'], [1, 'a\nb']]);
    const separator = r.pick([' ', '', '\n', '  ', '\n   ']);
    const destination = this.destination(true);
    let title = '';
    if (r.chance(0.5)) title = r.pick([' ', '\n', '  ', '\n  ']) + this.title();
    const trailer = r.weighted([[8, ''], [1, ' '], [1, ' x'], [1, '\t']]);
    return (indent + `[${label}]:` + separator + destination + title + trailer).split('\n');
  }

  list(depth) {
    const r = this.r;
    const ordered = r.chance(0.35);
    const bullet = r.pick(['-', '+', '*']);
    const delimiter = r.pick(['.', ')']);
    let number = r.weighted([[6, 1], [2, 0], [2, () => r.range(2, 20)], [1, 123456789], [1, 1234567890]]);
    const items = r.range(1, 4);
    const lines = [];
    for (let i = 0; i < items; ++i) {
      let marker = ordered ? `${number}${delimiter}` : bullet;
      if (r.chance(0.07)) marker = ordered ? `${number}${delimiter === '.' ? ')' : '.'}` : r.pick(['-', '+', '*']);
      if (ordered) number += r.chance(0.8) ? 1 : r.range(0, 3);
      lines.push(...this.listItem(depth, marker));
      if (i + 1 < items && r.chance(0.3)) lines.push(r.chance(0.8) ? '' : '  ');
    }
    return lines;
  }

  taskList(depth) {
    const r = this.r;
    const bullet = r.pick(['-', '*', '+', '1.']);
    const lines = [];
    for (let i = r.range(1, 3); i > 0; --i) {
      const box = r.pick(['[ ]', '[x]', '[X]', '[ ]', '[x]', '[  ]', '[y]', '[\t]', '[]']);
      const after = r.pick([' ', ' ', '', '  ', '\t']);
      const rest = r.weighted([[6, () => this.inlines(r.range(1, 3))], [1, ''], [1, () => this.atxHeading()[0]]]);
      lines.push(...this.listItem(depth, bullet, box + after + rest));
    }
    return lines;
  }

  // The lines of one list item: its marker line and its content lines,
  // indented by the content's column give or take some.
  listItem(depth, marker, firstContent) {
    const r = this.r;
    const indent = r.pick(['', '', '', ' ', '  ', '   ']);
    const spaces = r.weighted([[10, ' '], [2, '  '], [1, '   '], [1, '    '], [1, '     '], [1, '\t'], [1, ' \t']]);
    const content = firstContent !== undefined ? [firstContent] : this.blocks(depth + 1, r.range(1, 2));
    const width = indent.length + marker.length + (spaces === '\t' ? 4 - ((indent.length + marker.length) % 4) : spaces.length);
    const lines = [];
    const startsBlank = firstContent === undefined && r.chance(0.08);
    if (startsBlank) lines.push(indent + marker);
    content.forEach((line, index) => {
      if (index === 0 && !startsBlank) {
        lines.push(indent + marker + (line === '' ? '' : spaces + line));
        return;
      }
      if (line === '') {
        lines.push('');
        return;
      }
      const shift = r.weighted([[14, 0], [2, -1], [1, -2], [1, 1], [1, 2], [1, -99]]);
      const columns = Math.max(0, width + shift);
      const pad = r.chance(0.1) && columns >= 4 ? '\t' + ' '.repeat(columns - 4) : ' '.repeat(columns);
      lines.push(pad + line);
    });
    return lines;
  }

  blockQuote(depth) {
    const r = this.r;
    const content = this.blocks(depth + 1, r.range(1, 2));
    const marker = r.pick(['> ', '> ', '>', '>  ', ' > ', '   > ', '>\t']);
    return content.map((line, index) => {
      if (index > 0 && r.chance(0.12)) return line;  // lazy continuation, or not
      if (line === '' && r.chance(0.3)) return r.chance(0.5) ? '' : '>';
      return (r.chance(0.85) ? marker : r.pick(['>', '> ', ' >'])) + line;
    });
  }

  table() {
    const r = this.r;
    const columns = r.range(1, 4);
    const pipes = r.pick(['both', 'both', 'leading', 'trailing', 'none']);
    const row = (cells) => {
      let line = cells.join(r.pick([' | ', '|', ' |', '| ']));
      if (pipes === 'both' || pipes === 'leading') line = '|' + r.pick([' ', '', '  ']) + line;
      if (pipes === 'both' || pipes === 'trailing') line += r.pick([' ', '', '  ']) + '|';
      return r.pick(['', '', '', ' ', '   ']) + line + r.pick(['', '', ' ', '\\']);
    };
    const cell = () =>
      r.weighted([
        [8, () => this.inlines(r.range(1, 2))],
        [2, ''],
        [2, () => r.pick(['a \\| b', '`a|b`', '`a\\|b`', '\\\\', 'x\\', '\\|', '[a|b](c)', '**a|b**', '<b|c>'])],
      ]);
    const cells = (count) => Array.from({ length: count }, cell);
    const header = cells(columns);
    const delimiter = Array.from({ length: r.chance(0.1) ? columns + r.pick([-1, 1]) : columns }, () =>
      r.pick([':-', '-:', ':-:', '---', '-', ':---:', '--', ' - ', ':']),
    );
    const lines = [];
    if (r.chance(0.2)) lines.push(...this.paragraph());
    lines.push(row(header), row(delimiter));
    for (let i = r.range(0, 3); i > 0; --i) {
      const width = r.chance(0.7) ? columns : Math.max(1, columns + r.pick([-1, 1, 2]));
      lines.push(row(cells(width)));
    }
    if (r.chance(0.3)) lines.push(r.pick(['> q', '- i', 'plain text', '    code', '# h']));
    return lines;
  }

  // ----------------------------------------------------------------- inlines

  // `count` inline pieces joined by spaces or nothing.
  inlines(count, depth = 0) {
    const r = this.r;
    let text = '';
    for (let i = 0; i < count; ++i) {
      if (i > 0) text += r.weighted([[8, ' '], [3, ''], [1, () => r.pick(SPACES)], [1, () => r.pick(this.punctuation)]]);
      text += this.inline(depth);
    }
    return text;
  }

  inline(depth) {
    const r = this.r;
    const nested = depth < 3;
    const entries = [
      [20, () => r.pick(this.words)],
      [6, () => r.pick(this.punctuation) + r.pick(this.words)],
      [nested ? 14 : 2, () => this.emphasis(depth)],
      [5, () => this.codeSpan()],
      [nested ? 9 : 1, () => this.link(depth)],
      [nested ? 3 : 0, () => '!' + this.link(depth)],
      [4, () => this.autolink()],
      [5, () => this.htmlTag(r.pick(INLINE_TAGS))],
      [2, () => r.pick(this.ext ? ['<!-- c -->', '<!---->', '<?p x ?>', '<!X y>', '<![CDATA[ ] ]]>'] : ['<!-- c -->', '<!---->', '<!-->', '<!--->', '<?p x ?>', '<!X y>', '<![CDATA[ ] ]]>', '<!-- a -- b -->'])],
      [4, () => r.pick(this.entities)],
      [4, () => this.escape()],
      [2, () => r.pick(['\n', '  \n', '\\\n', ' \n '])],
      [1, () => r.pick(['[', ']', '![', '(', ')', '<', '>', '`', '*', '_', '\\'])],
    ];
    if (this.ext) {
      entries.push([6, () => this.strikethrough(depth)]);
      entries.push([7, () => this.bareAutolink()]);
    }
    return r.weighted(entries);
  }

  emphasis(depth) {
    const r = this.r;
    const character = r.pick(['*', '_']);
    const open = character.repeat(r.weighted([[6, 1], [5, 2], [2, 3], [1, 4]]));
    const close = r.chance(0.75) ? open : character.repeat(r.range(1, 4));
    const inner = this.inlines(r.range(1, 3), depth + 1);
    const before = r.weighted([[6, ''], [1, ' '], [2, () => r.pick(this.punctuation)], [1, () => r.pick(SPACES)]]);
    const after = r.weighted([[6, ''], [1, ' '], [2, () => r.pick(this.punctuation)], [1, () => r.pick(this.words)]]);
    return open + before + inner + after + close;
  }

  strikethrough(depth) {
    const r = this.r;
    const open = '~'.repeat(r.weighted([[4, 2], [3, 1], [1, 3]]));
    const close = r.chance(0.8) ? open : '~'.repeat(r.range(1, 3));
    const pad = r.weighted([[6, ''], [1, ' '], [1, () => r.pick(this.punctuation)]]);
    return open + pad + this.inlines(r.range(1, 2), depth + 1) + pad + close;
  }

  codeSpan() {
    const r = this.r;
    const ticks = '`'.repeat(r.weighted([[6, 1], [3, 2], [1, 3]]));
    const content = r.pick(['a', ' a ', '  ', ' ', 'a`b', '``', ' `` ', 'foo\nbar', '<b>', '*x*', '\\', 'a  b', ' \n', '\u00a0a\u00a0']);
    const close = r.chance(0.85) ? ticks : '`'.repeat(r.range(1, 3));
    return ticks + content + close;
  }

  link(depth) {
    const r = this.r;
    const text = r.weighted([
      [8, () => this.inlines(r.range(1, 2), depth + 1)],
      [1, ''],
      [1, () => '[' + r.pick(this.words) + ']'],
      [1, () => r.pick(['a]b', 'a\\]', '[a', 'b]]', '`]`', '<a]>'])],
    ]);
    return r.weighted([
      [5, () => `[${text}](${this.inlineDestination()})`],
      [2, () => `[${text}][${r.pick(LABELS)}]`],
      [1, () => `[${text}][]`],
      [2, () => `[${r.pick(LABELS)}]` + r.pick(['', '[]', ' []', '(x)'])],
      [1, () => `[${text}]` + r.pick(['', '(', '[', ' (a)', '\n(a)'])],
    ]);
  }

  inlineDestination() {
    const r = this.r;
    const space = () => r.pick(['', ' ', '  ', '\n', ' \n ', '\t']);
    let inside = space() + this.destination(false);
    if (r.chance(0.4)) inside += r.pick([' ', '\n', '  ', '']) + this.title();
    return inside + space();
  }

  destination(definition) {
    const r = this.r;
    return r.weighted([
      [6, () => r.pick(['/url', 'http://a.b/c?d=e&f=g', 'x.md', '#frag', 'foo', 'ö', '%20', 'a%C3%B6', 'mailto:a@b'])],
      [2, () => '<' + r.pick(['', 'a b', '/url', 'a>b', 'a\\>b', 'x\ny', '<a', 'x)']) + '>'],
      [2, () => r.pick(['a(b)c', '(a)', 'a(b', 'a)b', '((a))', 'a\\(b', '\\)', 'a\\ b', '<a'])],
      [1, () => r.pick(['&amp;', '&quot;x', '&#x41;', 'a\\*b', '\\', 'a"b', "a'b", '\u00e9'])],
      [definition ? 1 : 0, ''],
      [1, () => r.pick(['javascript:x', 'ftp://f', 'a b', '*x*', '`c`'])],
    ]);
  }

  title() {
    const r = this.r;
    const body = r.pick(['t', 'title', 'a "b"', "a 'b'", 'a \\" b', 'x\ny', '&amp;', '*e*', '(p)', 'a\\)', '', ' ', 'a\n\nb']);
    return r.weighted([
      [3, () => `"${body}"`],
      [2, () => `'${body}'`],
      [2, () => `(${body})`],
      [1, () => r.pick(['"t', "'t", '(t', '"t"x', 't"'])],
    ]);
  }

  autolink() {
    const r = this.r;
    return (
      '<' +
      r.pick([
        'http://a.b', 'https://x.y/z?q=1', 'mailto:a@b.c', 'a@b.c', 'foo.bar@ex-ample.com', 'irc://x',
        'MAILTO:X@Y', 'a+b:c', 'http://a b', 'http://a<b', 'x@y', 'a@b_c.d', 'made-up-scheme://q', 'ab:',
        'a:b', 'http://ö', 'http://\\', 'a@b.c.', 'a.b-c_d@a.b', 'http://a.b/&amp;', 'localhost:5001/foo',
      ]) +
      '>'
    );
  }

  escape() {
    const r = this.r;
    const escaped = ['*', '_', '`', '[', ']', '(', ')', '#', '!', '\\', '<', '&', 'a', ' ', '|', '~', '"', '.', '-', '+', '$'];
    return '\\' + r.pick(this.ext ? escaped : [...escaped, '→']);
  }

  bareAutolink() {
    const r = this.r;
    const address = r.pick([
      'www.example.com', 'www.commonmark.org/help', 'http://example.com', 'https://a.b.c/d', 'ftp://f.g/h',
      'www.a_b.c', 'www.a.b_c', 'www.a_b.c_d.e', 'http://localhost', 'http://localhost:8080/x', 'https://127.0.0.1',
      'www.x', 'http://a', 'foo@bar.baz', 'a.b-c_d@a.b', 'a@b.c_', 'a@b-.c', 'x+y@z.co', 'a@b', 'www.',
      'https://www.a.com/search?q=(business))+ok', 'www.google.com/search?q=Markup+(business)', 'HTTP://X.Y',
      'https://en.wikipedia.org/wiki/Foo_(bar)', 'www.a.com/a&amp;', 'www.a.com/a&b;', 'www.a.com/&hl;', 'mailto:a@b.c',
      'http://ö.de', 'www.日本.jp', 'http://a.b/<c', 'https://a.b/"c"', 'www.a.b/~x', 'www.a.b/*x*',
    ]);
    const trailer = r.weighted([
      [5, ''],
      [3, () => r.pick(['.', ',', ':', ';', '!', '?', '"', "'", ')', '*', '_', '~', '))', '.)', ').', '?!', '..'])],
      [1, () => r.pick(['/', '/(a)', '(', '&', '&amp;', '-', '<', '>', ']'])],
    ]);
    const before = r.weighted([[6, ''], [1, () => r.pick(['(', '*', '_', '~', '"', '[', '<', 'x', '.'])]]);
    return before + address + trailer;
  }

  // ----------------------------------------------------------------- line endings

  lineEndings(text) {
    const r = this.r;
    const roll = r.int(20);
    if (roll === 0) return text.replace(/\n/g, '\r\n');
    if (roll === 1) return text.replace(/\n/g, '\r');
    if (roll === 2) return text.replace(/\n/g, () => r.pick(['\n', '\r\n', '\r']));
    return text;
  }
}
