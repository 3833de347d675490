#include "markdown/engine.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <span>

#include "markdown/engine_impl.h"
#include "markdown/inline_state.h"
#include "text/byte_search.h"

namespace tolva::markdown {

Extension::~Extension() = default;
BlockParser::~BlockParser() = default;
InlineParser::~InlineParser() = default;
ParagraphTransformer::~ParagraphTransformer() = default;
TreeTransformer::~TreeTransformer() = default;
ChildMaker::~ChildMaker() = default;
DelimiterProcessor::~DelimiterProcessor() = default;
IdentifierSource::~IdentifierSource() = default;

namespace detail {
Conversion::Conversion() = default;
Conversion::~Conversion() = default;
}  // namespace detail

namespace {

template <class T>
void insertSorted(std::vector<Registered<T>>& list, std::shared_ptr<const T> item, int priority, int order) {
  Registered<T> entry{std::move(item), priority, order};
  auto position = std::upper_bound(list.begin(), list.end(), entry, [](const auto& a, const auto& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  list.insert(position, std::move(entry));
}

}  // namespace

void Engine::Impl::rebuild() {
  for (auto& list : blockParsersByByte) list.clear();
  for (const auto& entry : blockParsers) {
    std::string_view triggers = entry.item->triggers();
    for (int byte = 0; byte < 256; ++byte) {
      if (triggers.empty() || triggers.find(static_cast<char>(byte)) != std::string_view::npos) {
        blockParsersByByte[byte].push_back(entry.item.get());
      }
    }
  }
  for (auto& list : inlineParsersByByte) list.clear();
  inlineSpecial.fill(false);
  ByteSet everything;
  everything.fill(true);
  inlineBytesAfter.assign(1, everything);
  for (const auto& entry : inlineParsers) {
    for (char trigger : entry.item->triggers()) {
      auto byte = static_cast<unsigned char>(trigger);
      auto& list = inlineParsersByByte[byte];
      inlineSpecial[byte] = true;
      if (std::any_of(list.begin(), list.end(),
                      [&](const InlineEntry& listed) { return listed.parser == entry.item.get(); }))
        continue;
      std::uint8_t after = 0;
      if (const std::string_view bytes = entry.item->bytesAfter(trigger);
          !bytes.empty() && inlineBytesAfter.size() <= 255) {
        ByteSet set{};
        for (char c : bytes) set[static_cast<unsigned char>(c)] = true;
        after = static_cast<std::uint8_t>(inlineBytesAfter.size());
        inlineBytesAfter.push_back(set);
      }
      list.push_back({entry.item.get(), after});
    }
  }
  // Bytes the inline scanner always handles itself.
  const std::string_view scannerBytes = "\n\\&";
  for (char c : scannerBytes) inlineSpecial[static_cast<unsigned char>(c)] = true;
  inlineFilter.fill(0);
  inlineBytesBefore.assign(1, everything);
  for (int byte = 0; byte < 256; ++byte) {
    const auto& parsers = inlineParsersByByte[static_cast<std::size_t>(byte)];
    const char trigger = static_cast<char>(byte);
    const bool filtered = !parsers.empty() && scannerBytes.find(trigger) == std::string_view::npos &&
                          std::all_of(parsers.begin(), parsers.end(), [&](const InlineEntry& entry) {
                            return !entry.parser->bytesBefore(trigger).empty();
                          });
    if (!filtered || inlineBytesBefore.size() > 255) continue;
    ByteSet before{};
    for (const InlineEntry& entry : parsers) {
      for (char c : entry.parser->bytesBefore(trigger)) before[static_cast<unsigned char>(c)] = true;
    }
    before[kNoByte] = before[0];  // NUL stands for the start of the text
    inlineFilter[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(inlineBytesBefore.size());
    inlineBytesBefore.push_back(before);
  }
  inlineStopPairs.clear();
  if (inlineBytesBefore.size() == 1) return;
  inlineStopPairs.resize(std::size_t{1} << 16);
  for (std::size_t byte = 0; byte < 256; ++byte) {
    if (!inlineSpecial[byte]) continue;
    const ByteSet& before = inlineBytesBefore[inlineFilter[byte]];
    for (std::size_t previous = 0; previous < 256; ++previous)
      inlineStopPairs[byte << 8 | previous] = before[previous] ? 1 : 0;
  }
}

Engine::Engine() : impl_(std::make_unique<Impl>()) {
  detail::registerCoreBlockParsers(*this, *impl_);
  detail::registerCoreInlineParsers(*this);
  detail::registerCoreRenderFunctions(*this);
}

Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

void Engine::addBlockParser(std::shared_ptr<const BlockParser> parser, int priority) {
  if (!parser) return;
  insertSorted(impl_->blockParsers, std::move(parser), priority, impl_->registrations++);
  impl_->rebuild();
}

void Engine::addInlineParser(std::shared_ptr<const InlineParser> parser, int priority) {
  if (!parser) return;
  insertSorted(impl_->inlineParsers, std::move(parser), priority, impl_->registrations++);
  impl_->rebuild();
}

void Engine::addParagraphTransformer(std::shared_ptr<const ParagraphTransformer> transformer, int priority) {
  if (!transformer) return;
  insertSorted(impl_->paragraphTransformers, std::move(transformer), priority, impl_->registrations++);
}

void Engine::addTreeTransformer(std::shared_ptr<const TreeTransformer> transformer, int priority) {
  if (!transformer) return;
  insertSorted(impl_->treeTransformers, std::move(transformer), priority, impl_->registrations++);
}

void Engine::addRenderFunction(NodeKind kind, RenderFunction function, int priority) {
  if (!function) return;
  auto& table = impl_->renderFunctions;
  if (table.size() <= kind) table.resize(kind + 1u);
  auto& entry = table[kind];
  if (entry.function && priority >= entry.priority) return;
  // A plain function is called directly, without the std::function layer:
  // the walk calls one for every node.
  const auto* direct = function.target<Impl::DirectRenderFunction>();
  entry = {std::move(function), priority, direct != nullptr ? *direct : nullptr};
}

void Engine::addPlainTextFunction(NodeKind kind, PlainTextFunction function, int priority) {
  if (!function) return;
  auto& table = impl_->plainTextFunctions;
  if (table.size() <= kind) table.resize(kind + 1u);
  auto& entry = table[kind];
  if (!entry.function || priority < entry.priority) entry = {std::move(function), priority};
}

void Engine::setChildMaker(NodeKind kind, std::shared_ptr<const ChildMaker> maker) {
  auto& table = impl_->childMakers;
  if (table.size() <= kind) table.resize(kind + 1u);
  table[kind] = std::move(maker);
}

void Engine::setHeadingIds(bool on) {
  impl_->headingIds = on;
}
bool Engine::headingIds() const {
  return impl_->headingIds;
}

namespace {

// Line endings become "\n" and NUL becomes U+FFFD, so that the parsers see
// one kind of line break and never a NUL.
// One pass over the text for both bytes.
bool needsNormalising(std::string_view source) {
  return text::findFirstOf<'\r', '\0'>(source, 0) < source.size();
}

std::string normalise(std::string_view source) {
  std::string out;
  out.reserve(source.size() + 16);
  for (std::size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\r') {
      out.push_back('\n');
      if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
    } else if (c == '\0') {
      out.append("\xEF\xBF\xBD");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Whether every tree transformer works inside single parts for this
// document, so that the parts can be finished one at a time.
bool partByPart(const Engine::Impl& engine, ParseContext& context) {
  return std::all_of(engine.treeTransformers.begin(), engine.treeTransformers.end(), [&](const auto& entry) {
    return entry.item->scope(context) == TreeTransformer::Scope::EachPart;
  });
}

// Walks the parts of the document (see TreeTransformer) in document order,
// from `first`, a child of `container`, to the end of the container's
// children. Children that a ChildMaker makes are made one at a time, linked
// in while they are handled, then unlinked and their memory given back.
// `part(node, made)` handles a part (`made`: made by a ChildMaker, whose
// memory the walk gives back); `enter(node)` a container on the way in
// (false: its children are left out) and `leave(node)` on the way out. The
// walk keeps no stack of its own beyond the makers in progress, so deep
// nesting needs no deep native stack.
class PartWalk {
 public:
  PartWalk(const Engine::Impl& engine, Document& document, ParseContext& context)
      : engine_(engine), document_(document), context_(context) {}

  // With `only`, a child of `container`, the walk ends after that child.
  template <class Part, class Enter, class Leave>
  void run(Node& container, Node* first, Part&& part, Enter&& enter, Leave&& leave,
           const Node* only = nullptr) {
    Node* parent = &container;
    Node* node = first;
    while (true) {
      if (node == nullptr) {
        if (parent == &container) return;
        Node* done = parent;
        leave(*done);
        parent = done->parent;
        if (done == only) return;
        node = nextOf(*done);
        continue;
      }
      const bool made = !making_.empty() && making_.back().block == parent;
      const ChildMaker* maker = engine_.childMaker(node->kind);
      if (made || !node->block || node->block->inlineContent || (!node->firstChild && maker == nullptr)) {
        part(*node, made);
        if (node == only) return;
        node = nextOf(*node);
        continue;
      }
      if (!enter(*node)) {
        leave(*node);
        if (node == only) return;
        node = nextOf(*node);
        continue;
      }
      parent = node;
      node = maker != nullptr ? startMaking(*node, *maker) : node->firstChild;
    }
  }

 private:
  struct Making {
    Node* block = nullptr;
    const ChildMaker* maker = nullptr;
    std::size_t index = 0;
    Document::Mark mark;
  };

  Node* startMaking(Node& block, const ChildMaker& maker) {
    making_.push_back({&block, &maker, 0, document_.mark()});
    return make();
  }

  // The next child of the block being made, linked in; null at the end.
  Node* make() {
    Making& making = making_.back();
    Node* child = making.maker->makeChild(*making.block, making.index, context_);
    if (child == nullptr) {
      document_.release(making.mark);
      making_.pop_back();
      return nullptr;
    }
    making.block->appendChild(child);
    return child;
  }

  Node* nextOf(Node& node) {
    if (!making_.empty() && making_.back().block == node.parent) {
      Making& making = making_.back();
      node.unlink();
      document_.release(making.mark);
      ++making.index;
      return make();
    }
    return node.next;
  }

  const Engine::Impl& engine_;
  Document& document_;
  ParseContext& context_;
  std::vector<Making> making_;
};

// Makes every child that a ChildMaker would make and keeps it, for the
// whole-tree path.
void makeAllChildren(const Engine::Impl& engine, Document& document, ParseContext& context) {
  if (engine.childMakers.empty()) return;
  Node& root = document.root();
  for (Node* node = &root; node != nullptr;) {
    if (const ChildMaker* maker = engine.childMaker(node->kind);
        maker != nullptr && node->firstChild == nullptr) {
      for (std::size_t index = 0;; ++index) {
        Node* child = maker->makeChild(*node, index, context);
        if (child == nullptr) break;
        node->appendChild(child);
      }
    }
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != &root && node->next == nullptr) node = node->parent;
    node = node == &root ? nullptr : node->next;
  }
}

// Where the survey marks are in the text: the blocks whose lines hold none
// need no survey.
class SurveyMarks {
 public:
  // Nothing to look for when a surveyor has no mark: every block is read.
  // The conversion's line samples hold where some lines start, so that a
  // mark's line is counted from a line near it, not from the top.
  SurveyMarks(std::string_view source, std::span<const TreeTransformer* const> surveyors,
              const detail::Conversion& conversion)
      : source_(source), samples_(conversion.lineSamples) {
    const std::span<const detail::LineStart> samples = samples_;
    for (const TreeTransformer* surveyor : surveyors) {
      if (surveyor->surveyMark().empty()) {
        everything_ = true;
        return;
      }
    }
    for (const TreeTransformer* surveyor : surveyors) {
      findMarks(surveyor->surveyMark(), [&](std::size_t start, std::size_t stop) {
        found_.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(stop));
      });
    }
    std::sort(found_.begin(), found_.end());
    // The line of each mark, counted as the reader counts lines: from the
    // sampled line before it, or from the last mark when that is nearer.
    detail::LineStart counted;
    for (const auto& [start, stop] : found_) {
      const auto sample =
          std::upper_bound(samples.begin(), samples.end(), start,
                           [](std::size_t at, const detail::LineStart& line) { return at < line.offset; });
      if (sample != samples.begin() && std::prev(sample)->offset > counted.offset)
        counted = *std::prev(sample);
      counted.line +=
          static_cast<int>(text::countOf<'\n'>(source.substr(counted.offset, start - counted.offset)));
      counted.offset = start;
      if (lines_.empty() || lines_.back() != counted.line) lines_.push_back(counted.line);
    }
  }

  bool none() const { return !everything_ && found_.empty(); }
  bool everything() const { return everything_; }
  // The lines that hold marks, in order, each once.
  std::span<const int> lines() const { return lines_; }

  // A top-level block of `root` that starts at or before `line`, found
  // from the samples without walking the blocks before it (null when none
  // is known). Top-level blocks start on ever later lines, so every block
  // from it on to `line` is one that a walk from the top would reach there.
  Node* topLevelBefore(int line, const Node& root) const {
    auto sample = std::upper_bound(samples_.begin(), samples_.end(), line,
                                   [](int at, const detail::LineStart& start) { return at < start.line; });
    // A sampled block may since have been taken out (a paragraph emptied by
    // its definitions); an earlier sample's block then serves.
    for (int tries = 0; tries < 4 && sample != samples_.begin(); ++tries) {
      Node* block = (--sample)->topLevel;
      if (block != nullptr && block->parent == &root && block->block != nullptr &&
          block->block->startLine <= line)
        return block;
    }
    return nullptr;
  }

  // Whether the top-level block `block`, whose successor is `next`, may
  // hold a mark: a block's lines run from its first line to the next
  // block's. Blocks whose first line is not known (made by a transformer)
  // are read.
  bool inTopLevel(const Node& block, const Node* next) const {
    if (everything_ || block.block == nullptr) return true;
    const int first = block.block->startLine;
    const int end = next == nullptr ? INT_MAX : next->block != nullptr ? next->block->startLine : first;
    if (end <= first) return true;
    const auto mark = std::lower_bound(lines_.begin(), lines_.end(), first);
    return mark != lines_.end() && *mark < end;
  }

  // Whether a block of `part` has a mark in its text.
  bool inPart(const Node& part) const {
    if (everything_) return true;
    for (const Node* node = &part; node != nullptr;) {
      const BlockData* block = node->block;
      if (block != nullptr && block->inlineContent) {
        if (block->hasInlineText ? inText(block->inlineText) : inLines(block->lines)) return true;
      } else if (block != nullptr && node->firstChild != nullptr) {
        node = node->firstChild;
        continue;
      }
      while (node != &part && node->next == nullptr) node = node->parent;
      node = node == &part ? nullptr : node->next;
    }
    return false;
  }

 private:
  // Calls found(start, stop) for every place of `mark` in the text. Looked
  // for by its last byte: a mark such as "[^" ends in a byte much rarer in
  // text than the one it starts with.
  template <class Found>
  void findMarks(std::string_view mark, Found&& found) const {
    const char last = mark.back();
    const std::size_t before = mark.size() - 1;
    const auto foundAt = [&](std::size_t at) {
      if (at >= before && source_.compare(at - before, before, mark.substr(0, before)) == 0)
        found(at - before, at + 1);
    };
    for (std::size_t at = source_.find(last, before); at != std::string_view::npos;
         at = source_.find(last, at + 1))
      foundAt(at);
  }

  bool inRange(std::size_t start, std::size_t stop) const {
    auto mark = std::lower_bound(found_.begin(), found_.end(), start,
                                 [](const auto& found, std::size_t at) { return found.first < at; });
    return mark != found_.end() && mark->second <= stop;
  }
  bool inLines(const LineList& lines) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Segment& line) { return inRange(line.start, line.stop); });
  }
  bool inText(std::string_view text) const {
    // Text kept elsewhere than in the source (a copy) is always read.
    if (text.data() < source_.data() || text.data() + text.size() > source_.data() + source_.size())
      return true;
    const auto start = static_cast<std::size_t>(text.data() - source_.data());
    return inRange(start, start + text.size());
  }

  std::string_view source_;
  std::span<const detail::LineStart> samples_;
  bool everything_ = false;
  // [start, stop) of each mark, in order; sources are shorter than 2 GiB, and
  // a long document may hold a mark on every line: kept in chunks, which
  // need no room to spare and no second pass over the text to count them.
  std::deque<std::pair<std::uint32_t, std::uint32_t>> found_;
  std::vector<int> lines_;  // the lines that hold marks, in order
};

// Parses every part's inlines once and drops them again, for transformers
// that must know the whole text before any of it is written. The text a
// block's parse joined is kept for the final pass.
void survey(const Engine::Impl& engine, Document& document, ParseContext& context,
            std::span<const TreeTransformer* const> surveyors) {
  const SurveyMarks marks(document.source(), surveyors, *context.conversion);
  if (marks.none()) return;
  context.setSurveying(true);
  PartWalk walk(engine, document, context);
  const auto part = [&](Node& part, bool made) {
    if (!marks.inPart(part)) return;
    const Document::Mark mark = document.mark();
    detail::parseInlines(engine, document, context, part, detail::InlinePass::Survey);
    // A made part is given back whole by the walk; another keeps its joined text.
    if (!made) document.releaseNodes(mark);
  };
  Node& root = document.root();
  const auto surveyTopLevel = [&](Node* block) {
    if (marks.inTopLevel(*block, block->next)) {
      walk.run(
          root, block, part, [](Node&) { return true; }, [](Node&) {}, block);
    }
  };
  if (marks.everything()) {
    for (Node* block = root.firstChild; block != nullptr; block = block->next) surveyTopLevel(block);
  } else {
    // Only the top-level blocks near a mark's line are looked at, reached
    // from the block sampled before that line: most of a long document is
    // never touched (its blocks are far apart in memory, and each would
    // wait for memory). `block` is the first block not yet looked at.
    Node* block = root.firstChild;
    for (const int line : marks.lines()) {
      if (block == nullptr) break;
      if (block->block != nullptr) {
        Node* ahead = marks.topLevelBefore(line, root);
        if (ahead != nullptr && ahead->block->startLine > block->block->startLine) block = ahead;
      }
      for (; block != nullptr && (block->block == nullptr || block->block->startLine <= line);
           block = block->next)
        surveyTopLevel(block);
    }
  }
  context.setSurveying(false);
}

// Sources this long or longer are refused (line numbers and counts are 32-bit).
constexpr std::size_t kLargestSource = std::size_t{1} << 31;

// What the sink gets at a time, at least, when the output is handed over.
constexpr std::size_t kHandOverBytes = 64 * 1024;

// Thrown when the sink stops the conversion; caught in convertInto.
class OutputClosed final : public std::exception {
 public:
  const char* what() const noexcept override { return "the output was closed"; }
};

// Hands the output written so far to `sink` once it holds `atLeast` bytes.
// Only after a line end: an empty output then reads, to the render
// functions' "ensure a newline", as the handed-over one did.
void handOver(std::string& out, const Engine::HtmlSink* sink, std::size_t atLeast) {
  if (sink == nullptr || out.empty() || out.size() < atLeast || out.back() != '\n') return;
  if (!(*sink)(out)) throw OutputClosed();
  out.clear();
}

// Which transformers each part is offered to (TreeTransformer::partKinds,
// partContainers and partNote). Most transformers look at a few kinds of
// part, in a few kinds of container, or at parts that an inline parser
// noted; a part costs one look-up in a table by its kind and its
// container's, and a call only to the transformers that want it.
class PartOffers {
 public:
  PartOffers(const std::vector<Registered<TreeTransformer>>& transformers, detail::Conversion& conversion) {
    auto& keys = conversion.partNoteKeys;
    keys.clear();
    NodeKind kindLimit = 0;
    // Each container kind that a transformer names has a class of its own;
    // class 0 stands for every other container.
    std::vector<NodeKind> named;
    for (const auto& transformer : transformers) {
      for (const NodeKind kind : transformer.item->partKinds())
        kindLimit = std::max<NodeKind>(kindLimit, static_cast<NodeKind>(kind + 1));
      for (const NodeKind container : transformer.item->partContainers()) {
        if (std::find(named.begin(), named.end(), container) == named.end()) named.push_back(container);
      }
    }
    // Kinds at and past kindLimit share the last row of a class: the
    // transformers of every kind.
    rowsPerClass_ = kindLimit + 1u;
    for (std::size_t index = 0; index < named.size(); ++index) {
      if (named[index] >= classRows_.size()) classRows_.resize(named[index] + 1u, 0);
      classRows_[named[index]] = static_cast<std::uint32_t>((index + 1) * rowsPerClass_);
    }
    rows_.reserve(rowsPerClass_ * (named.size() + 1));
    for (std::size_t containerClass = 0; containerClass <= named.size(); ++containerClass) {
      for (std::size_t kind = 0; kind <= kindLimit; ++kind) {
        Row row;
        row.plainFirst = static_cast<std::uint32_t>(plain_.size());
        row.allFirst = static_cast<std::uint32_t>(all_.size());
        for (const auto& transformer : transformers) {
          const std::span<const NodeKind> kinds = transformer.item->partKinds();
          if (!kinds.empty() &&
              (kind == kindLimit || std::find(kinds.begin(), kinds.end(), kind) == kinds.end()))
            continue;
          const std::span<const NodeKind> containers = transformer.item->partContainers();
          if (!containers.empty() &&
              (containerClass == 0 || std::find(containers.begin(), containers.end(),
                                                named[containerClass - 1]) == containers.end()))
            continue;
          const std::uint64_t note = noteBit(keys, transformer.item->partNote());
          if (note == 0) plain_.push_back(transformer.item.get());
          all_.push_back({transformer.item.get(), note});
        }
        row.plainEnd = static_cast<std::uint32_t>(plain_.size());
        row.allEnd = static_cast<std::uint32_t>(all_.size());
        rows_.push_back(row);
      }
    }
    // A kind's row in class 0 tells whether its container matters.
    for (const auto& transformer : transformers) {
      if (transformer.item->partContainers().empty()) continue;
      const std::span<const NodeKind> kinds = transformer.item->partKinds();
      for (std::size_t kind = 0; kind <= kindLimit; ++kind) {
        if (kinds.empty() || (kind < kindLimit && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()))
          rows_[kind].byContainer = true;
      }
    }
    idle_.resize(kindLimit);
    for (std::size_t kind = 0; kind < kindLimit; ++kind)
      idle_[kind] = rows_[kind].plainFirst == rows_[kind].plainEnd && !rows_[kind].byContainer ? 1 : 0;
  }

