#pragma once
// What a render function gets while the tree is written as HTML. The tree is
// walked iteratively: each node is entered, its children are walked (unless
// the function asks otherwise), and it is left.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markdown/keyed_state.h"
#include "markdown/node.h"

namespace tolva::markdown {

// What the walk does with a node's children once the node is entered.
enum class WalkStatus {
  Continue,      // writes them with their render functions
  SkipChildren,  // leaves them out
  // Writes them as plain text, for an attribute value such as an image's
  // alt text: each descendant with a plain-text function writes that (and
  // its own children are left out); every other one writes nothing itself
  // and its children are walked the same way. Render functions are not
  // called inside, so no markup can end up in the attribute.
  ChildrenAsText,
};

class RenderContext {
 public:
  // `out` may hold text already; the HTML is appended to it.
  RenderContext(std::string& out, std::string_view source) : out_(out), source_(source), start_(out.size()) {}

  // The HTML being written.
  std::string& out() { return out_; }
  // The document text (block segments are offsets into it).
  std::string_view source() const { return source_; }

  // Writes a newline unless nothing is written yet, the output already ends
  // with one, or the block written last ended without one on purpose.
  void ensureNewline() {
    if (out_.size() > start_ && out_.back() != '\n' && out_.size() != noNewlineAt_) out_.push_back('\n');
  }
  // Says that the block just written ends the line as it is: what follows
  // starts right after it (a highlighted code block ends with
  // "</code></pre>" and nothing after it).
  void endBlockWithoutNewline() { noNewlineAt_ = out_.size(); }

  // Per-conversion state of a render function, created on first use. `key`
  // identifies its owner (e.g. the address of a constant of its own).
  template <class T>
  T& state(const void* key) {
    return states_.get<T>(key);
  }

 private:
  std::string& out_;
  std::string_view source_;
  std::size_t start_;  // what `out` held before
  std::size_t noNewlineAt_ = std::string::npos;
  KeyedState states_;
};

// Writes one node: called with entering=true before its children and
// entering=false after them (the return value matters only when entering).
using RenderFunction = std::function<WalkStatus(RenderContext& context, const Node& node, bool entering)>;

// Writes the plain text of a node inside ChildrenAsText (escaped for an
// attribute value); its children are not walked.
using PlainTextFunction = std::function<void(RenderContext& context, const Node& node)>;

}  // namespace tolva::markdown
