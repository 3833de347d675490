#include "math/math_parser.h"

#include "markdown/ext/table.h"
#include "math/delimiter_search.h"
#include "math/escaped_bars.h"
#include "math/github_math.h"
#include "math/inline_math_content.h"
#include "math/math_nodes.h"
#include "math/math_text.h"

namespace tolva::math {

namespace {

// Remembers, per inline text, where a search for "\)" or "\]" already came
// up empty. The result of a search depends only on the text after its start,
// so a later opener in the failed range fails too; without this, a long run
// of unclosed openers would make each one scan to the end again.
struct FailedSearches {
  const markdown::Node* parent = nullptr;
  const char* text = nullptr;
  std::size_t size = 0;
  // "\(": nothing closes in [parenFrom, parenLineEnd].
  std::size_t parenFrom = std::string_view::npos;
  std::size_t parenLineEnd = 0;
  // "\[": nothing closes from bracketFrom to the end of the inline text.
  std::size_t bracketFrom = std::string_view::npos;
};

constexpr int kFailedSearchesKey = 0;

// The memo of the inline text being parsed; a memo of another text (or of
// another block) is dropped first.
FailedSearches& failedSearches(markdown::ParseContext& context, const markdown::Node* parent,
                               std::string_view text) {
  FailedSearches& memo = context.state<FailedSearches>(&kFailedSearchesKey);
  if ((parent != nullptr && memo.parent != parent) || memo.text != text.data() || memo.size != text.size()) {
    memo = FailedSearches{parent, text.data(), text.size()};
  }
  return memo;
}

std::size_t lineEndFrom(std::string_view text, std::size_t from) {
  const std::size_t end = text.find('\n', from);
  return end == std::string_view::npos ? text.size() : end;
}

// Makes the node for content [contentStart, contentStop) and moves the reader
// past the closing delimiter that ends at `after`; nullptr for blank content.
markdown::Node* finishFormula(markdown::Reader& reader, markdown::ParseContext& context,
                              std::size_t contentStart, std::size_t contentStop, std::size_t after,
                              bool display) {
  const std::string_view content = reader.source().substr(contentStart, contentStop - contentStart);
  if (isBlankMath(content)) return nullptr;
  markdown::Node* node = newMathNode(context.document(), content, display);
  reader.advance(after - reader.offset());
  return node;
}

// The in-block searches look at the rest of the opening line and then each
// later line of the inline text. The reader's text is that inline text, and
// no closing pair spans a line break, so one pass over the rest of the text
// from just past the opening pair finds the same pair as a walk line by line,
// without measuring every line first (which would make a long line of
// openers quadratic). The reader itself is not moved.
std::size_t afterOpeningPair(const markdown::Reader& reader) {
  return reader.offset() + 2;
}

}  // namespace

std::string_view MathParser::triggers() const {
  return "$\\";
}

markdown::Node* MathParser::parse(markdown::Node& parent, markdown::Reader& reader,
                                  markdown::ParseContext& context) const {
  // The current line from the trigger on; only its first two bytes matter, so
  // the line is not measured.
  const std::size_t trigger = reader.offset();
  if (reader.padding() > 0 || trigger >= reader.source().size()) return nullptr;
  const std::string_view bytes = reader.source().substr(trigger, 2);
  failedSearches(context, &parent, reader.source());
  markdown::Node* node = nullptr;
  if (bytes[0] == '$') {
    node = parseDollarMath(reader, context, trigger);
  } else if (bytes[0] == '\\') {
    if (bytes.size() < 2) return nullptr;
    if (bytes[1] == '(') {
      node = parseBackslashMath(reader, context, trigger, ')', false);
    } else if (bytes[1] == '[') {
      node = parseBackslashMath(reader, context, trigger, ']', true);
    }
  }
  return normalizeTableCellMath(parent, node, context.document());
}

markdown::Node* parseDollarMath(markdown::Reader& reader, markdown::ParseContext& context,
                                std::size_t dollar) {
  const std::string_view source = reader.source();
  if (dollar + 1 < source.size() && source[dollar + 1] == '$') {
    const std::optional<std::size_t> close = findDoubleDollarCloseInBlock(reader);
    if (!close) return nullptr;
    return finishFormula(reader, context, dollar + 2, *close, *close + 2, true);
  }
  if (dollar > 0 && source[dollar - 1] == '$') return nullptr;
  // GitHub's "$`...`$"; when it does not form, the forms below may.
  if (dollar + 1 < source.size() && source[dollar + 1] == '`') {
    if (markdown::Node* node = parseDollarCodeMath(reader, context, dollar)) return node;
  }
  const std::optional<std::size_t> close = findSingleDollarClose(source, dollar + 1, source.size());
  if (!close) return nullptr;
  if (!looksLikeInlineMathBytes(source.substr(dollar + 1, *close - dollar - 1))) return nullptr;
  return finishFormula(reader, context, dollar + 1, *close, *close + 1, false);
}

markdown::Node* parseBackslashMath(markdown::Reader& reader, markdown::ParseContext& context,
                                   std::size_t backslash, char closing, bool display) {
  const std::string_view source = reader.source();
  const std::size_t start = backslash + 2;
  FailedSearches& failed = failedSearches(context, nullptr, source);
  std::optional<std::size_t> close;
  if (display) {
    if (start >= failed.bracketFrom) return nullptr;
    close = findBackslashCloseInBlock(reader, closing);
    if (!close) failed.bracketFrom = start;
  } else {
    if (start >= failed.parenFrom && start <= failed.parenLineEnd) return nullptr;
    close = findBackslashClose(source, start, source.size(), closing);
    if (!close) {
      failed.parenFrom = start;
      failed.parenLineEnd = lineEndFrom(source, start);
    }
  }
  if (!close) return nullptr;
  return finishFormula(reader, context, start, *close, *close + 2, display);
}

std::optional<std::size_t> findDoubleDollarCloseInBlock(const markdown::Reader& reader) {
  const std::string_view source = reader.source();
  return findDoubleDollarPair(source, afterOpeningPair(reader), source.size());
}

std::optional<std::size_t> findBackslashCloseInBlock(const markdown::Reader& reader, char closing) {
  const std::string_view source = reader.source();
  return findBackslashPair(source, afterOpeningPair(reader), source.size(), closing);
}

markdown::Node* normalizeTableCellMath(const markdown::Node& parent, markdown::Node* node,
                                       markdown::Document& document) {
  if (node == nullptr) return nullptr;
  if (!markdown::ext::isInsideTableCell(parent)) return node;
  if (mathValue(*node).find("\\|") == std::string_view::npos) return node;
  node->literal = document.store(replaceEscapedBars(mathValue(*node)));
  return node;
}

}  // namespace tolva::math
