#pragma once
// The priorities at which the core registers its parsers, transformers and
// render functions. Lower priorities are tried (or win) first; extensions
// place themselves relative to these, e.g. "just before the paragraph
// parser" is kParagraph - 1.

namespace tolva::markdown::priority {

// Block parsers.
inline constexpr int kSetextHeading = 100;  // "=" and "-" underlines of a paragraph
inline constexpr int kThematicBreak = 200;
inline constexpr int kList = 300;
inline constexpr int kListItem = 400;
inline constexpr int kIndentedCode = 500;
inline constexpr int kAtxHeading = 600;
inline constexpr int kFencedCode = 700;
inline constexpr int kBlockQuote = 800;
inline constexpr int kHtmlBlock = 900;
inline constexpr int kParagraph = 1000;  // takes every line no other parser took

// Inline parsers.
inline constexpr int kCodeSpan = 100;
inline constexpr int kLink = 200;  // "[", "![" and "]"
inline constexpr int kAngleAutolink = 300;
inline constexpr int kRawHtml = 400;
inline constexpr int kEmphasis = 500;

// Paragraph transformers.
inline constexpr int kLinkReferenceDefinitions = 100;

// Tree transformers of the bundled extensions, in the order they run, each
// placed after the one whose result it needs.
// Fenced blocks of math become math blocks before anything looks at the tree.
inline constexpr int kMathFences = 50;
// Code spans in table cells are finished before any text is looked at.
inline constexpr int kCellCodeSpans = kMathFences + 50;
// Addresses become links in text that is final, code spans left alone.
inline constexpr int kEmailAutolinks = kCellCodeSpans + 100;
// The note list is gathered last, from notes whose text is complete.
inline constexpr int kFootnoteList = kEmailAutolinks + 100;

// Render functions and plain-text functions: for each kind the lowest
// priority wins, so an extension's function below this replaces the core's.
inline constexpr int kCoreRender = 1000;
// Where the bundled extensions register theirs: before the core's, so a
// kind both define (fenced code with highlighting) is the extension's.
inline constexpr int kExtensionRender = kCoreRender - 500;

}  // namespace tolva::markdown::priority
