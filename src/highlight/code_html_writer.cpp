#include "highlight/code_html_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolva::highlight {
namespace {

// What writing a byte of token text takes: the byte itself, a character
// reference, or the end of a line.
enum Action : std::uint8_t { kCopy, kAmp, kLess, kGreater, kQuote, kApostrophe, kNewline };

constexpr std::array<std::uint8_t, 256> kActions = [] {
  std::array<std::uint8_t, 256> actions{};
  actions['&'] = kAmp;
  actions['<'] = kLess;
  actions['>'] = kGreater;
  actions['"'] = kQuote;
  actions['\''] = kApostrophe;
  actions['\n'] = kNewline;
  return actions;
}();

// References are copied eight bytes at a time, whatever their length.
struct Reference {
  char text[8];
  std::size_t size;
};
constexpr Reference kReferences[] = {
    {"", 0}, {"&amp;", 5}, {"&lt;", 4}, {"&gt;", 4}, {"&#34;", 5}, {"&#39;", 5},
};
constexpr std::size_t kMaxReference = 5;

const std::array<SpanTag, kTokenKindCount>& spanTags() {
  static const std::array<SpanTag, kTokenKindCount> tags = [] {
    std::array<SpanTag, kTokenKindCount> made{};
    for (int kind = 0; kind < kTokenKindCount; ++kind) {
      const std::string_view cssClass = tokenClass(static_cast<TokenKind>(kind));
      if (cssClass.empty()) continue;
      const std::string tag = "<span class=\"" + std::string(cssClass) + "\">";
      SpanTag& made_ = made[static_cast<std::size_t>(kind)];
      std::memcpy(made_.text, tag.data(), std::min(tag.size(), sizeof made_.text));
      made_.size = tag.size();
    }
    return made;
  }();
  return tags;
}

}  // namespace

CodeHtmlWriter::CodeHtmlWriter(std::string& out, const std::vector<bool>& marked, const LineNumbers* numbers)
    : out_(out), marked_(marked), numbers_(numbers), tags_(&spanTags()) {
  putLiteral("<pre class=\"hilite\"><code>");
}

void CodeHtmlWriter::take(const Token& token) {
  const SpanTag& tag = (*tags_)[static_cast<std::size_t>(token.kind)];
  const char* at = token.text.data();
  const char* const end = at + token.text.size();
  // One piece per line the token touches: the span, the text escaped up to
  // and including a newline, the span's end and, after a newline, the
  // line's. The text goes in chunks that fit the buffer with room to spare.
  while (at < end) {
    if (!lineOpen_) openLine();
    bool newline = false;
    bool first = true;
    do {
      const std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(end - at), kChunk);
      char* to = room(sizeof tag.text + chunk * kMaxReference + sizeof(Reference::text));
      if (first) {
        std::memcpy(to, tag.text, sizeof tag.text);
        to += tag.size;
        first = false;
      }
      const char* const stop = at + chunk;
      while (at < stop) {
        const char c = *at++;
        const std::uint8_t action = kActions[static_cast<unsigned char>(c)];
        if (action == kCopy) {
          *to++ = c;
        } else if (action == kNewline) {
          *to++ = '\n';
          newline = true;
          break;
        } else {
          std::memcpy(to, kReferences[action].text, sizeof(Reference::text));
          to += kReferences[action].size;
        }
      }
      used_ = static_cast<std::size_t>(to - buffer_.data());
    } while (!newline && at < end);
    if (tag.size != 0) putLiteral("</span>");
    if (newline) closeLine();
  }
}

void CodeHtmlWriter::openLine() {
  const bool marked = line_ < marked_.size() && marked_[line_];
  if (numbers_ == nullptr) {
    if (marked) {
      putLiteral("<span class=\"line hl\"><span class=\"cl\">");
    } else {
      putLiteral("<span class=\"line\"><span class=\"cl\">");
    }
  } else {
    if (marked) {
      putLiteral("<span class=\"line hl\"><span class=\"ln\">");
    } else {
      putLiteral("<span class=\"line\"><span class=\"ln\">");
    }
    char* to = room(LineNumbers::kMaxWidth);
    used_ = static_cast<std::size_t>(numbers_->write(to, line_) - buffer_.data());
    putLiteral("</span><span class=\"cl\">");
  }
  lineOpen_ = true;
}

void CodeHtmlWriter::closeLine() {
  putLiteral("</span></span>");
  lineOpen_ = false;
  ++line_;
}

void CodeHtmlWriter::end() {
  if (lineOpen_) closeLine();
  putLiteral("</code></pre>");
  flush();
}

}  // namespace tolva::highlight
