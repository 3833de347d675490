#pragma once
// The syntax tree: nodes, their kinds, and the per-conversion document that
// owns them. Nodes, block records, line lists and stored strings live in
// arenas owned by the Document, so pointers stay valid for the whole
// conversion (or, for what is made while one part is written, until that
// part is done) and nothing is freed piece by piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tolva::markdown {

class BlockParser;

// Node types are small integers. The core kinds are fixed; extensions get
// new ones from nodeKind(name), which returns the same number for the same
// name for the life of the process.
using NodeKind = std::uint16_t;

namespace kinds {
// Named as the enumerators of a closed kind list would be.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr NodeKind Document = 0;
inline constexpr NodeKind Paragraph = 1;
// ATX or setext; level in Node::level, identifier in Node::extra ("" when none)
inline constexpr NodeKind Heading = 2;
inline constexpr NodeKind ThematicBreak = 3;
inline constexpr NodeKind CodeBlock = 4;  // indented code; content in Node::literal
// Content in literal, info string (escapes and entities resolved) in extra,
// the length of the opening fence in kindValue.
inline constexpr NodeKind FencedCode = 5;
inline constexpr NodeKind HtmlBlock = 6;  // raw HTML in literal
inline constexpr NodeKind BlockQuote = 7;
// Marker and tightness in BlockData, the first number of an ordered list in
// Node::kindValue.
inline constexpr NodeKind List = 8;
inline constexpr NodeKind ListItem = 9;
inline constexpr NodeKind Text = 10;  // bytes in literal (escapes and entities resolved); see Node::keepApart
inline constexpr NodeKind SoftBreak = 11;
inline constexpr NodeKind HardBreak = 12;
inline constexpr NodeKind CodeSpan = 13;  // code in literal
inline constexpr NodeKind Emphasis = 14;
inline constexpr NodeKind Strong = 15;
inline constexpr NodeKind Link = 16;      // destination in literal, title in extra
inline constexpr NodeKind Image = 17;     // destination in literal, title in extra
inline constexpr NodeKind AutoLink = 18;  // href (unescaped) in literal, shown text in extra
inline constexpr NodeKind RawHtml = 19;   // inline HTML in literal
inline constexpr NodeKind CoreCount = 20;
// NOLINTEND(readability-identifier-naming)
}  // namespace kinds

// The kind registered under `name`, registering it on first use. Thread-safe;
// core kinds are pre-registered under their names ("Paragraph", "Heading", ...).
NodeKind nodeKind(std::string_view name);
// The name a kind was registered under ("" for an unknown number).
std::string nodeKindName(NodeKind kind);

// A piece of a source line: bytes [start, stop) of the text a reader works
// on, preceded by `padding` spaces (what is left of a tab that indentation
// consumed only in part) and followed by a line break when `forceNewline` is
// set and the bytes do not already end with one.
// Offsets are 32-bit (texts are shorter than 2 GiB) and the padding is at
// most 3: a long document holds a segment for every line.
struct Segment {
  Segment() = default;
  constexpr Segment(std::size_t from, std::size_t to, int spaces = 0, bool newline = false)
      : start(static_cast<std::uint32_t>(from)),
        stop(static_cast<std::uint32_t>(to)),
        padding(static_cast<std::uint8_t>(spaces)),
        forceNewline(newline) {}

  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  std::uint8_t padding = 0;
  bool forceNewline = false;
};

// The text of a segment as described above, appended to `out`.
void appendSegmentText(std::string& out, std::string_view source, const Segment& segment);

namespace detail {

// A point in an Arena's handing out (see Arena::mark).
struct ArenaMark {
  std::size_t chunk = 0;
  std::size_t used = 0;
};

// Hands out runs of T from chunks that grow geometrically, so small
// documents stay small and large ones need few allocations. A mark taken
// at any time can be released later: everything handed out after it is
// handed out again (the chunks are kept). Chunks stay below the
// allocator's mmap threshold, so repeated conversions reuse heap memory
// instead of faulting in new pages. Objects are not constructed or
// destroyed here; T must be trivially destructible.
template <class T>
class Arena {
  static_assert(std::is_trivially_destructible_v<T>);

 public:
  using Mark = ArenaMark;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Uninitialised room for `count` objects.
  T* allocate(std::size_t count) {
    if (chunks_.empty() || count > chunks_[chunk_].capacity - used_) advance(count);
    T* at = chunks_[chunk_].items.get() + used_;
    used_ += count;
    return at;
  }
  // Grows the last run handed out, [run, run + count), by `more` objects in
  // place; false when it is not the last run or the chunk is full.
  bool extend(const T* run, std::size_t count, std::size_t more) {
    if (chunks_.empty()) return false;
    const Chunk& chunk = chunks_[chunk_];
    if (run + count != chunk.items.get() + used_ || more > chunk.capacity - used_) return false;
    used_ += more;
    return true;
  }
  Mark mark() const { return {chunk_, used_}; }
  // Gives back every chunk, and the memory with it.
  void clear() {
    chunks_.clear();
    chunk_ = 0;
    used_ = 0;
  }
  void release(Mark mark) {
    chunk_ = mark.chunk;
    used_ = mark.used;
  }