  // Whether any transformer may be offered a part.
  bool any() const { return !all_.empty(); }

  void offer(Node& part, ParseContext& context) const {
    const std::uint64_t notes = context.conversion->partNotes;
    // Most parts: of a kind that only a note would have offered, and no note.
    if (notes == 0 && part.kind < idle_.size() && idle_[part.kind] != 0) return;
    const std::size_t kindRow = std::min<std::size_t>(part.kind, rowsPerClass_ - 1);
    const Row* found = &rows_[kindRow];
    if (found->byContainer) {
      const NodeKind container = part.parent != nullptr ? part.parent->kind : kinds::Document;
      if (container < classRows_.size()) found = &rows_[classRows_[container] + kindRow];
    }
    const Row& row = *found;
    if (notes == 0) {
      // Most parts: no transformer that waits for a note, and no test.
      for (std::uint32_t at = row.plainFirst; at < row.plainEnd; ++at) plain_[at]->transform(part, context);
      return;
    }
    for (std::uint32_t at = row.allFirst; at < row.allEnd; ++at) {
      const Entry& entry = all_[at];
      if (entry.note == 0 || (notes & entry.note) != 0) entry.transformer->transform(part, context);
    }
  }

 private:
  struct Entry {
    const TreeTransformer* transformer;
    std::uint64_t note;  // the bit of its partNote() key; 0 when it wants every part
  };
  // The transformers of a kind of part in a class of container, in order:
  // in plain_ those that want every such part, in all_ every one.
  struct Row {
    std::uint32_t plainFirst = 0;
    std::uint32_t plainEnd = 0;
    std::uint32_t allFirst = 0;
    std::uint32_t allEnd = 0;
    // In class 0: a transformer wants this kind in some containers only, so
    // the container's class has a row of its own.
    bool byContainer = false;
  };

