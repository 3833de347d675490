// The inline phase: the text of each inline block is scanned left to right;
// registered inline parsers are tried at their trigger bytes; delimiter runs
// and brackets are resolved as CommonMark's reference algorithm does, with
// stack bottoms so that hostile input stays linear.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "markdown/cjk_flanking.h"
#include "markdown/core_blocks.h"
#include "markdown/entities.h"
#include "markdown/inline_state.h"
#include "text/byte_search.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown {

namespace detail {

namespace {

Node* newText(InlineState& state, std::string_view bytes, bool pinned) {
  Node* node = state.document->newNode(kinds::Text);
  node->literal = bytes;
  node->keepApart = pinned;
  return node;
}

// Appends subject[start, end) as text, extending the previous text node
// when it ends right there.
void appendText(InlineState& state, std::size_t start, std::size_t end) {
  if (start >= end) return;
  const char* bytes = state.subject.data() + start;
  Node* last = state.block->lastChild;
  if (last && last->kind == kinds::Text && !last->keepApart &&
      last->literal.data() + last->literal.size() == bytes) {
    last->literal = std::string_view(last->literal.data(), last->literal.size() + (end - start));
    return;
  }
  state.block->appendChild(newText(state, std::string_view(bytes, end - start), false));
}

std::size_t skipLineStart(std::string_view subject, std::size_t pos) {
  while (pos < subject.size() && (subject[pos] == ' ' || subject[pos] == '\t')) ++pos;
  return pos;
}

// A line ending at `pos`: a hard break after a backslash (at `pos`) or two
// spaces, else a soft break. The spaces and tabs that end the line go, but
// not those before a backslash: the backslash ends that line.
void lineBreak(InlineState& state, std::size_t pos, bool backslash) {
  std::string_view subject = state.subject;
  bool hard = backslash;
  std::size_t spacesStart = pos;
  while (spacesStart > 0 && subject[spacesStart - 1] == ' ') --spacesStart;
  if (pos - spacesStart >= 2) hard = true;
  Node* last = state.block->lastChild;
  if (!backslash && last && last->kind == kinds::Text && !last->keepApart &&
      last->literal.data() + last->literal.size() == subject.data() + pos) {
    std::string_view literal = last->literal;
    while (!literal.empty() && (literal.back() == ' ' || literal.back() == '\t')) literal.remove_suffix(1);
    last->literal = literal;
  }
  state.block->appendChild(state.document->newNode(hard ? kinds::HardBreak : kinds::SoftBreak));
}

void removeDelimiter(InlineState& state, int index) {
  DelimiterEntry& entry = state.delimiters[static_cast<std::size_t>(index)];
  if (entry.previous != -1) state.delimiters[static_cast<std::size_t>(entry.previous)].next = entry.next;
  if (entry.next != -1) {
    state.delimiters[static_cast<std::size_t>(entry.next)].previous = entry.previous;
  } else {
    state.delimiterTop = entry.previous;
  }
  entry.previous = entry.next = -1;
}

// Wraps what lies between a matched opener and closer; returns the closer
// to continue with.
int insertMatch(InlineState& state, int opener, int closer, int use) {
  DelimiterEntry& open = state.delimiters[static_cast<std::size_t>(opener)];
  DelimiterEntry& close = state.delimiters[static_cast<std::size_t>(closer)];
  Node* openText = open.delimiter.text;
  Node* closeText = close.delimiter.text;
  open.delimiter.length -= use;
  close.delimiter.length -= use;
  openText->literal = openText->literal.substr(0, openText->literal.size() - static_cast<std::size_t>(use));
  closeText->literal = closeText->literal.substr(static_cast<std::size_t>(use));
  Node* wrapper = close.processor->makeNode(*state.document, use);
  for (Node* node = openText->next; node && node != closeText;) {
    Node* following = node->next;
    wrapper->appendChild(node);
    node = following;
  }
  openText->insertAfter(wrapper);
  for (int between = close.previous; between != -1 && between != opener;) {
    int previous = state.delimiters[static_cast<std::size_t>(between)].previous;
    removeDelimiter(state, between);
    between = previous;
  }
  if (open.delimiter.length == 0) {
    openText->unlink();
    removeDelimiter(state, opener);
  }
  if (close.delimiter.length == 0) {
    int next = close.next;
    closeText->unlink();
    removeDelimiter(state, closer);
    return next;
  }
  return closer;
}

// The byte at `at` + 1 and the one before it, as an index into
// Engine::Impl::inlineStopPairs: one load of two bytes.
std::size_t bytePair(const char* at) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, at, 2);
  if constexpr (std::endian::native == std::endian::big)
    pair = static_cast<std::uint16_t>(pair >> 8 | pair << 8);
  return pair;
}

