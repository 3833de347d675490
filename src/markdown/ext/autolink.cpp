#include "markdown/ext/autolink.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "markdown/ext/autolink_scan.h"
#include "text/byte_search.h"

namespace tolva::markdown::ext {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// Whether an autolink may start at the beginning of a text node: at the start
// of the inline content, after another inline node, or after a text that
// ends with white space or one of "*_~(".
bool startIsBoundary(const Node& textNode) {
  const Node* previous = textNode.prev;
  if (previous == nullptr || previous->kind != kinds::Text || previous->literal.empty()) return true;
  return canPrecedeAutolink(previous->literal.back());
}

// Bytes where a bare autolink may be found: the first letters of "www.",
// "http", "https" and "ftp", and the "@" of an e-mail address.
constexpr std::array<bool, 256> kCandidateBytes = [] {
  std::array<bool, 256> bytes{};
  for (unsigned char c : std::string_view("whHfF@")) bytes[c] = true;
  return bytes;
}();

// No bare autolink is shorter than this ("a@b.c", "www.x").
constexpr std::size_t kShortestLink = 5;

// Every bare autolink holds "www.", "://" or "@": most texts hold none, and
// searching for them is much quicker than trying each candidate byte.
bool mayHoldAutolink(std::string_view text) {
  if (text.size() < kShortestLink) return false;
  for (std::size_t at = text::findFirstOf<'@', ':', '.'>(text, 0); at < text.size();
       at = text::findFirstOf<'@', ':', '.'>(text, at + 1)) {
    if (text[at] == '@') return true;
    if (text[at] == ':' && text.substr(at).starts_with("://")) return true;
    if (text[at] == '.' && at >= 3 && text.substr(at - 3, 3) == "www") return true;
  }
  return false;
}

// Splits a text that may hold bare autolinks (see mayHoldAutolink) into text
// and autolink nodes.
class TextLinker {
 public:
  TextLinker(Document& document, Node& textNode) : document_(document), node_(textNode) {}

  void run() {
    const std::string_view text = node_.literal;
    const bool startBoundary = startIsBoundary(node_);
    auto boundaryAt = [&](std::size_t pos) {
      return pos == 0 ? startBoundary : canPrecedeAutolink(text[pos - 1]);
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char c = text[pos];
      if (!kCandidateBytes[static_cast<unsigned char>(c)]) {
        ++pos;
        continue;
      }
      if ((c == 'w' || c == 'h' || c == 'H' || c == 'f' || c == 'F') && boundaryAt(pos)) {
        if (auto match = scanWebAutolink(text.substr(pos))) {
          emitLink(pos, *match);
          pos = emitted_;
          continue;
        }
      } else if (c == '@') {
        // The local part lies before the "@": find where it starts, then read forward.
        std::size_t start = pos;
        while (start > emitted_ && isEmailLocalByte(text[start - 1])) --start;
        if (start >= emitted_ + 7 && startsWithIgnoringCase(text.substr(start - 7), "mailto:")) start -= 7;
        if (start < pos && boundaryAt(start)) {
          if (auto match = scanEmailAutolink(text.substr(start)); match && match->length > pos - start) {
            emitLink(start, *match);
            pos = emitted_;
            continue;
          }
        }
      }
      ++pos;
    }
    if (emitted_ == 0) return;
    node_.literal = text.substr(emitted_);
    if (node_.literal.empty()) node_.unlink();
  }

 private:
  void emitLink(std::size_t start, const AutolinkMatch& match) {
    const std::string_view text = node_.literal;
    if (start > emitted_) {
      Node* before = document_.newNode(kinds::Text);
      before->literal = text.substr(emitted_, start - emitted_);
      node_.insertBefore(before);
    }
    const std::string_view shown = text.substr(start, match.length);
    Node* link = document_.newNode(kinds::AutoLink);
    link->literal = document_.store(autolinkDestination(shown, match.kind));
    link->extra = shown;
    node_.insertBefore(link);
    emitted_ = start + match.length;
  }

  Document& document_;
  Node& node_;
  std::size_t emitted_ = 0;  // text before this offset has been moved into new nodes
};

bool isLinkLike(NodeKind kind) {
  return kind == kinds::Link || kind == kinds::Image || kind == kinds::AutoLink;
}

class AutolinkTransformer : public TreeTransformer {
 public:
  Scope scope(ParseContext& /*context*/) const override { return Scope::EachPart; }
  void transform(Node& root, ParseContext& context) const override {
    std::vector<Node*> texts;
    collectTexts(root, context.document(), texts);
    for (Node* text : texts) TextLinker(context.document(), *text).run();
  }

 private:
  // Text nodes outside links and images that may hold a bare autolink, in
  // document order, each run of neighbouring text nodes merged into one
  // (inline parsing splits text at "_" and other delimiters, which may sit
  // inside an address). Collected first because linking inserts new nodes
  // next to them.
  static void collectTexts(Node& root, Document& document, std::vector<Node*>& texts) {
    Node* node = &root;
    while (node != nullptr) {
      if (node->kind == kinds::Text) {
        if (runMayHoldAutolink(*node)) {
          const bool merged = mergeFollowingTexts(*node, document);
          if (merged ? mayHoldAutolink(node->literal) : !node->literal.empty()) texts.push_back(node);
        } else {
          while (node->next != nullptr && node->next->kind == kinds::Text) node = node->next;
        }
      }
      if (node->firstChild != nullptr && !isLinkLike(node->kind)) {
        node = node->firstChild;
        continue;
      }
      while (node != &root && node->next == nullptr) node = node->parent;
      node = node == &root ? nullptr : node->next;
    }
  }

  // Whether the run of text nodes starting at `text` may hold a bare
  // autolink: a lone text is asked exactly; pieces must hold "@", ":" or
  // "." at least. Most runs are left alone.
  static bool runMayHoldAutolink(const Node& text) {
    if (text.next == nullptr || text.next->kind != kinds::Text) return mayHoldAutolink(text.literal);
    for (const Node* piece = &text; piece != nullptr && piece->kind == kinds::Text; piece = piece->next) {
      if (text::findFirstOf<'@', ':', '.'>(piece->literal, 0) < piece->literal.size()) return true;
    }
    return false;
  }

  // Whether anything was merged.
  static bool mergeFollowingTexts(Node& text, Document& document) {
    if (text.next == nullptr || text.next->kind != kinds::Text) return false;
    // Pieces cut from one buffer are joined without a copy.
    std::size_t size = text.literal.size();
    bool contiguous = true;
    for (Node* following = text.next; following != nullptr && following->kind == kinds::Text;
         following = following->next) {
      contiguous = contiguous && following->literal.data() == text.literal.data() + size;
      size += following->literal.size();
    }
    std::string merged;
    if (!contiguous) {
      merged.reserve(size);
      merged += text.literal;
    }
    while (text.next != nullptr && text.next->kind == kinds::Text) {
      Node* following = text.next;
      if (!contiguous) merged += following->literal;
      following->unlink();
    }
    text.literal = contiguous ? std::string_view(text.literal.data(), size) : document.store(merged);
    return true;
  }
};

}  // namespace

void AutolinkExtension::extend(Engine& engine) const {
  // After the table's code spans (100), before the footnotes' back-links (300).
  engine.addTreeTransformer(std::make_shared<AutolinkTransformer>(), 200);
}

}  // namespace tolva::markdown::ext
