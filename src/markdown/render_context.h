#pragma once
// What a render function gets while the tree is written as HTML. The tree is
// walked iteratively: each node is entered, its children are walked (unless
// the function asks to skip them), and it is left.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "markdown/node.h"

namespace tolva::markdown {

enum class WalkStatus { Continue, SkipChildren };

class RenderContext {
 public:
  RenderContext(std::string& out, std::string_view source) : out_(out), source_(source) {}

  // The HTML being written.
  std::string& out() { return out_; }
  // The document text (block segments are offsets into it).
  std::string_view source() const { return source_; }

  // Writes a newline unless the output is empty or already ends with one.
  void ensureNewline() {
    if (!out_.empty() && out_.back() != '\n') out_.push_back('\n');
  }

  // Inside an image description: only text is written (as the alt attribute),
  // so render functions of inline kinds should write their plain text, escaped.
  bool inImageAlt() const { return imageDepth_ > 0; }
  // Per-conversion state of a render function, created on first use. `key`
  // identifies its owner (e.g. the address of a constant of its own).
  template <class T>
  T& state(const void* key) {
    auto& slot = states_[key];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

  // Engine use: image nesting.
  void enterImage() { ++imageDepth_; }
  void leaveImage() { --imageDepth_; }

 private:
  std::string& out_;
  std::string_view source_;
  int imageDepth_ = 0;
  std::unordered_map<const void*, std::shared_ptr<void>> states_;
};

// Writes one node: called with entering=true before its children and
// entering=false after them (the return value matters only when entering).
using RenderFunction = std::function<WalkStatus(RenderContext& context, const Node& node, bool entering)>;

}  // namespace tolva::markdown