// The first byte at or after `pos` where inline scanning stops: a trigger
// byte; with the table of pairs (kPairs), past the first byte, one that the
// byte before it does not rule out.
template <bool kPairs>
std::size_t textEnd(const Engine::Impl& engine, std::string_view subject, std::size_t pos) {
  const std::size_t size = subject.size();
  if constexpr (!kPairs) {
    while (pos < size && !engine.inlineSpecial[static_cast<unsigned char>(subject[pos])]) ++pos;
    return pos;
  }
  // The first byte has none before it: the scan stops there for a trigger
  // (mayTrigger judges it).
  if (pos == 0) {
    if (size == 0 || engine.inlineSpecial[static_cast<unsigned char>(subject[0])]) return 0;
    pos = 1;
  }
  const std::uint8_t* stops = engine.inlineStopPairs.data();
  while (pos < size && stops[bytePair(subject.data() + pos - 1)] == 0) ++pos;
  return pos;
}

// Whether the parsers of the byte at `pos`, where scanning stopped, may take
// anything there, judged by the byte before it (InlineParser::bytesBefore).
// Triggers with and without a filter alternate in text: the answer is one
// look-up (set 0 holds every byte), with no test of which kind it is.
bool mayTrigger(const Engine::Impl& engine, std::string_view subject, std::size_t pos) {
  const std::uint8_t filter = engine.inlineFilter[static_cast<unsigned char>(subject[pos])];
  const std::size_t before = pos > 0 ? static_cast<unsigned char>(subject[pos - 1]) : Engine::Impl::kNoByte;
  return engine.inlineBytesBefore[filter][before];
}

// The byte after the trigger at `pos`, as an index into a ByteSet.
std::size_t byteAfter(std::string_view subject, std::size_t pos) {
  return pos + 1 < subject.size() ? static_cast<unsigned char>(subject[pos + 1]) : Engine::Impl::kNoByte;
}

struct OpenerBottom {
  char character;
  const DelimiterProcessor* processor;
  bool canOpen;
  int lengthClass;
  int bottom;
};

// Parses the inline text of the state's block; kPairs: whether the engine
// has a table of pairs (a scan without it is a simpler loop).
template <bool kPairs>
void parseBlockInlines(InlineState& state) {
  const Engine::Impl& engine = *state.engine;
  std::string_view subject = state.subject;
  const std::size_t size = subject.size();
  std::size_t pos = 0;
  int line = 0;
  while (pos < size) {
    std::size_t start = pos;
    pos = textEnd<kPairs>(engine, subject, pos);
    // A trigger whose parsers all need another byte before it stays text.
    while (pos < size && !mayTrigger(engine, subject, pos)) pos = textEnd<kPairs>(engine, subject, pos + 1);
    appendText(state, start, pos);
    if (pos >= size) break;
    const auto byte = static_cast<unsigned char>(subject[pos]);
    const auto& parsers = engine.inlineParsersByByte[byte];
    if (!parsers.empty()) {
      Reader reader(subject, line);
      Reader::Position at{pos, line, 0, 0};
      reader.setPosition(at);
      Node* node = nullptr;
      const std::size_t next = byteAfter(subject, pos);
      for (const Engine::Impl::InlineEntry& entry : parsers) {
        if (!engine.inlineBytesAfter[entry.after][next]) continue;
        node = entry.parser->parse(*state.block, reader, *state.context);
        if (node) break;
        reader.setPosition(at);
      }
      if (node) {
        if (!node->parent) state.block->appendChild(node);
        if (reader.offset() > pos) {
          pos = reader.offset();
          line = reader.lineNumber();
          continue;
        }
      }
    }
    switch (byte) {
      case '\n':
        lineBreak(state, pos, false);
        pos = skipLineStart(subject, pos + 1);
        ++line;
        break;
      case '\\':
        if (pos + 1 < size && subject[pos + 1] == '\n') {
          lineBreak(state, pos, true);
          pos = skipLineStart(subject, pos + 2);
          ++line;
        } else if (pos + 1 < size && scan::isAsciiPunctuation(subject[pos + 1])) {
          appendText(state, pos + 1, pos + 2);
          pos += 2;
        } else {
          appendText(state, pos, pos + 1);
          ++pos;
        }
        break;
      case '&': {
        std::string decoded;
        std::size_t used = decodeEntity(subject.substr(pos), decoded);
        if (used > 0) {
          state.block->appendChild(newText(state, state.document->store(decoded), true));
          pos += used;
        } else {
          appendText(state, pos, pos + 1);
          ++pos;
        }
        break;
      }
      default:
        appendText(state, pos, pos + 1);
        ++pos;
        break;
    }
  }
  processEmphasis(state, -1);
  state.brackets.clear();
  state.linkBrackets = 0;
}