 private:
  struct Free {
    void operator()(T* items) const {
      ::operator delete(static_cast<void*>(items), std::align_val_t(alignof(T)));
    }
  };
  struct Chunk {
    std::unique_ptr<T, Free> items;
    std::size_t capacity = 0;
  };

  void advance(std::size_t count) {
    // A chunk given back by release() is used again when the run fits.
    if (!chunks_.empty() && chunk_ + 1 < chunks_.size() && chunks_[chunk_ + 1].capacity >= count) {
      ++chunk_;
      used_ = 0;
      return;
    }
    constexpr std::size_t kMaxChunk = std::max<std::size_t>(1, 96 * 1024 / sizeof(T));
    const std::size_t grown =
        chunks_.empty() ? 32 : std::min<std::size_t>(chunks_[chunk_].capacity * 2, kMaxChunk);
    const std::size_t capacity = std::max(grown, count);
    Chunk chunk{std::unique_ptr<T, Free>(
                    static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))))),
                capacity};
    const std::size_t at = chunks_.empty() ? 0 : chunk_ + 1;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(at), std::move(chunk));
    chunk_ = at;
    used_ = 0;
  }

  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk being handed out
  std::size_t used_ = 0;   // objects of that chunk handed out
};

}  // namespace detail

// The lines a leaf block collected: a list of segments kept in the
// document's arena. It reads like a vector; appending to the lines of the
// block that took the last line (the usual case) needs no copy.
class LineList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Segment& operator[](std::size_t index) { return data_[index]; }
  const Segment& operator[](std::size_t index) const { return data_[index]; }
  Segment* begin() { return data_; }
  Segment* end() { return data_ + size_; }
  const Segment* begin() const { return data_; }
  const Segment* end() const { return data_ + size_; }
  Segment& front() { return data_[0]; }
  const Segment& front() const { return data_[0]; }
  Segment& back() { return data_[size_ - 1]; }
  const Segment& back() const { return data_[size_ - 1]; }

  void push_back(const Segment& segment) {
    if (size_ == capacity_) {
      // The lines of the block that took the last line are the arena's
      // last run: they grow in place, one line at a time, with no waste.
      if (data_ != nullptr && store_->extend(data_, capacity_, 1)) {
        ++capacity_;
      } else {
        grow();
      }
    }
    data_[size_++] = segment;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Shortens the list to `count` lines (never lengthens it).
  void resize(std::size_t count) { size_ = std::min(size_, static_cast<std::uint32_t>(count)); }
  // Moves the lines from `at` on into a list of their own (sharing the
  // storage, without a copy); this list keeps the lines before `at` and
  // must not grow again.
  LineList split(std::size_t at) {
    LineList tail = *this;
    tail.data_ = data_ + at;
    tail.size_ = tail.capacity_ = size_ - static_cast<std::uint32_t>(at);
    size_ = capacity_ = static_cast<std::uint32_t>(at);
    return tail;
  }
  // Removes the lines [first, last).
  Segment* erase(Segment* first, Segment* last) {
    std::memmove(first, last, static_cast<std::size_t>(end() - last) * sizeof(Segment));
    size_ -= static_cast<std::uint32_t>(last - first);
    return first;
  }

 private:
  friend class Document;
  void grow();

  Segment* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  detail::Arena<Segment>* store_ = nullptr;
};

// Block-level state: the lines a leaf block collected and what the parser
// that opened it needs to know. Every block node has one (Node::block). A
// long document holds a block for every few lines: the record is kept
// small, its small fields together without padding between them; what only
// a few kinds need is kept in their nodes (see kinds).
struct BlockData {
  const BlockParser* parser = nullptr;  // the parser that opened the block
  LineList lines;                       // raw lines of a leaf block, in document-text offsets

  // Blocks whose text is parsed for inline syntax after block parsing
  // (paragraphs, headings, and extension blocks such as table cells). The
  // inline text is `inlineText` when `hasInlineText` is set, else the lines
  // joined (leading and trailing blanks of the whole removed).
  std::string_view inlineText;

  int startLine = 0;              // 0-based line number where the block started (near the node)
  std::uint8_t markerOffset = 0;  // list item: columns of indentation before the marker (under 4)
  std::uint8_t padding = 0;       // list item: columns from the marker start to the content (a few)
  char fenceChar = 0;             // fenced code
  // List and list item: the bullet character, or '.' / ')' after the number
  // of an ordered one (see isOrderedMarker).
  char marker = 0;
  std::uint8_t fenceIndent = 0;  // fenced code
  std::int8_t htmlType = 0;  // HTML block: start condition 1..7 (negative while it ended on its first line)

