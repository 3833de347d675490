// The block phase: lines are offered to the open blocks (continue), then to
// the registered block parsers (open), then added to a paragraph; blocks are
// closed when their lines end. This follows the two-phase strategy of the
// CommonMark reference parsers, with every construct behind BlockParser.

#include <vector>

#include "markdown/core_blocks.h"
#include "markdown/engine_impl.h"

namespace tolva::markdown::detail {

namespace {

// Containers nest at most this deep; a marker that would open a deeper one
// is left as text. Real documents stay far below it, and it keeps hostile
// input such as a megabyte of ">" from building a million-level tree.
constexpr std::size_t kMaxNestingDepth = 1000;

class BlockParsing {
 public:
  BlockParsing(const Engine::Impl& engine, Document& document, ParseContext& context)
      : engine_(engine), document_(document), context_(context), reader_(document.source()) {}

  void run() {
    open_.push_back(&document_.root());
    auto& samples = context_.conversion->lineSamples;
    int nextSample = 0;
    while (!reader_.atEnd()) {
      if (reader_.lineNumber() >= nextSample) {
        samples.push_back({reader_.lineNumber(), reader_.offset(), document_.root().lastChild});
        nextSample = reader_.lineNumber() + Conversion::kLineSampleGap;
      }
      processLine();
    }
    closeFrom(1);
    for (Node* paragraph : context_.conversion->emptiedParagraphs) paragraph->unlink();
    context_.conversion->emptiedParagraphs.clear();
  }

 private:
  void processLine() {
    const int lineNumber = reader_.lineNumber();
    Node* container = open_[0];
    std::size_t matched = 1;
    bool blank = false;

    // 1. The open blocks claim the line, outermost first.
    for (std::size_t i = 1; i < open_.size(); ++i) {
      Node* block = open_[i];
      blank = reader_.indentation().blank;
      if (block->kind == kinds::Paragraph || block->block->parser->yieldsToNewBlocks()) {
        if (!blank) {
          matched = i + 1;
          container = block;
        }
        break;
      }
      BlockState state = block->block->parser->continueBlock(*block, reader_, context_);
      if (has(state, BlockState::Close)) {
        block->block->lastLineBlank = false;
        closeFrom(i);
        if (reader_.lineNumber() != lineNumber || reader_.indentation().blank) {
          finishLine(lineNumber);
          return;
        }
        break;
      }
      if (!has(state, BlockState::Continue)) break;
      matched = i + 1;
      container = block;
      if (has(state, BlockState::NoChildren)) {
        markBlank(container, blank, lineNumber);
        finishLine(lineNumber);
        return;
      }
    }
    const bool allMatched = matched == open_.size();
    Node* paragraph = container->kind == kinds::Paragraph ? container : nullptr;
    // A leaf that takes the line only if no block starts on it (see BlockParser).
    Node* yielding = !paragraph && container->block && container->block->parser &&
                             container->block->parser->yieldsToNewBlocks()
                         ? container
                         : nullptr;
    const bool maybeLazy = open_.back()->kind == kinds::Paragraph && !allMatched;
    Node* parent = paragraph ? paragraph->parent : yielding ? yielding->parent : container;
    bool startedBlock = false;
    Node* lineContainer = container;

    // 2. New blocks, possibly several on one line ("> - # x").
    while (true) {
      Reader::Indentation indentation = reader_.indentation();
      blank = indentation.blank;
      if (blank) break;
      auto byte = static_cast<unsigned char>(document_.source()[indentation.firstNonBlank]);
      context_.setBlockPosition(static_cast<int>(indentation.firstNonBlank - reader_.offset()),
                                indentation.columns);
      context_.conversion->paragraphToInterrupt = paragraph;
      // Once a block has started on the line, no paragraph can take the rest lazily.
      Node* lazy = maybeLazy && !startedBlock ? open_.back() : nullptr;
      context_.conversion->lazyParagraph = lazy;
      const bool indented = indentation.columns >= 4;
      BlockOpenResult result;
      for (const BlockParser* parser : engine_.blockParsersByByte[byte]) {
        if (parser == engine_.paragraphParser) break;
        if (indented && (lazy || !parser->canAcceptIndentedLine())) continue;
        if ((paragraph || lazy) && !parser->canInterruptParagraph()) continue;
        Reader::Position saved = reader_.position();
        result = parser->open(*parent, reader_, context_);
        if (result.node && has(result.state, BlockState::HasChildren) && open_.size() > kMaxNestingDepth) {
          result = {};
        }
        if (result.node) break;
        reader_.setPosition(saved);
      }
      context_.conversion->paragraphToInterrupt = nullptr;
      context_.conversion->lazyParagraph = nullptr;
      if (!result.node) break;
      Node* node = result.node;
      startedBlock = true;
      if (node == paragraph) {
        // The paragraph became something else in place (a setext heading).
        closeFrom(indexOf(paragraph));
        lineContainer = node;
        finishLine(lineNumber);
        return;
      }
      closeFrom(paragraph ? indexOf(paragraph) : yielding ? indexOf(yielding) : matched);
      paragraph = nullptr;
      yielding = nullptr;
      while (parent->kind == kinds::List && node->kind != kinds::ListItem) {
        closeFrom(open_.size() - 1);
        parent = open_.back();
      }
      parent->appendChild(node);
      node->block->startLine = lineNumber;
      open_.push_back(node);
      matched = open_.size();
      lineContainer = node;
      if (has(result.state, BlockState::NoChildren)) {
        markBlank(lineContainer, false, lineNumber);
        finishLine(lineNumber);
        return;
      }
      parent = node;
      container = node;
    }

    // 3. The rest of the line goes to a leaf that yielded it, or is paragraph
    // text, or blank.
    if (yielding) {
      if (has(yielding->block->parser->continueBlock(*yielding, reader_, context_), BlockState::Continue)) {
        markBlank(yielding, false, lineNumber);
        finishLine(lineNumber);
        return;
      }
      closeFrom(indexOf(yielding));
      matched = open_.size();
    }
    Node* tip = open_.back();
    if (!startedBlock && !allMatched && !blank && tip->kind == kinds::Paragraph) {
      appendParagraphLine(tip);  // lazy continuation
      lineContainer = container;
    } else if (paragraph) {
      appendParagraphLine(paragraph);
      lineContainer = paragraph;
    } else {
      closeFrom(matched);
      lineContainer = open_.back();
      if (!blank) {
        Node* created = document_.newBlock(kinds::Paragraph, engine_.paragraphParser);
        created->block->startLine = lineNumber;
        lineContainer->appendChild(created);
        open_.push_back(created);
        appendParagraphLine(created);
        lineContainer = created;
      }
    }
    markBlank(lineContainer, blank, lineNumber);
    finishLine(lineNumber);
  }