void parseBlockInlines(InlineState& state, bool pairs) {
  if (pairs) {
    parseBlockInlines<true>(state);
  } else {
    parseBlockInlines<false>(state);
  }
}

std::string_view inlineSubject(Document& document, Node& block) {
  // Kept in the block: a survey and the final pass both need it.
  if (!block.block->hasInlineText) {
    block.block->inlineText = joinLines(document, block);
    block.block->hasInlineText = true;
  }
  std::string_view text = block.block->inlineText;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

void processEmphasis(InlineState& state, int stackBottom) {
  std::vector<OpenerBottom> bottoms;
  auto bottomFor = [&](const DelimiterEntry& closer) -> int& {
    const Delimiter& d = closer.delimiter;
    int lengthClass = d.originalLength % 3;
    for (auto& entry : bottoms) {
      if (entry.character == d.character && entry.processor == closer.processor &&
          entry.canOpen == d.canOpen && entry.lengthClass == lengthClass) {
        return entry.bottom;
      }
    }
    bottoms.push_back({d.character, closer.processor, d.canOpen, lengthClass, stackBottom});
    return bottoms.back().bottom;
  };
  int first = -1;
  for (int index = state.delimiterTop; index != -1 && index != stackBottom;
       index = state.delimiters[static_cast<std::size_t>(index)].previous) {
    first = index;
  }
  int closer = first;
  while (closer != -1) {
    const DelimiterEntry& close = state.delimiters[static_cast<std::size_t>(closer)];
    if (!close.delimiter.canClose) {
      closer = close.next;
      continue;
    }
    int bottom = bottomFor(close);
    int opener = close.previous;
    int use = 0;
    while (opener != -1 && opener != stackBottom && opener != bottom) {
      const DelimiterEntry& open = state.delimiters[static_cast<std::size_t>(opener)];
      if (open.delimiter.canOpen && open.delimiter.character == close.delimiter.character &&
          open.processor == close.processor) {
        use = close.processor->match(open.delimiter, close.delimiter);
        if (use != 0) break;
      }
      opener = open.previous;
    }
    if (use > 0 && opener != -1 && opener != stackBottom && opener != bottom) {
      closer = insertMatch(state, opener, closer, use);
    } else if (use < 0) {
      closer = close.next;  // stopped at an opener it does not match
    } else {
      int oldCloser = closer;
      const DelimiterEntry& old = state.delimiters[static_cast<std::size_t>(oldCloser)];
      closer = old.next;
      bottomFor(old) = old.previous;
      if (!old.delimiter.canOpen) removeDelimiter(state, oldCloser);
    }
  }
  while (state.delimiterTop != -1 && state.delimiterTop != stackBottom)
    removeDelimiter(state, state.delimiterTop);
}

void popBracket(InlineState& state) {
  if (!state.brackets.back().image) --state.linkBrackets;
  state.brackets.pop_back();
}

void pushBracket(InlineState& state, Node* text, std::size_t contentStart, bool image) {
  if (!state.brackets.empty()) state.brackets.back().bracketAfter = true;
  state.brackets.push_back(Bracket{text, contentStart, image, false, state.delimiterTop, state.linksFormed});
  if (!image) ++state.linkBrackets;
}

namespace {

// `bytes` of the inline text with escapes and entities resolved, for as long
// as the nodes made with it: the bytes themselves when they hold neither (the
// inline text lives as long), else a resolved copy.
std::string_view resolved(Document& document, std::string_view bytes) {
  if (text::findFirstOf<'\\', '&'>(bytes, 0) == bytes.size()) return bytes;
  return document.store(unescapeString(bytes));
}

}  // namespace

Node* closeBracket(InlineState& state, Reader& reader) {
  if (state.brackets.empty()) return nullptr;
  const Bracket opener = state.brackets.back();
  if (!opener.image && opener.linksFormed != state.linksFormed) {
    popBracket(state);
    return nullptr;
  }
  std::string_view subject = state.subject;
  const std::size_t pos = reader.offset();
  const std::size_t afterClose = pos + 1;
  std::string_view destination;
  std::string_view title;
  // An inline link's destination and title with escapes resolved (views of
  // the inline text when there is nothing to resolve); a reference's are
  // kept by the context for the whole conversion, so its links point at
  // them, without a copy per link.
  std::string_view resolvedDestination;
  std::string_view resolvedTitle;
  const LinkReference* reference = nullptr;
  bool matched = false;
  std::size_t end = afterClose;

  if (afterClose < subject.size() && subject[afterClose] == '(') {
    std::size_t i = scan::skipSpacesAndOneNewline(subject, afterClose + 1);
    if (i < subject.size() && subject[i] == ')') {
      matched = true;
      end = i + 1;
    } else {
      std::size_t destinationEnd = scan::linkDestination(subject, i, destination);
      if (destinationEnd != scan::npos) {
        std::size_t j = scan::skipSpacesAndOneNewline(subject, destinationEnd);
        if (j > destinationEnd && j < subject.size() && subject[j] != ')') {
          std::size_t titleEnd = scan::linkTitle(subject, j, title, state.titleMemo);
          if (titleEnd != scan::npos) j = scan::skipSpacesAndOneNewline(subject, titleEnd);
        }
        if (j < subject.size() && subject[j] == ')') {
          matched = true;
          end = j + 1;
          resolvedDestination = resolved(*state.document, destination);
          resolvedTitle = resolved(*state.document, title);
        }
      }
    }
  }
  if (!matched) {
    std::size_t labelEnd = scan::linkLabel(subject, afterClose);
    std::string_view label;
    bool haveLabel = labelEnd != scan::npos;
    if (haveLabel) {
      label = subject.substr(afterClose + 1, labelEnd - afterClose - 2);
      end = labelEnd;
    }
    if ((!haveLabel || label.empty()) && !opener.bracketAfter) {
      label = subject.substr(opener.contentStart, pos - opener.contentStart);
      if (!haveLabel) end = afterClose;
      haveLabel = true;
    }
    if (haveLabel && label.size() <= 999) {
      reference = state.context->findLinkReference(label);
      matched = reference != nullptr;
    }
  }
  if (!matched) {
    popBracket(state);
    return nullptr;
  }
  Document& document = *state.document;
  Node* link = document.newNode(opener.image ? kinds::Image : kinds::Link);
  link->literal = reference != nullptr ? reference->destination : resolvedDestination;
  link->extra = reference != nullptr ? reference->title : resolvedTitle;
  for (Node* node = opener.text->next; node;) {
    Node* following = node->next;
    link->appendChild(node);
    node = following;
  }
  processEmphasis(state, opener.delimiterTop);
  opener.text->unlink();
  popBracket(state);
  if (!opener.image) ++state.linksFormed;
  reader.advance(end - pos);
  return link;
}

void parseInlines(const Engine::Impl& engine, Document& document, ParseContext& context, Node& top,
                  InlinePass pass) {
  // One state for the conversion: its stacks keep their room from block to block.
  if (!context.conversion->inlineState) context.conversion->inlineState = std::make_unique<InlineState>();
  InlineState& state = *context.conversion->inlineState;
  state.engine = &engine;
  state.document = &document;
  state.context = &context;
  context.conversion->inlines = &state;
  const bool pairs = !engine.inlineStopPairs.empty();
  Node* node = &top;
  while (node) {
    bool descend = false;
    if (node->block) {
      if (node->block->inlineContent) {
        const std::string_view subject = inlineSubject(document, *node);
        if (pass == InlinePass::Final) {
          state.reset(node, subject);
          parseBlockInlines(state, pairs);
          node->block->lines.clear();
        } else {
          state.reset(node, subject);
          parseBlockInlines(state, pairs);
          node->firstChild = node->lastChild = nullptr;
        }
      } else {
        descend = node->firstChild != nullptr;
      }
    }
    if (descend) {
      node = node->firstChild;
      continue;
    }
    while (node != &top && !node->next) node = node->parent;
    if (node == &top) break;
    node = node->next;
  }
  context.conversion->inlines = nullptr;
}

}  // namespace detail

