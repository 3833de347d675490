#pragma once
// The syntax tree: nodes, their kinds, and the per-conversion document that
// owns them. Nodes live in an arena owned by the Document, so pointers stay
// valid for the whole conversion and nothing is freed node by node.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::markdown {

class BlockParser;

// Node types are small integers. The core kinds are fixed; extensions get
// new ones from nodeKind(name), which returns the same number for the same
// name for the life of the process.
using NodeKind = std::uint16_t;

namespace kinds {
inline constexpr NodeKind Document = 0;
inline constexpr NodeKind Paragraph = 1;
inline constexpr NodeKind Heading = 2;  // ATX or setext; level in Node::level
inline constexpr NodeKind ThematicBreak = 3;
inline constexpr NodeKind CodeBlock = 4;   // indented code; content in Node::literal
inline constexpr NodeKind FencedCode = 5;  // content in literal, info in BlockData::info
inline constexpr NodeKind HtmlBlock = 6;   // raw HTML in literal
inline constexpr NodeKind BlockQuote = 7;
inline constexpr NodeKind List = 8;  // list data in BlockData
inline constexpr NodeKind ListItem = 9;
inline constexpr NodeKind Text = 10;  // bytes in literal (escapes and entities resolved)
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
struct Segment {
  std::size_t start = 0;
  std::size_t stop = 0;
  int padding = 0;
  bool forceNewline = false;
};

// The text of a segment as described above, appended to `out`.
void appendSegmentText(std::string& out, std::string_view source, const Segment& segment);

// Base of payloads that extensions attach to nodes (Node::data).
struct NodeData {
  virtual ~NodeData();
};

// Block-level state: the lines a leaf block collected and what the parser
// that opened it needs to know. Every block node has one (Node::block).
struct BlockData {
  const BlockParser* parser = nullptr;  // the parser that opened the block
  std::vector<Segment> lines;           // raw lines of a leaf block, in document-text offsets
  bool open = true;                     // still receiving lines
  bool lastLineBlank = false;           // internal: list tightness
  int startLine = 0;                    // 0-based line number where the block started

  // Fenced code: info string with escapes and entities resolved; fence data.
  std::string_view info;
  char fenceChar = 0;
  int fenceLength = 0;
  int fenceIndent = 0;

  // Heading: the identifier ("" when none); true for setext headings.
  std::string_view id;
  bool setext = false;

  // List / list item.
  bool ordered = false;
  bool tight = true;
  char marker = 0;       // bullet character, or '.' / ')' after an ordered number
  int start = 1;         // first number of an ordered list
  int markerOffset = 0;  // item: columns of indentation before the marker
  int padding = 0;       // item: columns from the marker start to the content

  int htmlType = 0;  // HTML block: start condition 1..7

  // Blocks whose text is parsed for inline syntax after block parsing
  // (paragraphs, headings, and extension blocks such as table cells). The
  // inline text is `inlineText` when `hasInlineText` is set, else the lines
  // joined (leading and trailing blanks of the whole removed).
  bool inlineContent = false;
  bool hasInlineText = false;
  std::string_view inlineText;
};

// One node of the tree. Links are raw pointers into the Document's arena.
struct Node {
  NodeKind kind = kinds::Document;
  std::uint8_t level = 0;   // Heading level 1..6; free for extensions on their own kinds
  bool flag = false;        // free for extensions on their own kinds
  std::int32_t number = 0;  // free for extensions on their own kinds
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* lastChild = nullptr;
  Node* prev = nullptr;
  Node* next = nullptr;
  std::string_view literal;    // meaning per kind (see kinds); points into document-owned storage
  std::string_view extra;      // second string for links/images (title) and autolinks (text)
  BlockData* block = nullptr;  // non-null for block nodes
  NodeData* data = nullptr;    // extension payload (owned by the Document)

  bool isBlock() const { return block != nullptr; }

  void appendChild(Node* child);
  void prependChild(Node* child);
  void insertBefore(Node* sibling);  // puts `sibling` just before this node
  void insertAfter(Node* sibling);   // puts `sibling` just after this node
  void unlink();                     // detaches this node (and its subtree) from its parent
};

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
  Node* newNode(NodeKind kind);
  // A new unlinked block node of `kind`, opened by `parser`.
  Node* newBlock(NodeKind kind, const BlockParser* parser);
  // A copy of `bytes` that lives as long as the document.
  std::string_view store(std::string_view bytes);
  // Takes ownership of an extension payload and returns it.
  template <class T>
  T* own(std::unique_ptr<T> data) {
    T* raw = data.get();
    payloads_.push_back(std::move(data));
    return raw;
  }

  // Engine use: the engine may write a long document one top-level block at
  // a time and then reuse the memory of that block's inline nodes. Inline
  // nodes made after markInlineNodes() are handed out again after
  // releaseInlineNodes(mark); nothing may reach them once released. Block
  // nodes and stored strings are never released.
  struct InlineMark {
    std::size_t chunk = 0;
    std::size_t used = 0;
  };
  InlineMark markInlineNodes() const { return inlineNodes_.mark(); }
  void releaseInlineNodes(InlineMark mark) { inlineNodes_.release(mark); }

 private:
  // Objects come from chunks that grow geometrically, so small documents
  // stay small and large ones need few allocations. Released objects are
  // handed out again, reset to their initial state.
  template <class T>
  class Pool {
   public:
    T* allocate() {
      if (chunks_.empty() || used_ == chunks_[chunk_].capacity) advance();
      Chunk& chunk = chunks_[chunk_];
      T* object = &chunk.objects[used_];
      if (used_ < chunk.handedOut) {
        *object = T{};
      } else {
        chunk.handedOut = used_ + 1;
      }
      ++used_;
      return object;
    }
    InlineMark mark() const { return {chunk_, used_}; }
    void release(InlineMark mark) {
      chunk_ = mark.chunk;
      used_ = mark.used;
    }

   private:
    struct Chunk {
      std::unique_ptr<T[]> objects;
      std::size_t capacity = 0;
      std::size_t handedOut = 0;  // objects below this index were used before
    };
    void advance() {
      used_ = 0;
      if (!chunks_.empty() && chunk_ + 1 < chunks_.size()) {
        ++chunk_;
        return;
      }
      // Chunks stay below the allocator's mmap threshold, so repeated
      // conversions reuse heap memory instead of faulting in new pages.
      constexpr std::size_t kMaxChunk = std::max<std::size_t>(1, 96 * 1024 / sizeof(T));
      std::size_t capacity =
          chunks_.empty() ? 32 : std::min<std::size_t>(chunks_.back().capacity * 2, kMaxChunk);
      chunks_.push_back(Chunk{std::unique_ptr<T[]>(new T[capacity]), capacity, 0});
      chunk_ = chunks_.size() - 1;
    }

    std::vector<Chunk> chunks_;
    std::size_t chunk_ = 0;  // the chunk being handed out
    std::size_t used_ = 0;   // objects of that chunk handed out
  };

  std::string_view source_;
  Pool<Node> inlineNodes_;
  Pool<Node> blockNodes_;
  Pool<BlockData> blocks_;
  std::vector<std::unique_ptr<NodeData>> payloads_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::size_t chunkSize_ = 0;
  Node* root_ = nullptr;
};

}  // namespace tolva::markdown