  // Tracks blank lines for list tightness, as the reference parser does.
  void markBlank(Node* container, bool blank, int lineNumber) {
    if (blank && container->lastChild && container->lastChild->block) {
      container->lastChild->block->lastLineBlank = true;
    }
    NodeKind kind = container->kind;
    // A blank line inside a fenced code block or an HTML block that only
    // its end condition closes (kinds 1 to 5) is content, not a separator.
    const bool takesBlankLines =
        kind == kinds::FencedCode ||
        (kind == kinds::HtmlBlock && container->block->htmlType >= 1 && container->block->htmlType <= 5);
    bool lastLineBlank =
        blank && kind != kinds::BlockQuote && kind != kinds::Heading && kind != kinds::ThematicBreak &&
        !takesBlankLines &&
        !(kind == kinds::ListItem && !container->firstChild && container->block->startLine == lineNumber);
    container->block->lastLineBlank = lastLineBlank;
    for (Node* ancestor = container->parent; ancestor; ancestor = ancestor->parent) {
      ancestor->block->lastLineBlank = false;
    }
  }

  void appendParagraphLine(Node* paragraph) {
    reader_.skipBlanks();
    auto line = reader_.peekLine();
    if (line) paragraph->block->lines.push_back(Segment{line->segment.start, line->segment.stop, 0, false});
    reader_.advanceLine();
  }

  void finishLine(int lineNumber) {
    if (!reader_.atEnd() && reader_.lineNumber() == lineNumber) reader_.advanceLine();
  }

  std::size_t indexOf(const Node* node) const {
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (open_[i] == node) return i;
    }
    return open_.size();
  }

  // Closes open_[index...] innermost first.
  void closeFrom(std::size_t index) {
    while (open_.size() > index && open_.size() > 1) {
      Node* block = open_.back();
      open_.pop_back();
      closeBlock(*block, context_);
    }
  }

  const Engine::Impl& engine_;
  Document& document_;
  ParseContext& context_;
  Reader reader_;
  std::vector<Node*> open_;
};

}  // namespace

void closeBlock(Node& block, ParseContext& context) {
  if (!block.block->open) return;
  block.block->open = false;
  const Engine::Impl& engine = *context.conversion->engine;
  if (block.kind == kinds::Paragraph) {
    // A paragraph whose lines another block took (a table's header) is gone
    // at once; one that its definitions emptied still counts as a block.
    if (block.block->lines.empty()) {
      block.unlink();
      return;
    }
    for (const auto& transformer : engine.paragraphTransformers) {
      if (!block.parent || block.kind != kinds::Paragraph) break;
      transformer.item->transform(block, context);
    }
    if (block.kind == kinds::Paragraph && block.block->lines.empty()) {
      // Emptied paragraphs matter only to the looseness of the list they
      // are in, decided when it closes; outside any list one goes at once.
      if (block.parent != nullptr && block.parent->kind == kinds::Document) {
        block.unlink();
        context.document().recycleBlock(&block);
        return;
      }
      context.conversion->emptiedParagraphs.push_back(&block);
    }
  }
  if (block.block->parser) block.block->parser->close(block, context);
}

void parseBlocks(const Engine::Impl& engine, Document& document, ParseContext& context) {
  BlockParsing(engine, document, context).run();
}

}  // namespace tolva::markdown::detail

namespace tolva::markdown {

Node* ParseContext::paragraphToInterrupt() const {
  return conversion != nullptr ? conversion->paragraphToInterrupt : nullptr;
}

}  // namespace tolva::markdown
