// Classes of differences that remain after the mends of reference-fixes.mjs
// and are not the viewer's faults, each decided with the CommonMark 0.31.2
// or GFM text. `matches(input, result)` recognises a minimal input of the
// class (the run shrinks every differing input before it asks).
export const knownDifferences = [
  {
    id: 'html-kind-7-excluded-names',
    mode: 'core',
    why:
      'Both references start an HTML block of kind 7 with a complete open tag named pre, script, style ' +
      'or textarea that is no kind 1 start ("<pre/>"); CommonMark 4.6 starts kind 7 with "a complete open ' +
      'tag (with any tag name other than pre, script, style, or textarea) or a complete closing tag", so ' +
      'such a line is a paragraph.',
    matches: (input, result) =>
      /(^|\n)[ \t>]*<(pre|script|style|textarea)\/>/i.test(input) && result.ours.includes('<p>'),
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
];
