#pragma once
// Per-conversion state shared by the engine and the parsers. The caller
// creates one per conversion (setting `ids` when headings should get
// identifiers); the engine fills in the rest while it converts.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markdown/identifier_source.h"
#include "markdown/inline_parser.h"
#include "markdown/keyed_state.h"
#include "markdown/node.h"
#include "markdown/reader.h"

namespace tolva::markdown {

namespace detail {
struct Conversion;  // engine-private state of one conversion
}

// A link reference definition: destination and title, escapes resolved;
// the bytes are kept by the parse context for the conversion.
struct LinkReference {
  std::string_view destination;
  std::string_view title;
};

class ParseContext {
 public:
  ParseContext() = default;
  explicit ParseContext(IdentifierSource* identifierSource) : ids(identifierSource) {}
  ParseContext(const ParseContext&) = delete;
  ParseContext& operator=(const ParseContext&) = delete;

  // Source of heading identifiers; null means headings get no id.
  IdentifierSource* ids = nullptr;

  // The document being built. Only valid during a conversion.
  Document& document();

  // Block level, for the line being offered to open(): the index in the
  // peeked line of its first non-blank byte (-1 for a blank line) and its
  // indentation in columns.
  int blockOffset() const { return blockOffset_; }
  int blockIndent() const { return blockIndent_; }

  // Link reference definitions (first definition of a label wins).
  const LinkReference* findLinkReference(std::string_view label) const;
  // Adds a definition unless its label is taken; false when it was taken or
  // empty. The context keeps copies of the label, destination and title
  // (views into the text being converted need none: it outlives them).
  bool addLinkReference(std::string_view label, std::string_view destination, std::string_view title);

  // Inline level: scans the run of `character` at the reader, moves past
  // it, pushes it on the delimiter stack (to be paired by `processor`) and
  // returns the text node to return from InlineParser::parse.
  Node* pushDelimiterRun(Reader& reader, const DelimiterProcessor& processor);

  // Block level, while a line is offered to open(): the open paragraph
  // that a block starting on the line would end (its containers matched the
  // line), or null.
  Node* paragraphToInterrupt() const;

  // Inline level: true while a "[" or "![" before the reader's position
  // still waits for its "]" (an "![" only until a link forms after it); a
  // bare link found there could end up inside a link's text.
  bool insideBrackets() const;

  // Inline level: the code span whose opening backtick run starts at
  // `offset` of the inline text being parsed, as the core makes it (its
  // closer is the next run as long): where its content starts and stops,
  // and where its closing run ends; nullopt when the run has no closer.
  struct CodeSpanExtent {
    std::size_t contentStart = 0;
    std::size_t contentStop = 0;
    std::size_t end = 0;
  };
  std::optional<CodeSpanExtent> codeSpanAt(std::size_t offset);

  // Per-conversion state of an extension, created on first use. `key`
  // identifies the extension (e.g. the address of its parser).
  template <class T>
  T& state(const void* key) {
    return states_.get<T>(key);
  }

  // Inline level: notes that the part whose inlines are being parsed holds
  // something for the transformers whose partNote() is `key` (see
  // TreeTransformer); without such a transformer it does nothing.
  void notePart(const void* key);

  // Inline level: true while the engine parses inlines only to survey the
  // text before writing it block by block (see TreeTransformer); the nodes
  // made then are dropped, and the same text is parsed again later.
  bool surveying() const { return surveying_; }

  // Engine-private.
  detail::Conversion* conversion = nullptr;
  void setSurveying(bool on) { surveying_ = on; }
  void setBlockPosition(int offset, int indent) {
    blockOffset_ = offset;
    blockIndent_ = indent;
  }
  void reset();

 private:
  int blockOffset_ = -1;
  int blockIndent_ = 0;
  bool surveying_ = false;
  // A document may define a reference on every other line: the definitions
  // are kept flat, their bytes in chunks, with an open-addressing index by
  // normalised label (slots hold an index into references_ plus one).
  struct StoredReference {
    std::string_view label;  // normalised
    std::uint64_t hash = 0;
    LinkReference reference;
  };
  std::string_view keep(std::string_view bytes);
  std::deque<StoredReference> references_;
  std::vector<std::uint32_t> referenceIndex_;
  detail::Arena<char> kept_;
  KeyedState states_;
};

}  // namespace tolva::markdown
