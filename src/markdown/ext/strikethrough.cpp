#include "markdown/ext/strikethrough.h"

#include <memory>

namespace tolva::markdown::ext {
namespace {

class TildeProcessor : public DelimiterProcessor {
 public:
  // A closer pairs with the nearest opener that emphasis would let it pair
  // with (the same "multiple of 3" rule), as GitHub's renderer does; only a
  // run of the same length makes a strikethrough, another ends the search:
  // "~!~~a~" is no strikethrough.
  int match(const Delimiter& opener, const Delimiter& closer) const override {
    if ((opener.canClose || closer.canOpen) && (opener.originalLength + closer.originalLength) % 3 == 0 &&
        !(opener.originalLength % 3 == 0 && closer.originalLength % 3 == 0)) {
      return 0;
    }
    return opener.length == closer.length ? opener.length : -1;
  }
  Node* makeNode(Document& document, int /*count*/) const override {
    return document.newNode(strikethroughKind());
  }
};

// Whether the "~" right before the reader is the only one before it and
// escaped: "\~~~" holds a run of two after the escaped tilde.
bool escapedTildeBefore(const Reader& reader) {
  const std::string_view text = reader.source();
  std::size_t at = reader.offset() - 1;  // the "~" before the reader
  if (at > 0 && text[at - 1] == '~') return false;
  std::size_t backslashes = 0;
  while (at > backslashes && text[at - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

class StrikethroughParser : public InlineParser {
 public:
  std::string_view triggers() const override { return "~"; }

  Node* parse(Node& /*parent*/, Reader& reader, ParseContext& context) const override {
    // The rest of a longer run that was already refused stays text too; a
    // "~" escaped by a backslash begins no run.
    if (reader.charBefore() == '~' && !escapedTildeBefore(reader)) return nullptr;
    // The text from here on, not peekLine(): finding the line's end would cost
    // the rest of a long line at every tilde.
    const std::string_view rest = reader.source().substr(reader.offset());
    std::size_t run = 0;
    while (run < rest.size() && rest[run] == '~') ++run;
    if (run == 0 || run > 2) return nullptr;
    return context.pushDelimiterRun(reader, processor_);
  }

 private:
  TildeProcessor processor_;
};

WalkStatus renderStrikethrough(RenderContext& context, const Node&, bool entering) {
  context.out() += entering ? "<del>" : "</del>";
  return WalkStatus::Continue;
}

}  // namespace

NodeKind strikethroughKind() {
  static const NodeKind kind = nodeKind("Strikethrough");
  return kind;
}

void StrikethroughExtension::extend(Engine& engine) const {
  // Beside emphasis: tildes are delimiter runs like "*" and "_".
  engine.addInlineParser(std::make_shared<StrikethroughParser>(), priority::kEmphasis);
  engine.addRenderFunction(strikethroughKind(), renderStrikethrough, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext
