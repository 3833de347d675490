// Where commonmark.js 0.31.2 and the viewer part, and the CommonMark 0.31.2
// text decides for the viewer (kind 'fault'), or leaves the form open and the
// viewer writes what cmark-gfm writes (kind 'form'), the run mends the
// commonmark.js instance it compares with, so that the class is not reported
// again. Each mend is narrow: the reference still passes its own suite
// unchanged (tests/conformance/differential.test.mjs checks), and the run
// counts the inputs each mend changes.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const commonmark = require('commonmark');
// The entity decoder and URL encoder commonmark.js itself uses.
const commonmarkRequire = createRequire(require.resolve('commonmark'));
const { decodeHTMLStrict } = commonmarkRequire('entities');
const encodeUrl = commonmarkRequire('mdurl/encode');

// Wraps `object[name]` with `wrapper(original, ...args)`, as an own property
// of that instance (commonmark.js keeps its parsing functions on the
// instance, its rendering functions on the prototype).
function wrap(object, name, wrapper) {
  const original = object[name];
  object[name] = function wrapped(...args) {
    return wrapper.call(this, original, ...args);
  };
}

export const referenceFixes = [
  {
    id: 'tabs-in-link-whitespace',
    kind: 'fault',
    why:
      'commonmark.js skips only spaces between the parts of an inline link and of a link reference ' +
      'definition, and after a definition; CommonMark 6.3 and 4.7 allow "spaces, tabs, and up to one ' +
      'line ending" there, so "[a](\\t)" is a link and "[a]: x\\t" a definition.',
    apply(parser) {
      const inline = parser.inlineParser;
      inline.spnl = function spnl() {
        this.match(/^[ \t]*(?:\n[ \t]*)?/);
        return true;
      };
      // The end-of-line test of a definition is a regular expression local
      // to the module: swap it while a definition is parsed.
      const spacesToEnd = /^ *(?:\n|$)/.source;
      wrap(inline, 'parseReference', function (parseReference, s, refmap) {
        const match = this.match;
        this.match = (re) => match.call(this, re.source === spacesToEnd ? /^[ \t]*(?:\n|$)/ : re);
        try {
          return parseReference.call(this, s, refmap);
        } finally {
          this.match = match;
        }
      });
    },
  },
  {
    id: 'trim-unicode-space',
    kind: 'fault',
    why:
      'commonmark.js trims with String.trim(), which also removes no-break and other Unicode spaces, ' +
      "where CommonMark removes only spaces, tabs and line endings: from a paragraph's or heading's raw " +
      'content (4.8, 4.2), an info string (4.5) and a link label being normalised (6.3). A paragraph ' +
      'of U+00A0 keeps it.',
    apply(parser) {
      // All four uses of trim() in the parser want this trim: swap it in
      // while a document is parsed (parsing is synchronous).
      const spacesTrim = function trim() {
        return String(this).replace(/^[ \t\r\n]+|[ \t\r\n]+$/g, '');
      };
      wrap(parser, 'parse', function (parse, input) {
        const trim = String.prototype.trim;
        String.prototype.trim = spacesTrim;
        try {
          return parse.call(this, input);
        } finally {
          String.prototype.trim = trim;
        }
      });
    },
  },
  {
    id: 'tab-before-soft-break',
    kind: 'fault',
    why:
      'commonmark.js keeps tabs that end a line before a soft line break; CommonMark 4.8 removes the ' +
      "final spaces or tabs of a paragraph's lines (cmark-gfm does so too).",
    apply(parser) {
      parser.inlineParser.parseNewline = function parseNewline(block) {
        this.pos += 1;
        const last = block._lastChild;
        if (last && last.type === 'text' && /[ \t]$/.test(last._literal)) {
          const hard = / {2}$/.test(last._literal);
          last._literal = last._literal.replace(/[ \t]+$/, '');
          block.appendChild(new commonmark.Node(hard ? 'linebreak' : 'softbreak'));
        } else {
          block.appendChild(new commonmark.Node('softbreak'));
        }
        this.match(/^ */);
        return true;
      };
    },
  },
  {
    id: 'astral-punctuation-around-delimiters',
    kind: 'fault',
    why:
      'commonmark.js reads the characters around a delimiter run as UTF-16 units, so a symbol or ' +
      'punctuation mark outside the Basic Multilingual Plane (an emoji, say) counts as neither; CommonMark ' +
      '2.1 makes every character of the Unicode P and S categories punctuation, which decides flanking (6.2).',
    apply(parser) {
      // BMP characters of the same class stand in for the pairs around the
      // run while it is scanned (the same length, so offsets hold).
      const stand = (pair) => (/[\p{P}\p{S}]/u.test(pair) ? '!' : 'a');
      wrap(parser.inlineParser, 'scanDelims', function (scanDelims, cc) {
        const at = this.pos;
        let end = at;
        if (cc === 0x27 || cc === 0x22) ++end;
        else while (this.subject.charCodeAt(end) === cc) ++end;
        const before = at >= 2 ? String.fromCodePoint(this.subject.codePointAt(at - 2)) : '';
        const after = end < this.subject.length ? String.fromCodePoint(this.subject.codePointAt(end)) : '';
        if (before.length !== 2 && after.length !== 2) return scanDelims.call(this, cc);
        const saved = this.subject;
        let subject = saved;
        if (before.length === 2) subject = subject.slice(0, at - 2) + 'a' + stand(before) + subject.slice(at);
        if (after.length === 2) subject = subject.slice(0, end) + stand(after) + 'a' + subject.slice(end + 2);
        this.subject = subject;
        try {
          return scanDelims.call(this, cc);
        } finally {
          this.subject = saved;
        }
      });
    },
  },
  {
    id: 'final-carriage-return',
    kind: 'fault',
    why:
      'commonmark.js ignores only a final line feed, so a document ending in a lone carriage return gets ' +
      'an extra empty line (an open HTML or code block then ends with a blank line); CommonMark 2.1 makes ' +
      'a carriage return not followed by a line feed a line ending like a line feed.',
    apply(parser) {
      // The parser joins lines with line feeds whatever ended them, so
      // line feeds throughout are the same document to it.
      wrap(parser, 'parse', function (parse, input) {
        return parse.call(this, input.replace(/\r\n?/g, '\n'));
      });
    },
  },
  {
    id: 'unicode-space-in-html',
    kind: 'fault',
    why:
      'commonmark.js reads any Unicode white space (U+00A0, say) as white space in HTML: after the tag ' +
      'name of a block start and the tag that starts an HTML block of kind 7, and between the parts of ' +
      'a tag; CommonMark 4.6 and 6.6 allow only spaces, tabs and line endings there ("<a>\u00a0" on a ' +
      'line of its own is a paragraph).',
    apply(parser) {
      // A control character stands in for such white space while HTML is
      // recognised: no more white space than it, and equally unfit for tag
      // names and attribute names and equally fit for attribute values.
      const mask = (text) => text.replace(/[^\S \t\r\n]/gu, '\u0001');
      parser.blockStarts = parser.blockStarts.map((start) => {
        if (!String(start).includes('_htmlBlockType')) return start;
        return function htmlBlockStart(p, container) {
          const line = p.currentLine;
          p.currentLine = mask(line);
          try {
            return start(p, container);
          } finally {
            p.currentLine = line;
          }
        };
      });
      wrap(parser.inlineParser, 'parseHtmlTag', function (parseHtmlTag, block) {
        const saved = this.subject;
        const start = this.pos;
        this.subject = mask(saved);
        try {
          const found = parseHtmlTag.call(this, block);
          if (found) block._lastChild._literal = saved.slice(start, this.pos);
          return found;
        } finally {
          this.subject = saved;
        }
      });
    },
  },
  {
    id: 'empty-paragraph-after-definitions',
    kind: 'fault',
    why:
      'commonmark.js keeps the paragraph whose definitions it took while testing for a setext underline ' +
      '("[a]: b" then "---") and writes it as "<p></p>"; a paragraph is one or more non-blank lines ' +
      '(CommonMark 4.8) and link reference definitions are no paragraph text (4.7), so nothing is written.',
    apply(parser) {
      wrap(parser, 'parse', function (parse, input) {
        const document = parse.call(this, input);
        const empty = [];
        const walker = document.walker();
        for (let event; (event = walker.next()); ) {
          if (event.entering && event.node.type === 'paragraph' && !event.node.firstChild) empty.push(event.node);
        }
        for (const node of empty) node.unlink();
        return document;
      });
    },
  },
  {
    id: 'entities-in-autolinks',
    kind: 'fault',
    why:
      'commonmark.js takes the URI of an autolink as written, character references too ("<ab:&ap;>" links ' +
      'to "ab:&amp;ap;"); CommonMark 2.5 recognises entity and numeric character references "in any ' +
      'context besides code spans or code blocks, including URLs", and 6.5 excepts only backslash escapes ' +
      'in autolinks, so it links to "ab:\u2248" (as cmark and cmark-gfm do).',
    apply(parser) {
      const reference = /&(?:#x[a-f0-9]{1,6}|#[0-9]{1,7}|[a-z][a-z0-9]{1,31});/gi;
      wrap(parser.inlineParser, 'parseAutolink', function (parseAutolink, block) {
        const found = parseAutolink.call(this, block);
        const link = block._lastChild;
        if (found && !link._destination.startsWith('mailto:') && link._firstChild._literal.includes('&')) {
          const uri = link._firstChild._literal.replace(reference, (entity) => decodeHTMLStrict(entity));
          link._firstChild._literal = uri;
          link._destination = encodeUrl(uri);
        }
        return found;
      });
    },
  },
  {
    id: 'definitions-in-document-order',
    kind: 'fault',
    why:
      'commonmark.js takes the link reference definitions that open a paragraph at once when a setext ' +
      'underline follows the paragraph, and all others when the document ends, so a definition before an ' +
      'underline ("[a]:*" then "=") wins over an earlier one of the same label ("[a]:x"); CommonMark 4.7: ' +
      '"If there are several matching definitions, the first one takes precedence".',
    apply(parser) {
      // Definitions met before an underline are put back, in their place,
      // for the walk at the end of the document, which takes them in order.
      let taken = [];
      let ending = false;
      wrap(parser, 'parse', function (parse, input) {
        taken = [];
        return parse.call(this, input);
      });
      wrap(parser.inlineParser, 'parseReference', function (parseReference, text, refmap) {
        if (ending) return parseReference.call(this, text, refmap);
        const length = parseReference.call(this, text, {});
        const paragraph = parser.tip;
        if (length) taken.push({ paragraph, before: paragraph._prev, parent: paragraph._parent, text: text.slice(0, length) });
        return length;
      });
      const documentBlock = parser.blocks.document;
      parser.blocks = {
        ...parser.blocks,
        document: {
          ...documentBlock,
          finalize(p, block) {
            for (const { paragraph, before, parent, text } of taken) {
              // The paragraph, or the heading that took its place.
              const place = paragraph._parent ? paragraph : before ? before._next : parent._firstChild;
              const holder = new commonmark.Node('paragraph', [[0, 0], [0, 0]]);
              holder._string_content = text;
              place.insertBefore(holder);
            }
            ending = true;
            try {
              return documentBlock.finalize(p, block);
            } finally {
              ending = false;
            }
          },
        },
      };
    },
  },
  {
    id: 'raw-html-in-alt-text',
    kind: 'fault',
    why:
      'commonmark.js writes raw HTML inside an image description into the alt attribute unescaped (a ' +
      'double quote in it ends the attribute); CommonMark 6.4 renders only the plain string content ' +
      'there, which, being attribute text, is escaped like all other text.',
    applyRenderer(renderer) {
      renderer.html_inline = function htmlInline(node) {
        if (this.disableTags > 0) this.out(node.literal);
        else this.lit(node.literal);
      };
    },
  },
  {
    id: 'line-breaks-in-alt-text',
    kind: 'form',
    why:
      'commonmark.js writes line breaks inside an image description into the alt text as line feeds (a ' +
      'hard one right after a soft one as nothing); the viewer writes a space for each, as cmark-gfm does. ' +
      'CommonMark 6.4 asks only for the plain string content and shows no such case.',
    applyRenderer(renderer) {
      for (const name of ['softbreak', 'linebreak']) {
        wrap(renderer, name, function (original, ...args) {
          if (this.disableTags > 0) this.lit(' ');
          else original.apply(this, args);
        });
      }
    },
  },
  {
    id: 'apostrophe-in-url',
    kind: 'form',
    why:
      'commonmark.js writes an apostrophe in a link or image destination as it is; the viewer writes ' +
      '"&#x27;", as cmark-gfm does. Both are the same attribute value, and CommonMark shows no such case.',
    applyRenderer(renderer) {
      const url = (self, destination) => self.esc(destination).replace(/'/g, '&#x27;');
      wrap(renderer, 'link', function (link, node, entering) {
        if (!entering) return link.call(this, node, entering);
        const attrs = this.attrs(node);
        attrs.push(['href', url(this, node.destination)]);
        if (node.title) attrs.push(['title', this.esc(node.title)]);
        this.tag('a', attrs);
        return undefined;
      });
      wrap(renderer, 'image', function (image, node, entering) {
        if (!entering || this.disableTags > 0) return image.call(this, node, entering);
        this.lit(`<img src="${url(this, node.destination)}" alt="`);
        this.disableTags += 1;
        return undefined;
      });
    },
  },
  {
    id: 'info-word-unicode-space',
    kind: 'form',
    why:
      'commonmark.js takes the language from the info string up to the first Unicode white space (a ' +
      'no-break space too); the viewer takes it up to the first space, as its configuration says (and ' +
      'cmark-gfm up to ASCII white space); CommonMark 4.5 speaks only of the "first word".',
    applyRenderer(renderer) {
      renderer.code_block = function codeBlock(node) {
        const attrs = this.attrs(node);
        const word = node.info ? node.info.split(/[ \t\n]+/)[0] : '';
        if (word.length > 0) {
          const cls = this.esc(word);
          attrs.push(['class', /^language-/.test(cls) ? cls : `language-${cls}`]);
        }
        this.cr();
        this.tag('pre');
        this.tag('code', attrs);
        this.out(node.literal);
        this.tag('/code');
        this.tag('/pre');
        this.cr();
      };
    },
  },
];

// A commonmark.js rendering function with the given mends applied.
export function commonmarkJs(fixes = referenceFixes) {
  const parser = new commonmark.Parser();
  const renderer = new commonmark.HtmlRenderer();
  for (const fix of fixes) {
    fix.apply?.(parser);
    fix.applyRenderer?.(renderer);
  }
  return (text) => renderer.render(parser.parse(text));
}
