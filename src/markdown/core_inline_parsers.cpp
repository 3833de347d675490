// The CommonMark inline constructs, registered like any extension's parsers.

#include <algorithm>

#include "markdown/entities.h"
#include "markdown/inline_state.h"

namespace tolva::markdown::detail {

namespace {

// Requires that the inline phase is running: inlines is dereferenced unchecked, which is why
// codeSpanAt() does its own null tests.
InlineState& inlineState(ParseContext& context) {
  return *context.conversion->inlines;
}

// The backtick runs of the inline text, by length and place, found once per text.
void indexBackticks(InlineState& state) {
  if (state.backticksIndexed) return;
  // Set before the scan, so that a text without backticks is not searched again at each call.
  state.backticksIndexed = true;
  std::string_view subject = state.subject;
  for (std::size_t i = 0; i < subject.size();) {
    if (subject[i] != '`') {
      std::size_t next = subject.find('`', i);
      if (next == std::string_view::npos) break;
      i = next;
      continue;
    }
    std::size_t start = i;
    while (i < subject.size() && subject[i] == '`') ++i;
    state.backtickRuns.emplace_back(i - start, start);
  }
  // Found in order of place: when all runs are as long (most often one
  // backtick), that is already the order of length and place.
  if (!std::is_sorted(state.backtickRuns.begin(), state.backtickRuns.end())) {
    // Pairs compare by length first, then by place, which closingRun() needs for its binary
    // search. In "``a`b`" the runs are found as (2,0), (1,3), (1,5) and sorted to (1,3), (1,5),
    // (2,0).
    std::sort(state.backtickRuns.begin(), state.backtickRuns.end());
  }
}

// The first run of `length` backticks that starts at or after `from`: a
// code span's closer.
const std::pair<std::size_t, std::size_t>* closingRun(const InlineState& state, std::size_t length,
                                                      std::size_t from) {
  auto found =
      std::lower_bound(state.backtickRuns.begin(), state.backtickRuns.end(), std::make_pair(length, from));
  // The search can land on a longer run when none of the wanted length is left. With the runs
  // (1,3), (1,5), (2,0), asking for length 1 from 6 lands on (2,0), which is no closer.
  return found == state.backtickRuns.end() || found->first != length ? nullptr : &*found;
}

class CodeSpanParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "`"; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    InlineState& state = inlineState(context);
    std::string_view subject = reader.source();
    const std::size_t pos = reader.offset();
    std::size_t openEnd = pos;
    while (openEnd < subject.size() && subject[openEnd] == '`') ++openEnd;
    const std::size_t length = openEnd - pos;
    indexBackticks(state);
    // Searching from openEnd keeps the opening run from being found as its own closer.
    const auto* found = closingRun(state, length, openEnd);
    if (found == nullptr) {
      // No closer: the whole run is literal text.
      Node* text = context.document().newNode(kinds::Text);
      text->literal = subject.substr(pos, length);
      text->keepApart = true;
      // Steps over the run as a whole; stopping inside it would let a shorter part of it be tried
      // as an opener.
      reader.advance(length);
      return text;
    }
    const std::size_t closeStart = found->second;
    Node* code = context.document().newNode(kinds::CodeSpan);
    code->literal = normalise(context.document(), subject.substr(openEnd, closeStart - openEnd));
    // Counts from the opening run's first backtick to the end of the closing run: for "`a`" at 0
    // the closer starts at 2, so the reader moves by 3.
    reader.advance(closeStart + length - pos);
    return code;
  }

 private:
  // Line endings become spaces; one space is stripped from each end when
  // both ends have one and the content is not all spaces.
  static std::string_view normalise(Document& document, std::string_view content) {
    bool hasNewline = content.find('\n') != std::string_view::npos;
    std::string_view view = content;
    auto isSpace = [](char c) { return c == ' ' || c == '\n'; };
    // Line feeds count as spaces here because they become spaces below. The content " ` " gives
    // "`", while a content of two spaces is kept whole. Just one space goes from each end, however
    // many there are.
    if (view.size() >= 2 && isSpace(view.front()) && isSpace(view.back()) &&
        !std::all_of(view.begin(), view.end(), isSpace)) {
      view = view.substr(1, view.size() - 2);
    }
    if (!hasNewline) return view;
    // The changed text exists only in this local string, so the document has to store it before a
    // view of it can be returned.
    std::string copy(view);
    std::replace(copy.begin(), copy.end(), '\n', ' ');
    return document.store(copy);
  }
};

// Opening brackets become text nodes and are pushed on the bracket list; whether they turn into a
// link or image is settled only when closeBracket() handles a later "]".
class LinkParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "![]"; }
  // "!" starts an image only as "![".
  std::string_view bytesAfter(char trigger) const override { return trigger == '!' ? "[" : ""; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    InlineState& state = inlineState(context);
    std::string_view subject = reader.source();
    const std::size_t pos = reader.offset();
    switch (subject[pos]) {
      case '[':
        return opener(state, reader, 1, false);
      case '!':
        if (pos + 1 < subject.size() && subject[pos + 1] == '[') return opener(state, reader, 2, true);
        return nullptr;
      default:
        return closeBracket(state, reader);
    }
  }

 private:
  static Node* opener(InlineState& state, Reader& reader, std::size_t width, bool image) {
    Node* text = state.document->newNode(kinds::Text);
    text->literal = reader.source().substr(reader.offset(), width);
    text->keepApart = true;
    // Must come before pushBracket(), which is given the offset just after the marker: 2 for a
    // "![" at 0.
    reader.advance(width);
    // The node is put in the tree here, before the bracket that refers to it is pushed, and not
    // left to the caller that receives it.
    state.block->appendChild(text);
    pushBracket(state, text, reader.offset(), image);
    return text;
  }
};

