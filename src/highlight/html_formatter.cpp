/*
 * Lays out a code block as highlighted HTML, either from a finished token list or straight from a
 * lexer. Both ways go through one template that picks the layout and hands a CodeHtmlWriter to a
 * callback, which feeds it the tokens. With a lexer, the output is written before it is known
 * whether the tokens cover the source, so a failed run is cut off again.
 */
#include "highlight/html_formatter.h"

#include <algorithm>
#include <string>

#include "highlight/code_html_writer.h"
#include "highlight/line_numbers.h"
#include "text/byte_search.h"
#include "text/html_escape.h"

namespace tolva::highlight {
namespace {

// Counts newlines across the tokens, plus one for a last line without its own: "a\nb" gives 2,
// "a\n" gives 1. Starting `last` as a newline makes an empty list count 0.
std::size_t countLines(std::span<const Token> tokens) {
  std::size_t lines = 0;
  char last = '\n';
  for (const Token& token : tokens) {
    lines += text::countOf<'\n'>(token.text);
    if (!token.text.empty()) last = token.text.back();
  }
  return last == '\n' ? lines : lines + 1;
}

// The lines of a source, the last one counted even without its newline.
std::size_t countLines(std::string_view source) {
  const std::size_t lines = text::countOf<'\n'>(source);
  return source.empty() || source.back() == '\n' ? lines : lines + 1;
}

// Ranges count from 1 and flags from 0. Each range is clamped to the block, so with 5 lines the
// range 4 to 99 sets flags 3 and 4, and a range that ends before it starts sets none. Overlapping
// ranges set the same flag again without harm.
std::vector<bool> markedLineFlags(const std::vector<LineRange>& ranges, std::size_t lineCount) {
  std::vector<bool> flags(lineCount, false);
  for (const LineRange& range : ranges) {
    std::int64_t first = std::max<std::int64_t>(range.first, 1);
    std::int64_t last = std::min<std::int64_t>(range.last, static_cast<std::int64_t>(lineCount));
    for (std::int64_t line = first; line <= last; ++line) flags[static_cast<std::size_t>(line - 1)] = true;
  }
  return flags;
}

// Writes the highlighted form of a block in the layout `options` ask for.
// `writeTokens` hands the block's tokens to the sink it is given and says
// whether they were whole; `lineCount` counts the block's lines, which only
// line numbers and marked lines need. False, with part of the form written,
// when the tokens were not whole.
template <class WriteTokens, class LineCount>
bool writeHighlighted(std::string& out, const FormatOptions& options, LineCount lineCount,
                      WriteTokens writeTokens) {
  // Without numbers or marks the line count is not needed, so the extra pass over the text is
  // skipped.
  if (options.lineNumbers == LineNumberStyle::none && options.highlightedLines.empty()) {
    // A named variable because the writer keeps a reference to it.
    const std::vector<bool> noMarkedLines;
    CodeHtmlWriter writer(out, noMarkedLines, nullptr);
    if (!writeTokens(writer)) return false;
    writer.end();
    return true;
  }
  // Counted before any token is written, since the flags, the numbers and the table's first column
  // all depend on it.
  const std::size_t lines = lineCount();
  const std::vector<bool> marked = markedLineFlags(options.highlightedLines, lines);
  const LineNumbers numbers(options.lineNumberStart, lines);
  if (options.lineNumbers != LineNumberStyle::table) {
    CodeHtmlWriter writer(out, marked, options.lineNumbers == LineNumberStyle::inlined ? &numbers : nullptr);
    if (!writeTokens(writer)) return false;
    writer.end();
    return true;
  }
  // The table has two cells: the number column, written in full first, then the code. A marked
  // line is wrapped in both, so the highlight runs across the row.
  out += "<div class=\"hilite\">\n<table class=\"lntable\"><tr><td class=\"lntd\">\n<pre class=\"hilite\">";
  for (std::size_t line = 0; line < lines; ++line) {
    if (marked[line]) out += "<span class=\"hl\">";
    out += "<span class=\"lnt\">";
    numbers.append(out, line);
    // The newline inside the span puts each number on its own row of the <pre>, level with its
    // code line.
    out += "\n</span>";
    if (marked[line]) out += "</span>";
  }
  out += "</pre></td>\n<td class=\"lntd\">\n";
  // No numbers are passed, as they already stand in the other cell.
  CodeHtmlWriter writer(out, marked, nullptr);
  if (!writeTokens(writer)) return false;
  writer.end();
  out += "</td></tr></table>\n</div>\n";
  return true;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text, EscapeSet set) {
  text::appendHtmlEscaped(
      out, text,
      set == EscapeSet::tokenText ? text::HtmlQuotes::bothAsReferences : text::HtmlQuotes::doubleAsQuot);
}

bool appendHighlightedSource(std::string& out, const Lexer& lexer, std::string_view source,
                             const FormatOptions& options) {
  // Text already in `out` belongs to the caller; this length marks where the block begins.
  const std::size_t start = out.size();
  const bool whole = writeHighlighted(
      out, options, [source] { return countLines(source); },
      [&](TokenSink& sink) {
        TokenWriter tokens(sink, source);
        lexer.tokenizeFunction(source, tokens);
        // The token writer must be finished before tiled() is asked, and before the HTML writer
        // closes the block.
        tokens.finish();
        return tokens.tiled();
      });
  // Drops the unfinished markup, which may have open tags, so the caller can append another form
  // instead.
  if (!whole) out.resize(start);
  return whole;
}

std::string formatHighlighted(std::span<const Token> tokens, const FormatOptions& options) {
  std::string out;
  appendHighlighted(out, tokens, options);
  return out;
}

void appendHighlighted(std::string& out, std::span<const Token> tokens, const FormatOptions& options) {
  // The result can be ignored: the callback returns true for every list, as there is no source to
  // compare it with.
  writeHighlighted(
      out, options, [tokens] { return countLines(tokens); },
      [tokens](TokenSink& sink) {
        sink.take(tokens);
        return true;
      });
}

}  // namespace tolva::highlight
