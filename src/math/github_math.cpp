#include "math/github_math.h"

#include <optional>
#include <string>
#include <string_view>

#include "math/math_nodes.h"
#include "text/byte_search.h"

namespace tolva::math {
namespace {

// A code span's content as CommonMark makes it: line breaks as spaces, and
// one space off each end when both ends have one and it is not all spaces.
std::string codeSpanContent(std::string_view raw) {
  std::string content(raw);
  for (char& c : content) {
    if (c == '\n') c = ' ';
  }
  if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
      content.find_first_not_of(' ') != std::string::npos) {
    content = content.substr(1, content.size() - 2);
  }
  return content;
}

constexpr markdown::NodeKind kFencedCodeKind = markdown::kinds::FencedCode;

bool isMathFence(const markdown::Node& node) {
  if (node.kind != markdown::kinds::FencedCode) return false;
  const std::string_view info = node.extra;
  const std::size_t word = text::findFirstOf<' ', '\t', '\n'>(info, 0);
  return info.substr(0, word) == "math";
}

void makeMathBlock(markdown::Node& node) {
  node.kind = mathBlockKind();  // the fenced content, in Node::literal, is the TeX
}

}  // namespace

markdown::Node* parseDollarCodeMath(markdown::Reader& reader, markdown::ParseContext& context,
                                    std::size_t dollar) {
  const std::string_view text = reader.source();
  const std::optional<markdown::ParseContext::CodeSpanExtent> span = context.codeSpanAt(dollar + 1);
  if (!span || span->end >= text.size() || text[span->end] != '$') return nullptr;
  const std::string content =
      codeSpanContent(text.substr(span->contentStart, span->contentStop - span->contentStart));
  if (content.find_first_not_of(' ') == std::string::npos) return nullptr;
  markdown::Node* node = newMathNode(context.document(), content, false);
  reader.advance(span->end + 1 - dollar);
  return node;
}

std::span<const markdown::NodeKind> MathFenceTransformer::partKinds() const {
  return {&kFencedCodeKind, 1};
}

void MathFenceTransformer::transform(markdown::Node& root, markdown::ParseContext&) const {
  // Part by part, `root` is a fenced block; on the whole tree, every block is looked at.
  markdown::Node* node = &root;
  while (node != nullptr) {
    if (isMathFence(*node)) makeMathBlock(*node);
    if (node->firstChild != nullptr && node->firstChild->isBlock()) {
      node = node->firstChild;
      continue;
    }
    while (node != &root && node->next == nullptr) node = node->parent;
    if (node == &root) break;
    node = node->next;
  }
}

}  // namespace tolva::math
