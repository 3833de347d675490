#include "markdown/engine.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "markdown/engine_impl.h"

namespace tolva::markdown {

Extension::~Extension() = default;
BlockParser::~BlockParser() = default;
InlineParser::~InlineParser() = default;
ParagraphTransformer::~ParagraphTransformer() = default;
TreeTransformer::~TreeTransformer() = default;
DelimiterProcessor::~DelimiterProcessor() = default;
IdentifierSource::~IdentifierSource() = default;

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
  for (const auto& entry : inlineParsers) {
    for (char trigger : entry.item->triggers()) {
      auto byte = static_cast<unsigned char>(trigger);
      auto& list = inlineParsersByByte[byte];
      if (std::find(list.begin(), list.end(), entry.item.get()) == list.end())
        list.push_back(entry.item.get());
      inlineSpecial[byte] = true;
    }
  }
  // Bytes the inline scanner always handles itself.
  for (char c : std::string_view("\n\\&")) inlineSpecial[static_cast<unsigned char>(c)] = true;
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
  if (!entry.function || priority < entry.priority) entry = {std::move(function), priority};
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
bool needsNormalising(std::string_view source) {
  return std::memchr(source.data(), '\r', source.size()) != nullptr ||
         std::memchr(source.data(), '\0', source.size()) != nullptr;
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

// Whether every tree transformer works inside single top-level blocks for
// this document, so that the blocks can be finished one at a time.
bool blockByBlock(const Engine::Impl& engine, ParseContext& context) {
  return std::all_of(engine.treeTransformers.begin(), engine.treeTransformers.end(), [&](const auto& entry) {
    return entry.item->scope(context) == TreeTransformer::Scope::EachTopLevelBlock;
  });
}

// Parses every top-level block's inlines once and drops them again, for
// transformers that must know the whole text before any of it is written.
void survey(const Engine::Impl& engine, Document& document, ParseContext& context,
            std::span<const TreeTransformer* const> surveyors) {
  context.setSurveying(true);
  for (Node* block = document.root().firstChild; block != nullptr; block = block->next) {
    const Document::InlineMark mark = document.markInlineNodes();
    detail::parseInlines(engine, document, context, *block, detail::InlinePass::Survey, surveyors);
    document.releaseInlineNodes(mark);
  }
  context.setSurveying(false);
}

// What the sink gets at a time, at least, when the output is handed over.
constexpr std::size_t kHandOverBytes = 64 * 1024;

// Hands the output written so far to `sink` once it holds `atLeast` bytes.
// Only after a line end: an empty output then reads, to the render
// functions' "ensure a newline", as the handed-over one did.
void handOver(std::string& out, const Engine::HtmlSink* sink, std::size_t atLeast) {
  if (sink == nullptr || out.empty() || out.size() < atLeast || out.back() != '\n') return;
  (*sink)(out);
  out.clear();
}

// Parses, transforms and writes each top-level block in turn. The inline
// nodes of one block are not needed once it is written, so the next block
// reuses their memory: the tree never holds more than one block's inlines.
void convertEachTopLevelBlock(const Engine::Impl& engine, Document& document, ParseContext& context,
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
  Node* last = nullptr;
  auto writeFrom = [&](Node* block) {
    while (block != nullptr) {
      Node* next = block->next;
      const Document::InlineMark mark = document.markInlineNodes();
      detail::parseInlines(engine, document, context, *block);
      for (const auto& transformer : transformers) transformer.item->transform(*block, context);
      detail::renderHtml(engine, renderContext, *block);
      document.releaseInlineNodes(mark);
      handOver(renderContext.out(), sink, kHandOverBytes);
      last = block;
      block = next;
    }
  };
  writeFrom(root.firstChild);
  for (const auto& transformer : transformers) transformer.item->finish(root, context);
  writeFrom(last != nullptr ? last->next : root.firstChild);
  detail::renderNodeOnly(engine, renderContext, root, false);
}

}  // namespace

std::optional<std::string> Engine::convert(std::string_view source, std::string& out,
                                           ParseContext& context) const {
  return convertInto(source, out, nullptr, context);
}

std::optional<std::string> Engine::convert(std::string_view source, const HtmlSink& sink,
                                           ParseContext& context) const {
  std::string out;
  auto error = convertInto(source, out, &sink, context);
  if (!error && !out.empty()) sink(out);
  return error;
}

std::optional<std::string> Engine::convertInto(std::string_view source, std::string& out,
                                               const HtmlSink* sink, ParseContext& context) const {
  // Nothing inside throws on purpose; running out of memory is the one
  // failure left, and it is reported as a value like any other.
  try {
    std::string normalised;
    if (!source.empty() && needsNormalising(source)) {
      normalised = normalise(source);
      source = normalised;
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
    if (blockByBlock(*impl_, context)) {
      convertEachTopLevelBlock(*impl_, document, context, renderContext, sink);
    } else {
      detail::parseInlines(*impl_, document, context, document.root());
      for (const auto& transformer : impl_->treeTransformers)
        transformer.item->transform(document.root(), context);
      detail::renderHtml(*impl_, renderContext, document.root());
    }
    context.conversion = nullptr;
    return std::nullopt;
  } catch (const std::exception& error) {
    context.conversion = nullptr;
    return std::string("markdown conversion failed: ") + error.what();
  }
}

}  // namespace tolva::markdown
