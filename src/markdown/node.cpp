/*
 * Numbers node kinds by name, keeps the parent and sibling links of the tree consistent, and turns
 * line segments into text. Kind lookups share one table behind a mutex; the tree and document
 * operations take no lock. Document::newBlock ties each block's line list to the document's arena,
 * from which LineList::grow draws when a full list cannot extend in place.
 */
#include "markdown/node.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace tolva::markdown {

namespace {

// The process-wide table of kind names. Kinds are registered at start-up and
// only looked up afterwards; the mutex keeps late registrations safe.
struct KindTable {
  std::mutex mutex;
  std::vector<std::string> names;
  std::unordered_map<std::string, NodeKind> byName;

  KindTable() {
    // A name's position is its number, so the order must match the constants in kinds: "Text" is
    // the eleventh name and gets 10, the value of kinds::Text.
    for (const char* name :
         {"Document",   "Paragraph", "Heading",  "ThematicBreak", "CodeBlock", "FencedCode", "HtmlBlock",
          "BlockQuote", "List",      "ListItem", "Text",          "SoftBreak", "HardBreak",  "CodeSpan",
          "Emphasis",   "Strong",    "Link",     "Image",         "AutoLink",  "RawHtml"}) {
      byName.emplace(name, static_cast<NodeKind>(names.size()));
      names.emplace_back(name);
    }
  }
};

KindTable& kindTable() {
  static KindTable table;
  return table;
}

}  // namespace

NodeKind nodeKind(std::string_view name) {
  KindTable& table = kindTable();
  std::lock_guard lock(table.mutex);
  auto found = table.byName.find(std::string(name));
  if (found != table.byName.end()) return found->second;
  auto kind = static_cast<NodeKind>(table.names.size());
  table.names.emplace_back(name);
  table.byName.emplace(std::string(name), kind);
  return kind;
}

// Returns a copy, since a later registration may reallocate the names once the lock is released.
std::string nodeKindName(NodeKind kind) {
  KindTable& table = kindTable();
  std::lock_guard lock(table.mutex);
  return kind < table.names.size() ? table.names[kind] : std::string();
}

// With padding 2, bytes "a" and forceNewline set, this appends two spaces, "a" and a newline;
// bytes "a\n" get no second newline.
void appendSegmentText(std::string& out, std::string_view source, const Segment& segment) {
  const std::string_view bytes = source.substr(segment.start, segment.stop - segment.start);
  out.append(static_cast<std::size_t>(segment.padding), ' ');
  out.append(bytes);
  if (segment.forceNewline && (bytes.empty() || bytes.back() != '\n')) out.push_back('\n');
}

void LineList::grow() {
  // A list that is not the arena's last run (or is new) moves to a run
  // twice its size.
  const std::uint32_t capacity = capacity_ == 0 ? 1 : capacity_ * 2;
  Segment* moved = store_->allocate(capacity);
  if (size_ > 0) std::memcpy(moved, data_, size_ * sizeof(Segment));
  data_ = moved;
  capacity_ = capacity;
}

void Node::appendChild(Node* child) {
  // Unlinking comes first so that a child already in this list can be moved to its end: lastChild
  // is read after the update, and the child's next is left null.
  child->unlink();
  child->parent = this;
  child->prev = lastChild;
  if (lastChild) {
    lastChild->next = child;
  } else {
    firstChild = child;
  }
  lastChild = child;
}

void Node::insertBefore(Node* sibling) {
  // Must precede the reads of prev: if sibling is already the previous node, unlinking it changes
  // prev.
  sibling->unlink();
  sibling->parent = parent;
  sibling->next = this;
  sibling->prev = prev;
  if (prev) {
    prev->next = sibling;
  } else if (parent) {
    parent->firstChild = sibling;
  }
  prev = sibling;
}

void Node::insertAfter(Node* sibling) {
  sibling->unlink();
  sibling->parent = parent;
  sibling->prev = this;
  sibling->next = next;
  if (next) {
    next->prev = sibling;
  } else if (parent) {
    parent->lastChild = sibling;
  }
  next = sibling;
}

void Node::unlink() {
  if (prev) {
    prev->next = next;
  } else if (parent) {
    parent->firstChild = next;
  }
  if (next) {
    next->prev = prev;
  } else if (parent) {
    parent->lastChild = prev;
  }
  // With the links cleared, a second unlink changes nothing; the node's own children stay
  // attached.
  parent = prev = next = nullptr;
}

Document::Document(std::string_view source) : source_(source) {
  root_ = newBlock(kinds::Document, nullptr);
}

std::string_view Document::join(const LineList& lines) {
  // Measured first, so that the text is written once, in place.
  const auto newlineAfter = [&](const Segment& line) {
    // The empty case is tested first because the byte before stop then lies outside the segment:
    // at offset 0 the index would wrap around, and elsewhere the previous line's newline would
    // suppress the break.
    return line.forceNewline && (line.stop == line.start || source_[line.stop - 1] != '\n');
  };
  std::size_t size = 0;
  for (const Segment& line : lines) {
    size += static_cast<std::size_t>(line.padding) + (line.stop - line.start) + (newlineAfter(line) ? 1 : 0);
  }
  if (size == 0) return {};
  char* at = bytes_.allocate(size);
  std::size_t used = 0;
  for (const Segment& line : lines) {
    std::memset(at + used, ' ', static_cast<std::size_t>(line.padding));
    used += static_cast<std::size_t>(line.padding);
    std::memcpy(at + used, source_.data() + line.start, line.stop - line.start);
    used += line.stop - line.start;
    if (newlineAfter(line)) at[used++] = '\n';
  }
  return {at, size};
}

Node* Document::newBlock(NodeKind kind, const BlockParser* parser) {
  void* room = nullptr;
  if (!recycled_.empty()) {
    // The node is the storage's first member, so its address is the storage's.
    room = reinterpret_cast<BlockNodeStorage*>(recycled_.back());
    recycled_.pop_back();
  } else {
    room = blocks_.allocate(1);
  }
  // Constructing anew resets every field, so a recycled block carries over no links, lines or
  // flags.
  auto* storage = new (room) BlockNodeStorage();
  Node* node = &storage->node;
  node->kind = kind;
  node->block = &storage->data;
  node->block->parser = parser;
  node->block->lines.store_ = &lines_;
  return node;
}

}  // namespace tolva::markdown
