// Classes of differences that remain after the mends of reference-fixes.mjs
// and are not the viewer's faults, each decided with the CommonMark 0.31.2
// or GFM text. `matches(input, result, helpers)` recognises a minimal input
// of the class (the run shrinks every differing input before it asks);
// `helpers.cmarkGfm(text, extensions)` renders with some extensions only.
export const knownDifferences = [
  {
    id: 'html-kind-7-excluded-names',
    modes: ['core', 'extension'],
    why:
      'Both references start an HTML block of kind 7 with a complete open tag named pre, script, style ' +
      'or textarea that is no kind 1 start ("<pre/>"); CommonMark 4.6 starts kind 7 with "a complete open ' +
      'tag (with any tag name other than pre, script, style, or textarea) or a complete closing tag", so ' +
      'such a line is a paragraph (in a tight list item, its text stands in the <li> alone).',
    matches: (input, result) =>
      /(^|\n)(?:[ \t>]|[-+*](?=[ \t])|\d{1,9}[.)](?=[ \t]))*<(pre|script|style|textarea)\/>/i.test(input) &&
      /<(p|li)><(pre|script|style|textarea)\//i.test(result.ours),
  },
  {
    id: 'percent-sign-in-url',
    mode: 'core',
    why:
      'commonmark.js writes a "%" that does not start a percent-encoded byte as "%25"; the viewer leaves ' +
      'it, as cmark-gfm does. CommonMark 6.3 takes the URL from the destination as written and shows no ' +
      'such case.',
    matches: (input, result) => /%(?![0-9A-Fa-f]{2})/.test(input) && result.reference.includes('%25'),
  },
  {
    id: 'tildes-disturb-emphasis',
    mode: 'extension',
    why:
      'With its strikethrough extension, cmark-gfm pairs emphasis differently next to tildes ("_~ a_", ' +
      '"a~_a_"); without the extension it writes what the viewer writes. CommonMark 6.2 decides emphasis by ' +
      'the delimiter runs alone, "~" being one more punctuation character. Where its emphasis then takes ' +
      'a tilde in, a strikethrough is lost: in "**~*~" the "*" between the tildes both opens and closes, ' +
      'so it cannot close "**" (6.2, rule 9: 2 + 1 is a multiple of 3), and "~*~" is struck through (GFM 6.5).',
    matches: (input, result, { cmarkGfm }) => {
      if (result.reference.includes('<del>')) return false;
      const withoutStrikethrough = cmarkGfm(input, ['table', 'autolink', 'tasklist']);
      if (!result.ours.includes('<del>')) return withoutStrikethrough === result.ours;
      // The reference's emphasis must differ from the one without tildes,
      // and ours be that one but for the strikethrough.
      return (
        result.reference !== withoutStrikethrough &&
        ['~', '~~'].some((run) => result.ours.replace(/<\/?del>/g, run) === withoutStrikethrough)
      );
    },
  },
  {
    id: 'task-marker-after-other-markers',
    mode: 'extension',
    why:
      'cmark-gfm finds a task marker only right after a list marker that begins its line, so an item in ' +
      'a block quote ("> - [x] a"), in a list item on the same line ("- - [x] a") or whose text begins on ' +
      'the next line gets none; GFM 5.3 makes any list item whose first block is a paragraph beginning ' +
      'with the marker a task item.',
    matches: (input, result) =>
      result.ours.includes('<input') &&
      !result.reference.includes('<input') &&
      !/^[ \t]{0,3}(?:[-+*]|\d{1,9}[.)])[ \t]+\[[ xX\t]\][ \t]/m.test(input),
  },
  {
    id: 'task-marker-tab-inside',
    mode: 'extension',
    why:
      'cmark-gfm takes only a space between the brackets of an unchecked task marker; GFM 5.3 takes "a ' +
      'whitespace character", and a tab is one.',
    matches: (input, result) =>
      /\[\t\]/.test(input) && result.ours.includes('<input') && !result.reference.includes('<input'),
  },
  {
    id: 'task-marker-white-space-after',
    mode: 'extension',
    why:
      'cmark-gfm reads the raw line after a task marker: a line ending there is no white space to it, and ' +
      'a space that ends the line is; GFM 5.3 asks for white space between the marker and the content of ' +
      "the item's paragraph, whose final spaces are not part of it (4.8), and a line ending is white space.",
    matches: (input, result) =>
      /\[[ xX\t]\](?:[ \t]*(?:\n|$))/.test(input) &&
      result.ours.includes('<input') !== result.reference.includes('<input'),
  },
  {
    id: 'task-checked-by-later-text',
    mode: 'extension',
    why:
      'cmark-gfm checks a task item when "[x]" or "[X]" appears anywhere on its first line, so "- [ ] a ' +
      '[x]" is checked; GFM 5.3 checks it by its own marker.',
    matches: (input, result) =>
      result.reference.includes('<input checked=""') &&
      result.ours.includes('<input disabled=""') &&
      /^[^\n]*\[ \][^\n]*\[[xX]\]/m.test(input),
  },
  {
    id: 'definitions-before-a-table',
    mode: 'extension',
    why:
      'cmark-gfm leaves link reference definitions as text when they open the paragraph whose last line ' +
      'becomes a table header ("[a]: b" then "c|d" and "-|-"); CommonMark 4.7 makes them definitions, ' +
      'which write nothing, and GFM 4.10 changes nothing about them.',
    matches: (input, result) =>
      /<table>/.test(result.reference) &&
      /^[ \t]{0,3}\[[^\]]+\]:/m.test(input) &&
      result.reference.replace(/<p>[^]*?<\/p>\n/, '') === result.ours,
  },
  {
    id: 'lazy-header-line-keeps-its-indentation',
    mode: 'extension',
    why:
      'cmark-gfm keeps the leading white space of a lazy continuation line, so such a line " |" before a ' +
      'delimiter row holds one empty cell and starts a table; a paragraph\'s lines lose their leading ' +
      'white space (CommonMark 4.8), and "|" holds no cell (GFM 4.10: the header row must match the ' +
      'delimiter row in the number of cells).',
    matches: (input, result) =>
      /^[ \t]+\|[ \t]*$/m.test(input) && result.reference.includes('<table>') && !result.ours.includes('<table>'),
  },
  {
    id: 'symbols-flank-strikethrough',
    mode: 'extension',
    why:
      'cmark-gfm follows CommonMark 0.29, where symbols such as "§" or "→" were not punctuation; since ' +
      '0.31 (2.1) they are, which changes whether a tilde run next to one can open or close (GFM 6.5 takes ' +
      "emphasis's flanking rules).",
    matches: (input, result) =>
      /~[^\x00-\x7f]|[^\x00-\x7f]~/u.test(input) &&
      [...input.matchAll(/[^\x00-\x7f]/gu)].some(([c]) => /\p{S}/u.test(c)) &&
      (result.ours.includes('<del>') || result.reference.includes('<del>')),
  },
  {
    id: 'address-after-autolink-in-link-text',
    mode: 'extension',
    why:
      'cmark-gfm stops treating text as link text once an autolink inside it ends, and links an e-mail ' +
      'address after it ("[<a:b>x@y.z]()"), putting a link in a link; CommonMark 6.3 allows no link in ' +
      "a link's text, and GFM 6.9 adds none.",
    matches: (input, result) => /<a [^>]*>[^]*<a [^>]*>[^<]*<\/a>[^<]*<a href="mailto:/.test(result.reference),
  },
  {
    id: 'backtick-strings-after-an-unmatched-one',
    mode: 'extension',
    why:
      'After a backtick string that finds no closer, cmark-gfm may leave later strings unmatched that do ' +
      'have one: in "``\'` ` `a`" it writes "`a`" as text (commonmark.js and the viewer make it a code ' +
      'span). CommonMark 6.1: a code span begins with a backtick string and ends with a backtick string of ' +
      'equal length.',
    matches: (input, result) => {
      const spans = (html) => html.match(/<code>/g)?.length ?? 0;
      const ticks = (html) => html.replace(/<code>([^<]*)<\/code>/g, '`$1`');
      return (
        /``/.test(input) &&
        spans(result.ours) > spans(result.reference) &&
        ticks(result.ours) === ticks(result.reference)
      );
    },
  },
  {
    id: 'lazy-line-keeps-its-indentation',
    mode: 'extension',
    why:
      "cmark-gfm keeps the leading white space of a lazy continuation line in a paragraph's text, where a " +
      'code span running into it shows it; CommonMark 4.8 removes the initial spaces of the lines.',
    matches: (input, result) =>
      /\n[ \t]+\S/.test(input) &&
      result.ours.replace(/<code>[^<]*<\/code>/g, (c) => c.replace(/ +/g, ' ')) ===
        result.reference.replace(/<code>[^<]*<\/code>/g, (c) => c.replace(/ +/g, ' ')),
  },
  {
    id: 'table-without-body-loosens-list',
    mode: 'extension',
    why:
      'cmark-gfm makes a list loose when an item ends with a table that has no body rows, with no blank ' +
      'line anywhere; CommonMark 5.3 makes a list loose only for blank lines between its items or their blocks.',
    matches: (input, result) => {
      const tight = (html) =>
        html.replace(/<li>\n<p>/g, '<li>').replace(/<\/p>\n<\/li>/g, '</li>').replace(/<\/?p>/g, '');
      return (
        !/\n[ \t]*\n/.test(input.trim()) &&
        /<\/thead>\n<\/table>\n/.test(result.reference) &&
        tight(result.reference) === tight(result.ours)
      );
    },
  },
  {
    id: 'pipes-unescaped-before-a-table',
    mode: 'extension',
    why:
      'cmark-gfm takes "\\|" for "|" also in the lines of the paragraph before a table header, which are ' +
      'no table cells ("`\\|`" then "a" and "|-" shows "|" in code); GFM 4.10 unescapes pipes in cells ' +
      'only, and a code span keeps its backslashes (CommonMark 6.1), as does the URL of a bare address ' +
      '("www.\\|" links to "www.%5C%7C").',
    matches: (input, result) =>
      input.includes('\\|') &&
      result.reference.includes('<table>') &&
      result.ours.replace(/\\\|/g, '|').replace(/%5C%7C/g, '%7C') === result.reference,
  },
  {
    id: 'task-box-before-paragraph',
    mode: 'extension',
    why:
      'In a loose list cmark-gfm writes the check box before the item\'s first paragraph; the viewer\'s ' +
      'configuration replaces the marker text in that paragraph, so the box stands inside it (GFM 5.3 ' +
      'shows no loose task list).',
    matches: (input, result) =>
      result.reference.replace(/<li>(<input [^>]*>) \n<p>/g, '<li>\n<p>$1 ') === result.ours,
  },
];