  bool open = true;            // still receiving lines
  bool lastLineBlank = false;  // internal: list tightness
  bool setext = false;         // heading: underlined
  bool tight = true;           // list
  bool inlineContent = false;
  bool hasInlineText = false;
};

// Whether a list marker (BlockData::marker) is that of an ordered list.
inline bool isOrderedMarker(char marker) {
  return marker == '.' || marker == ')';
}

// One node of the tree. Links are raw pointers into the Document's arenas.
struct Node {
  NodeKind kind = kinds::Document;
  std::uint8_t level = 0;  // Heading level 1..6
  // Text: never joined with the text next to it (the decoded bytes of an
  // entity, a delimiter run that may still become emphasis).
  bool keepApart = false;
  // A small value that the node's kind defines: a table cell's alignment, a
  // check box's state, a footnote's number, a fenced code block's fence
  // length, an ordered list's first number. Each kind's header reads and
  // writes it through accessors of its own (tableCell(), isChecked(), ...).
  std::uint32_t kindValue = 0;
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* lastChild = nullptr;
  Node* prev = nullptr;
  Node* next = nullptr;
  BlockData* block = nullptr;  // non-null for block nodes
  std::string_view literal;    // meaning per kind (see kinds); points into document-owned storage
  // Second string: a link's or image's title, an autolink's text, a heading's
  // identifier, a fenced code block's info string.
  std::string_view extra;

  bool isBlock() const { return block != nullptr; }

  void appendChild(Node* child);
  void insertBefore(Node* sibling);  // puts `sibling` just before this node
  void insertAfter(Node* sibling);   // puts `sibling` just after this node
  void unlink();                     // detaches this node (and its subtree) from its parent
};

// An ordered list's first number (Node::kindValue of a List).
inline int listStart(const Node& list) {
  return static_cast<int>(list.kindValue);
}
inline void setListStart(Node& list, int start) {
  list.kindValue = static_cast<std::uint32_t>(start);
}

// One conversion's tree and storage. Created by the engine for each
// conversion; extensions allocate nodes and strings through it.
class Document {
 public:
  explicit Document(std::string_view source);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The Markdown text being converted (line endings normalised to "\n",
  // NUL replaced by U+FFFD). Block segments are offsets into it.
  std::string_view source() const { return source_; }
  Node& root() { return *root_; }
  const Node& root() const { return *root_; }

  // A new unlinked inline node of `kind`.
  Node* newNode(NodeKind kind) {
    Node* node = new (nodes_.allocate(1)) Node();
    node->kind = kind;
    return node;
  }
  // A new unlinked block node of `kind`, opened by `parser`.
  Node* newBlock(NodeKind kind, const BlockParser* parser);
  // Gives back an unlinked block that nothing points to any more, so that
  // the next newBlock() reuses its memory (a long run of link reference
  // definitions then costs one block, not one per paragraph).
  void recycleBlock(Node* block) { recycled_.push_back(block); }
  // The texts of `lines` (see appendSegmentText) one after another, stored
  // like store() does.
  std::string_view join(const LineList& lines);
  // A copy of `bytes` that lives as long as the nodes made at the same time.
  std::string_view store(std::string_view bytes) {
    if (bytes.empty()) return {};
    char* at = bytes_.allocate(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    return {at, bytes.size()};
  }

  // Engine use. The engine writes a long document one part at a time and
  // then reuses the memory of what that part needed: everything made after
  // mark() (nodes, block records, lines, stored strings) is handed out again
  // after release(mark), and nothing may reach it then. releaseNodes(mark)
  // gives back the nodes and block records only.
  struct Mark {
    detail::ArenaMark nodes;
    detail::ArenaMark blocks;
    detail::ArenaMark lines;
    detail::ArenaMark bytes;
  };
  Mark mark() const { return {nodes_.mark(), blocks_.mark(), lines_.mark(), bytes_.mark()}; }
  void release(const Mark& mark) {
    releaseNodes(mark);
    lines_.release(mark.lines);
    bytes_.release(mark.bytes);
  }
  void releaseNodes(const Mark& mark) {
    nodes_.release(mark.nodes);
    blocks_.release(mark.blocks);
  }

 private:
  // A block node and its record, allocated together.
  struct BlockNodeStorage {
    Node node;
    BlockData data;
  };

  std::string_view source_;
  detail::Arena<Node> nodes_;
  detail::Arena<BlockNodeStorage> blocks_;
  detail::Arena<Segment> lines_;
  detail::Arena<char> bytes_;
  Node* root_ = nullptr;
  std::vector<Node*> recycled_;  // blocks given back, each the node of a BlockNodeStorage
};

}  // namespace tolva::markdown
