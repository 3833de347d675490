#include "markdown/ext/strikethrough.h"

#include <memory>

namespace tolva::markdown::ext {
namespace {

class TildeProcessor : public DelimiterProcessor {
 public:
  // Only runs of the same length pair: "~~a~" is no strikethrough.
  int match(const Delimiter& opener, const Delimiter& closer) const override {
    if (opener.originalLength != closer.originalLength || opener.length != closer.length) return 0;
    return opener.length;
  }
  Node* makeNode(Document& document, int /*count*/) const override {
    return document.newNode(strikethroughKind());
  }
};

class StrikethroughParser : public InlineParser {
 public:
  std::string_view triggers() const override { return "~"; }

  Node* parse(Node& /*parent*/, Reader& reader, ParseContext& context) const override {
    // The rest of a longer run that was already refused stays text too.
    if (reader.charBefore() == '~') return nullptr;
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
