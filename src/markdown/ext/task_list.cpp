#include "markdown/ext/task_list.h"

#include <memory>

namespace tolva::markdown::ext {
namespace {

bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

class CheckBoxParser : public InlineParser {
 public:
  std::string_view triggers() const override { return "["; }
  // "[ ]", "[x]" and "[X]" (a tab may stand for the space).
  std::string_view bytesAfter(char /*trigger*/) const override { return " \txX"; }

  Node* parse(Node& parent, Reader& reader, ParseContext& context) const override {
    // Only at the very start of the first block of a list item.
    if (reader.offset() != 0 || parent.parent == nullptr || parent.parent->kind != kinds::ListItem ||
        parent.parent->firstChild != &parent) {
      return nullptr;
    }
    const auto line = reader.peekLine();
    if (!line || line->bytes.size() < 3 || line->bytes[2] != ']') return nullptr;
    const char mark = line->bytes[1];
    if (mark != 'x' && mark != 'X' && !isSpaceOrTab(mark)) return nullptr;
    // White space must follow the marker: "[x]a" and a lone "[x]" are text.
    if (line->bytes.size() == 3 || !(isSpaceOrTab(line->bytes[3]) || line->bytes[3] == '\n')) return nullptr;
    // The check box is written with one space after it, so the white space
    // that followed the brackets (a line break included) is taken with them.
    std::size_t taken = 3;
    while (taken < line->bytes.size() && (isSpaceOrTab(line->bytes[taken]) || line->bytes[taken] == '\n')) {
      ++taken;
    }
    reader.advance(taken);
    Node* box = context.document().newNode(taskCheckBoxKind());
    setChecked(*box, mark == 'x' || mark == 'X');
    return box;
  }
};

WalkStatus renderCheckBox(RenderContext& context, const Node& node, bool entering) {
  if (entering) {
    context.out() += isChecked(node) ? "<input checked=\"\" disabled=\"\" type=\"checkbox\"> "
                                     : "<input disabled=\"\" type=\"checkbox\"> ";
  }
  return WalkStatus::SkipChildren;
}

}  // namespace

NodeKind taskCheckBoxKind() {
  static const NodeKind kind = nodeKind("TaskCheckBox");
  return kind;
}

void TaskListExtension::extend(Engine& engine) const {
  // Before every core inline parser: the "[" of a check box is no link.
  engine.addInlineParser(std::make_shared<CheckBoxParser>(), priority::kCodeSpan - 100);
  engine.addRenderFunction(taskCheckBoxKind(), renderCheckBox, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext
