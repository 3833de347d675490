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

std::string nodeKindName(NodeKind kind) {
  KindTable& table = kindTable();
  std::lock_guard lock(table.mutex);
  return kind < table.names.size() ? table.names[kind] : std::string();
}

void appendSegmentText(std::string& out, std::string_view source, const Segment& segment) {
  out.append(static_cast<std::size_t>(segment.padding), ' ');
  out.append(source.substr(segment.start, segment.stop - segment.start));
  if (segment.forceNewline && (out.empty() || out.back() != '\n')) out.push_back('\n');
}

NodeData::~NodeData() = default;

void Node::appendChild(Node* child) {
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

void Node::prependChild(Node* child) {
  child->unlink();
  child->parent = this;
  child->next = firstChild;
  if (firstChild) {
    firstChild->prev = child;
  } else {
    lastChild = child;
  }
  firstChild = child;
}

void Node::insertBefore(Node* sibling) {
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
  parent = prev = next = nullptr;
}

Document::Document(std::string_view source) : source_(source) {
  root_ = newBlock(kinds::Document, nullptr);
}

Node* Document::newNode(NodeKind kind) {
  Node* node = inlineNodes_.allocate();
  node->kind = kind;
  return node;
}

Node* Document::newBlock(NodeKind kind, const BlockParser* parser) {
  Node* node = blockNodes_.allocate();
  node->kind = kind;
  node->block = blocks_.allocate();
  node->block->parser = parser;
  return node;
}

std::string_view Document::store(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > chunkSize_ - chunkUsed_) {
    std::size_t size = std::max<std::size_t>(bytes.size(), 64 * 1024);
    chunks_.push_back(std::unique_ptr<char[]>(new char[size]));
    chunkSize_ = size;
    chunkUsed_ = 0;
  }
  char* target = chunks_.back().get() + chunkUsed_;
  std::memcpy(target, bytes.data(), bytes.size());
  chunkUsed_ += bytes.size();
  return {target, bytes.size()};
}

}  // namespace tolva::markdown