  static std::uint64_t noteBit(std::vector<const void*>& keys, const void* key) {
    if (key == nullptr) return 0;
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
      // More keys than bits: the rest are offered every part.
      if (keys.size() == 64) return 0;
      found = keys.insert(keys.end(), key);
    }
    return std::uint64_t{1} << (found - keys.begin());
  }

  // By container kind, the first row of its class (class 0 past the end).
  std::vector<std::uint32_t> classRows_;
  std::size_t rowsPerClass_ = 1;
  std::vector<Row> rows_;  // by container class, then by kind
  // By kind (below the kinds that a transformer names): 1 when no
  // transformer wants such a part in any container without a note.
  std::vector<std::uint8_t> idle_;
  std::vector<const TreeTransformer*> plain_;
  std::vector<Entry> all_;
};

// Parses, transforms and writes each part in turn. The memory a part needed
// is not needed once it is written, so the next part reuses it: the tree
// never holds more than one part's inlines.
void convertPartByPart(const Engine::Impl& engine, Document& document, ParseContext& context,
                       RenderContext& renderContext, const Engine::HtmlSink* sink) {
  const auto& transformers = engine.treeTransformers;
  std::vector<const TreeTransformer*> surveyors;
  for (const auto& transformer : transformers) {
    if (transformer.item->wantsSurvey(context)) surveyors.push_back(transformer.item.get());
  }
  if (!surveyors.empty()) survey(engine, document, context, surveyors);
  Node& root = document.root();
  for (const auto& transformer : transformers) transformer.item->start(root, context);
  detail::renderNodeOnly(engine, renderContext, root, true);
  const PartOffers offers(transformers, *context.conversion);
  PartWalk walk(engine, document, context);
  const bool offering = offers.any();
  auto part = [&](Node& node, bool made) {
    const Document::Mark mark = document.mark();
    if (offering) {
      context.conversion->partNotes = 0;
      detail::parseInlines(engine, document, context, node);
      offers.offer(node, context);
    } else {
      detail::parseInlines(engine, document, context, node);
    }
    detail::renderHtml(engine, renderContext, node);
    if (!made) document.release(mark);
    handOver(renderContext.out(), sink, kHandOverBytes);
  };
  auto enter = [&](Node& node) {
    return detail::renderNodeOnly(engine, renderContext, node, true) != WalkStatus::SkipChildren;
  };
  auto leave = [&](Node& node) {
    detail::renderNodeOnly(engine, renderContext, node, false);
    handOver(renderContext.out(), sink, kHandOverBytes);
  };
  walk.run(root, root.firstChild, part, enter, leave);
  Node* last = root.lastChild;
  for (const auto& transformer : transformers) transformer.item->finish(root, context);
  walk.run(root, last != nullptr ? last->next : root.firstChild, part, enter, leave);
  detail::renderNodeOnly(engine, renderContext, root, false);
}

}  // namespace