bool ParseContext::insideBrackets() const {
  if (conversion == nullptr || conversion->inlines == nullptr) return false;
  const detail::InlineState& state = *conversion->inlines;
  if (state.brackets.empty()) return false;
  if (state.linkBrackets > 0) return true;
  // An image's "![" no longer counts once a link formed inside it (as in
  // GitHub's renderer, where such a link ends the image's description).
  return state.brackets.back().linksFormed == state.linksFormed;
}

Node* ParseContext::pushDelimiterRun(Reader& reader, const DelimiterProcessor& processor) {
  detail::InlineState& state = *conversion->inlines;
  std::string_view subject = reader.source();
  const std::size_t pos = reader.offset();
  if (pos >= subject.size()) return nullptr;
  const char character = subject[pos];
  std::size_t end = pos;
  while (end < subject.size() && subject[end] == character) ++end;
  const int length = static_cast<int>(end - pos);

  char32_t before = pos == 0 ? U'\n' : text::decodeUtf8Before(subject, pos).codePoint;
  char32_t after = end >= subject.size() ? U'\n' : text::decodeUtf8(subject, end).codePoint;
  bool canOpen = false;
  bool canClose = false;
  // Below U+1100 the amended rules answer as CommonMark's.
  if (state.engine->cjkFriendlyEmphasis && (before >= 0x1100 || after >= 0x1100)) {
    const detail::Flanking flanking = detail::cjkFriendlyFlanking(subject, pos, end, character);
    canOpen = flanking.canOpen;
    canClose = flanking.canClose;
  } else {
    bool beforeSpace = text::isUnicodeWhitespace(before);
    bool afterSpace = text::isUnicodeWhitespace(after);
    bool beforePunct = text::isUnicodePunctuation(before);
    bool afterPunct = text::isUnicodePunctuation(after);
    bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
    bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);
    canOpen = leftFlanking;
    canClose = rightFlanking;
    if (character == '_') {
      canOpen = leftFlanking && (!rightFlanking || beforePunct);
      canClose = rightFlanking && (!leftFlanking || afterPunct);
    }
  }
  Node* text = document().newNode(kinds::Text);
  text->literal = subject.substr(pos, end - pos);
  text->keepApart = true;
  reader.advance(end - pos);
  if (canOpen || canClose) {
    detail::DelimiterEntry entry;
    entry.delimiter = Delimiter{character, length, length, canOpen, canClose, text};
    entry.processor = &processor;
    entry.previous = state.delimiterTop;
    state.delimiters.push_back(entry);
    int index = static_cast<int>(state.delimiters.size()) - 1;
    if (state.delimiterTop != -1) state.delimiters[static_cast<std::size_t>(state.delimiterTop)].next = index;
    state.delimiterTop = index;
  }
  return text;
}

}  // namespace tolva::markdown