// Tries a URI first, then an e-mail address. When neither fits, the reader has not moved, so the
// "<" is still there for another parser such as RawHtmlParser, which has the same trigger.
class AutolinkParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "<"; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view subject = reader.source();
    const std::size_t pos = reader.offset();
    std::string_view target;
    std::size_t end = scan::uriAutolink(subject, pos, target);
    Node* link = nullptr;
    if (end != scan::npos) {
      // Done before both fields are set, so the destination in literal and the shown text in extra
      // hold the same resolved characters.
      target = withEntitiesResolved(context.document(), target);
      link = context.document().newNode(kinds::AutoLink);
      link->literal = target;
    } else {
      end = scan::emailAutolink(subject, pos, target);
      if (end == scan::npos) return nullptr;
      link = context.document().newNode(kinds::AutoLink);
      // Only the destination gets the "mailto:" prefix; extra keeps the address as written.
      link->literal = context.document().store("mailto:" + std::string(target));
    }
    link->extra = target;
    reader.advance(end - pos);
    return link;
  }

 private:
  // Entity and character references count in an autolink as in any text
  // outside code ("<a:&ap;>" links to "a:≈"); backslash escapes do not.
  // An e-mail address cannot hold one: ';' is not among its characters.
  static std::string_view withEntitiesResolved(Document& document, std::string_view text) {
    if (text.find('&') == std::string_view::npos) return text;
    std::string resolved;
    resolved.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '&') {
        // decodeEntity() appends the characters to resolved itself and returns how many bytes it
        // read, 5 for "&amp;". On 0 the "&" is copied below as plain text.
        if (std::size_t used = decodeEntity(text.substr(i), resolved); used > 0) {
          i += used;
          continue;
        }
      }
      resolved += text[i++];
    }
    return document.store(resolved);
  }
};

class RawHtmlParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "<"; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view subject = reader.source();
    const std::size_t pos = reader.offset();
    // The memo is kept in the inline state, not in the parser, so what one scan leaves there is at
    // hand for the next "<" of the same state.
    std::size_t end = scan::htmlTag(subject, pos, inlineState(context).htmlMemo);
    if (end == scan::npos) return nullptr;
    Node* html = context.document().newNode(kinds::RawHtml);
    html->literal = subject.substr(pos, end - pos);
    reader.advance(end - pos);
    return html;
  }
};

class EmphasisProcessor final : public DelimiterProcessor {
 public:
  // Returns how many delimiters to use from each side, or 0 when the two runs may not pair. The
  // rule of 3 looks at the original lengths, not at what earlier matches left. In "*a**b*" the
  // first "*" and the "**" add up to 3 and the "**" can also open, so they do not pair; two runs
  // of 3 may, since both are multiples of 3.
  int match(const Delimiter& opener, const Delimiter& closer) const override {
    // The "multiple of 3" rule for runs that can both open and close.
    if ((opener.canClose || closer.canOpen) && (opener.originalLength + closer.originalLength) % 3 == 0 &&
        !(opener.originalLength % 3 == 0 && closer.originalLength % 3 == 0)) {
      return 0;
    }
    // Strong emphasis is preferred where both sides have two left: lengths 3 and 2 give 2, lengths
    // 1 and 2 give 1.
    return opener.length >= 2 && closer.length >= 2 ? 2 : 1;
  }
  Node* makeNode(Document& document, int count) const override {
    return document.newNode(count == 2 ? kinds::Strong : kinds::Emphasis);
  }
};

// Makes no emphasis node itself: it pushes the run as a delimiter, and the processor decides on
// pairs and builds the nodes once runs are matched.
class EmphasisParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "*_"; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    return context.pushDelimiterRun(reader, processor_);
  }

 private:
  // Holds no data of its own, so one instance can serve every run, even from the const parse().
  EmphasisProcessor processor_;
};

}  // namespace

void registerCoreInlineParsers(Engine& engine) {
  engine.addInlineParser(std::make_shared<CodeSpanParser>(), priority::kCodeSpan);
  engine.addInlineParser(std::make_shared<LinkParser>(), priority::kLink);
  engine.addInlineParser(std::make_shared<AutolinkParser>(), priority::kAngleAutolink);
  engine.addInlineParser(std::make_shared<RawHtmlParser>(), priority::kRawHtml);
  engine.addInlineParser(std::make_shared<EmphasisParser>(), priority::kEmphasis);
}

}  // namespace tolva::markdown::detail

namespace tolva::markdown {

// Tells where a code span starting at the offset would end, without moving a reader or making a
// node. It shares the backtick index with CodeSpanParser, so both agree on which run closes which.
std::optional<ParseContext::CodeSpanExtent> ParseContext::codeSpanAt(std::size_t offset) {
  if (conversion == nullptr || conversion->inlines == nullptr) return std::nullopt;
  detail::InlineState& state = *conversion->inlines;
  const std::string_view subject = state.subject;
  // An offset inside a run is refused, since a span opens only with the whole run: in "``a``"
  // offset 0 is accepted, offset 1 is not.
  if (offset >= subject.size() || subject[offset] != '`' || (offset > 0 && subject[offset - 1] == '`'))
    return std::nullopt;
  std::size_t openEnd = offset;
  while (openEnd < subject.size() && subject[openEnd] == '`') ++openEnd;
  // Has to precede closingRun(), which would find no runs in an index not yet built.
  detail::indexBackticks(state);
  const auto* closer = detail::closingRun(state, openEnd - offset, openEnd);
  if (closer == nullptr) return std::nullopt;
  // For "``a``" at 0 the closer is the pair (2,3), which gives content from 2 to 3 and the span's
  // end at 5.
  return CodeSpanExtent{openEnd, closer->second, closer->second + closer->first};
}

}  // namespace tolva::markdown
