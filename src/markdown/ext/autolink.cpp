#include "markdown/ext/autolink.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "markdown/ext/autolink_scan.h"
#include "markdown/priorities.h"
#include "text/byte_search.h"

namespace tolva::markdown::ext {
namespace {

Node* newAutolink(Document& document, std::string_view shown, AutolinkKind kind) {
  Node* link = document.newNode(kinds::AutoLink);
  link->literal = document.store(autolinkDestination(shown, kind));
  link->extra = shown;
  return link;
}

// Tried at the ":" of "http://", "https://" and "ftp://" and at the first
// "." of "www.". By then the letters before it are the end of the last text
// node, which gives them up to the link.
class BareLinkParser : public InlineParser {
 public:
  std::string_view triggers() const override { return ":."; }
  // The last letter of "http", "https" or "ftp"; the last "w" of "www".
  std::string_view bytesBefore(char trigger) const override { return trigger == ':' ? "pPsS" : "w"; }

  Node* parse(Node& parent, Reader& reader, ParseContext& context) const override {
    const std::string_view subject = reader.source();
    const std::size_t pos = reader.offset();
    // Most ":" and "." in text start no link; the bytes next to them tell.
    const bool colon = subject[pos] == ':';
    if (colon ? subject.substr(pos + 1, 2) != "//" : pos < 3 || subject.substr(pos - 3, 3) != "www")
      return nullptr;
    if (context.insideBrackets()) return nullptr;
    std::size_t start = pos;
    std::size_t length = 0;
    AutolinkKind kind = AutolinkKind::url;
    if (colon) {
      const std::size_t scheme = schemeBefore(subject, pos);
      if (scheme == 0) return nullptr;
      start = pos - scheme;
      length = matchUrl(subject.substr(start), scheme);
    } else {
      start = pos - 3;
      if (start > 0 && !canPrecedeWww(subject[start - 1])) return nullptr;
      length = matchWww(subject.substr(start));
      kind = AutolinkKind::www;
    }
    if (length == 0) return nullptr;
    Node* last = parent.lastChild;
    const std::size_t taken = pos - start;
    if (last == nullptr || last->kind != kinds::Text || last->keepApart || last->literal.size() < taken ||
        last->literal.data() + last->literal.size() != subject.data() + pos) {
      return nullptr;
    }
    last->literal.remove_suffix(taken);
    if (last->literal.empty()) last->unlink();
    reader.advance(start + length - pos);
    return newAutolink(context.document(), subject.substr(start, length), kind);
  }
};

// No e-mail address is shorter than this ("a@.b").
constexpr std::size_t kShortestEmail = 4;

bool mayHoldEmail(std::string_view text) {
  return text.size() >= kShortestEmail && text::findFirstOf<'@'>(text, 0) < text.size();
}

// Splits a text that may hold e-mail addresses into text and autolink nodes.
void linkEmails(Document& document, Node& textNode) {
  const std::string_view text = textNode.literal;
  std::size_t emitted = 0;  // text before this offset has been moved into new nodes
  for (auto match = findEmail(text, 0); match; match = findEmail(text, emitted)) {
    if (match->start > emitted) {
      Node* before = document.newNode(kinds::Text);
      before->literal = text.substr(emitted, match->start - emitted);
      textNode.insertBefore(before);
    }
    const std::string_view shown = text.substr(match->start, match->end - match->start);
    // An address written with "mailto:" is its own destination.
    textNode.insertBefore(
        newAutolink(document, shown, match->mailto ? AutolinkKind::url : AutolinkKind::email));
    emitted = match->end;
  }
  if (emitted == 0) return;
  textNode.literal = text.substr(emitted);
  if (textNode.literal.empty()) textNode.unlink();
}

// Identifies the parts that may hold an e-mail address. Text nodes hold the
// bytes the inline scan passes over, except that an escaped "@" or an
// entity ("&#64;", "&commat;") may stand for one; the scan offers these to
// AtNoteParser, which notes the part (ParseContext::notePart), so the
// transformer need not search a part's text to know that it holds none.
constexpr char kAtNoteKey = 0;

// Takes nothing: it only notes where an "@" may come from.
class AtNoteParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "@&\\"; }
  // "&#" or "&commat;", and "\\@".
  std::string_view bytesAfter(char trigger) const override {
    return trigger == '&' ? "#c" : trigger == '\\' ? "@" : "";
  }

  Node* parse(Node& /*parent*/, Reader& reader, ParseContext& context) const override {
    const std::string_view rest = reader.source().substr(reader.offset());
    const bool mayGiveAt = rest[0] == '@'   ? true
                           : rest[0] == '&' ? rest.starts_with("&#") || rest.starts_with("&commat;")
                                            : rest.starts_with("\\@");
    if (mayGiveAt) context.notePart(&kAtNoteKey);
    return nullptr;
  }
};

bool isLinkLike(NodeKind kind) {
  return kind == kinds::Link || kind == kinds::Image || kind == kinds::AutoLink;
}

class EmailTransformer : public TreeTransformer {
 public:
  Scope scope(ParseContext& /*context*/) const override { return Scope::EachPart; }
  // Part by part, most parts hold no "@": they are not offered.
  const void* partNote() const override { return &kAtNoteKey; }
  void transform(Node& root, ParseContext& context) const override {
    std::vector<Node*> texts;
    collectTexts(root, context.document(), texts);
    for (Node* text : texts) linkEmails(context.document(), *text);
  }

 private:
  // Text nodes outside links and images that may hold an address, in
  // document order, each run of neighbouring text nodes merged into one
  // (inline parsing splits text at "_" and other delimiters, which may sit
  // inside an address). Collected first because linking inserts new nodes
  // next to them.
  static void collectTexts(Node& root, Document& document, std::vector<Node*>& texts) {
    Node* node = &root;
    while (node != nullptr) {
      if (node->kind == kinds::Text) {
        if (runMayHoldEmail(*node)) {
          mergeFollowingTexts(*node, document);
          if (mayHoldEmail(node->literal)) texts.push_back(node);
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

  // Whether the run of text nodes starting at `text` holds an "@".
  static bool runMayHoldEmail(const Node& text) {
    for (const Node* piece = &text; piece != nullptr && piece->kind == kinds::Text; piece = piece->next) {
      if (text::findFirstOf<'@'>(piece->literal, 0) < piece->literal.size()) return true;
    }
    return false;
  }

  static void mergeFollowingTexts(Node& text, Document& document) {
    if (text.next == nullptr || text.next->kind != kinds::Text) return;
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
  }
};

}  // namespace

void AutolinkExtension::extend(Engine& engine) const {
  // Its triggers are its own, so its place among the inline parsers matters not.
  engine.addInlineParser(std::make_shared<BareLinkParser>(), priority::kLink + 50);
  // Takes nothing, so its place matters not either.
  engine.addInlineParser(std::make_shared<AtNoteParser>(), priority::kLink + 60);
  // After the table's code spans (100), before the footnotes' back-links (300).
  engine.addTreeTransformer(std::make_shared<EmailTransformer>(), priority::kEmailAutolinks);
}

}  // namespace tolva::markdown::ext
