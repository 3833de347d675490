#pragma once
// Engine internals shared by the parsing and rendering phases.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "markdown/engine.h"

namespace tolva::markdown {

template <class T>
struct Registered {
  std::shared_ptr<const T> item;
  int priority = 0;
  int order = 0;  // registration order breaks ties
};

struct Engine::Impl {
  std::vector<Registered<BlockParser>> blockParsers;
  std::vector<Registered<InlineParser>> inlineParsers;
  std::vector<Registered<ParagraphTransformer>> paragraphTransformers;
  std::vector<Registered<TreeTransformer>> treeTransformers;
  using DirectRenderFunction = WalkStatus (*)(RenderContext&, const Node&, bool);
  struct RenderEntry {
    RenderFunction function;
    int priority = 0;
    DirectRenderFunction direct = nullptr;  // the function itself when it is a plain function
  };
  std::vector<RenderEntry> renderFunctions;  // indexed by kind
  struct PlainTextEntry {
    PlainTextFunction function;
    int priority = 0;
  };
  std::vector<PlainTextEntry> plainTextFunctions;              // indexed by kind
  std::vector<std::shared_ptr<const ChildMaker>> childMakers;  // indexed by kind

  const ChildMaker* childMaker(NodeKind kind) const {
    return kind < childMakers.size() ? childMakers[kind].get() : nullptr;
  }
  const PlainTextFunction* plainTextFunction(NodeKind kind) const {
    return kind < plainTextFunctions.size() && plainTextFunctions[kind].function
               ? &plainTextFunctions[kind].function
               : nullptr;
  }
  bool headingIds = false;
  bool cjkFriendlyEmphasis = false;
  const BlockParser* paragraphParser = nullptr;  // the fallback for text lines
  int registrations = 0;

  // Dispatch tables rebuilt after each registration.
  std::array<std::vector<const BlockParser*>, 256> blockParsersByByte;  // triggered and untriggered, in order
  // A set of bytes, and kNoByte for "no byte" (the trigger starts or ends
  // the text); set 0 of the lists below holds everything, so that a look-up
  // answers without a test for "no set".
  static constexpr std::size_t kNoByte = 256;
  using ByteSet = std::array<bool, 257>;
  // The parsers of each trigger byte, in order, each with the bytes that
  // must follow the trigger for it to be called (InlineParser::bytesAfter):
  // an index into inlineBytesAfter, 0 when any byte may.
  struct InlineEntry {
    const InlineParser* parser = nullptr;
    std::uint8_t after = 0;
  };
  std::array<std::vector<InlineEntry>, 256> inlineParsersByByte;
  std::vector<ByteSet> inlineBytesAfter;
  std::array<bool, 256> inlineSpecial{};  // bytes where inline scanning stops
  // Per trigger byte, the bytes that must come before it for any of its
  // parsers to be tried (InlineParser::bytesBefore): an index into
  // inlineBytesBefore, 0 when any byte may.
  std::array<std::uint8_t, 256> inlineFilter{};
  std::vector<ByteSet> inlineBytesBefore;
  // With such filters, where scanning stops by the byte and the one before
  // it, indexed by byte << 8 | byte before (one table of 64 KiB); empty
  // without them. A trigger that the byte before rules out then costs the
  // scan no more than any other byte of text: no stop, and no mispredicted
  // branch out of the scanning loop and back into it.
  std::vector<std::uint8_t> inlineStopPairs;

  void rebuild();
};

namespace detail {

// The parsing phases, implemented in their own files.
void parseBlocks(const Engine::Impl& engine, Document& document, ParseContext& context);
// Parses the inline text of every block in the subtree of `top`. A survey
// leaves each block without its inline nodes and keeps its lines, so that it
// can be parsed again.
enum class InlinePass { Final, Survey };
void parseInlines(const Engine::Impl& engine, Document& document, ParseContext& context, Node& top,
                  InlinePass pass = InlinePass::Final);
// Writes the subtree of `top` as HTML.
void renderHtml(const Engine::Impl& engine, RenderContext& context, const Node& top);
// Calls the render function of `node` alone, entering or leaving it.
inline WalkStatus renderNodeOnly(const Engine::Impl& engine, RenderContext& context, const Node& node,
                                 bool entering) {
  if (node.kind >= engine.renderFunctions.size()) return WalkStatus::Continue;
  const Engine::Impl::RenderEntry& entry = engine.renderFunctions[node.kind];
  if (entry.direct != nullptr) return entry.direct(context, node, entering);
  if (!entry.function) return WalkStatus::Continue;
  return entry.function(context, node, entering);
}

// Core registrations.
void registerCoreBlockParsers(Engine& engine, Engine::Impl& impl);
void registerCoreInlineParsers(Engine& engine);
void registerCoreRenderFunctions(Engine& engine);

// The inline parsing state of the block being parsed (delimiter and bracket
// stacks); defined in inline_parsing.cpp.
struct InlineState;

// Where a line starts: its number and the offset of its first byte; for a
// sampled line, also the last top-level block that had started before it
// (a block may be taken out of the tree later: check its parent).
struct LineStart {
  int line = 0;
  std::size_t offset = 0;
  Node* topLevel = nullptr;
};

struct Conversion {
  Conversion();
  ~Conversion();
  const Engine::Impl* engine = nullptr;
  Document* document = nullptr;
  InlineState* inlines = nullptr;
  // The inline state, kept between blocks so that its stacks keep their room.
  std::unique_ptr<InlineState> inlineState;
  Node* paragraphToInterrupt = nullptr;  // block level: the open paragraph a new block would end
  // Block level: the open paragraph that would take the line as a lazy
  // continuation line if no block starts on it; blocks that cannot
  // interrupt a paragraph do not start then.
  Node* lazyParagraph = nullptr;
  // Paragraphs left empty by their link reference definitions. They count
  // as blocks until block parsing ends (a definition is a block when a
  // list's looseness is decided) and are removed then.
  std::vector<Node*> emptiedParagraphs;
  // The starts of lines kLineSampleGap lines apart (or a few more: a block
  // may take several lines at once), in order, so that an offset in the
  // text can be told its line without counting from the top.
  static constexpr int kLineSampleGap = 64;
  std::vector<LineStart> lineSamples;
  // Part by part: the distinct partNote() keys of the transformers (bit i
  // of partNotes stands for keys[i]), and the keys noted while the part
  // being written had its inlines parsed.
  std::vector<const void*> partNoteKeys;
  std::uint64_t partNotes = 0;
  // Block level: a thematic break scan failed at this offset, so none can
  // start before it on the same line (keeps "- - - ... x" linear).
  std::size_t thematicBreakKill = 0;
};

}  // namespace detail

}  // namespace tolva::markdown