ConvertResult Engine::convert(std::string_view source, std::string& out, ParseContext& context) const {
  return convertInto(source, out, nullptr, context);
}

ConvertResult Engine::convert(std::string_view source, const HtmlSink& sink, ParseContext& context) const {
  std::string out;
  ConvertResult result = convertInto(source, out, &sink, context);
  if (result.ok() && !out.empty() && !sink(out))
    return ConvertResult::failed(std::string("markdown conversion failed: ") + OutputClosed().what());
  return result;
}

ConvertResult Engine::convertInto(std::string_view source, std::string& out, const HtmlSink* sink,
                                  ParseContext& context) const {
  // Nothing inside throws on purpose; running out of memory is the one
  // failure left, and it is reported as a value like any other.
  // Line lists count in 32 bits; no document that size is ever read.
  if (source.size() >= kLargestSource)
    return ConvertResult::failed("markdown conversion failed: the text is too large");
  try {
    std::string normalised;
    if (!source.empty() && needsNormalising(source)) {
      normalised = normalise(source);
      source = normalised;
      if (source.size() >= kLargestSource)
        return ConvertResult::failed("markdown conversion failed: the text is too large");
    }
    context.reset();
    Document document(source);
    detail::Conversion conversion;
    conversion.engine = impl_.get();
    conversion.document = &document;
    context.conversion = &conversion;
    detail::parseBlocks(*impl_, document, context);
    // Room for what most documents become (highlighted code grows several
    // times), so the text is not copied as it grows; pages never written
    // to cost no memory. Handed over in pieces, it needs about one piece.
    out.reserve(out.size() + (sink != nullptr ? 2 * kHandOverBytes : 3 * source.size() + 4096));
    RenderContext renderContext(out, document.source());
    if (partByPart(*impl_, context)) {
      convertPartByPart(*impl_, document, context, renderContext, sink);
    } else {
      makeAllChildren(*impl_, document, context);
      detail::parseInlines(*impl_, document, context, document.root());
      for (const auto& transformer : impl_->treeTransformers)
        transformer.item->transform(document.root(), context);
      detail::renderHtml(*impl_, renderContext, document.root());
    }
    context.conversion = nullptr;
    return ConvertResult::done();
  } catch (const std::exception& error) {
    context.conversion = nullptr;
    return ConvertResult::failed(std::string("markdown conversion failed: ") + error.what());
  }
}

void Engine::setCjkFriendlyEmphasis(bool on) {
  impl_->cjkFriendlyEmphasis = on;
}
bool Engine::cjkFriendlyEmphasis() const {
  return impl_->cjkFriendlyEmphasis;
}

}  // namespace tolva::markdown
