#pragma once
// The inline parser extension point. The inline text of a block (its lines
// joined, lazily-stripped as CommonMark says) is scanned left to right; at
// every byte that some parser lists as a trigger and that is not escaped by a
// backslash, those parsers are tried in ascending priority (core: code span
// 100 "`", link 200 "![]", autolink 300 "<", raw HTML 400 "<", emphasis 500
// "*_"). The first node returned wins; on nullptr the reader is put back and
// the byte stays text. An unescaped backslash is offered to parsers that list
// it before it is taken as an escape.

#include <string_view>

#include "markdown/node.h"
#include "markdown/reader.h"

namespace tolva::markdown {

class ParseContext;

class InlineParser {
 public:
  virtual ~InlineParser();
  // Bytes at which the parser is tried (any bytes, not only punctuation).
  virtual std::string_view triggers() const = 0;
  // `parent` is the block whose inline text is parsed; the reader is at the
  // trigger byte, over that block's inline text. Returns a new node (from
  // context.document()) with the reader moved past what it took, or nullptr.
  virtual Node* parse(Node& parent, Reader& reader, ParseContext& context) const = 0;
  // The bytes of which one must stand right before `trigger` for parse() to
  // take anything there; empty (the default) when any byte, or none, may.
  // A NUL byte in the set stands for "none" (the trigger starts the text);
  // the text itself holds no NUL (it is replaced by U+FFFD).
  // Where every parser of a trigger byte names such bytes, the scan passes
  // over the trigger as text when none of them is before it, without a call.
  virtual std::string_view bytesBefore(char /*trigger*/) const { return {}; }
  // The bytes of which one must come right after `trigger` for parse() to
  // take (or note) anything there; empty (the default) when any byte, or
  // none, may. The parser is not called where another byte, or none,
  // follows the trigger.
  virtual std::string_view bytesAfter(char /*trigger*/) const { return {}; }
};

// One run of delimiter characters on the delimiter stack.
struct Delimiter {
  char character = 0;
  int length = 0;          // characters still unmatched
  int originalLength = 0;  // length of the run as written
  bool canOpen = false;
  bool canClose = false;
  Node* text = nullptr;  // the text node holding the run
};

// Pairs delimiter runs of one character into nodes (emphasis, strikethrough).
// Register one with ParseContext::pushDelimiterRun from an inline parser.
class DelimiterProcessor {
 public:
  virtual ~DelimiterProcessor();
  // How many characters a matching opener and closer use; 0 when they do
  // not match (the search goes on to earlier openers); a negative number
  // when the closer ends its search at this opener without a match (both
  // stay as they are, as text). Must depend only on the two runs.
  virtual int match(const Delimiter& opener, const Delimiter& closer) const = 0;
  // A new node wrapping the content between a pair that uses `count` characters.
  virtual Node* makeNode(Document& document, int count) const = 0;
};

}  // namespace tolva::markdown
