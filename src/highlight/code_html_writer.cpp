#include "highlight/code_html_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolva::highlight {
namespace {

// What a byte of token text becomes: itself, or a character reference for
// & ' < > ". Every entry is copied eight bytes wide and the output advances
// by its size, so a byte that needs escaping takes no other path through
// the loop than one that does not: HTML and quoted strings are full of them,
// and a branch per such byte would be mispredicted often.
struct Replacement {
  char text[8];
  std::size_t size;
};

constexpr std::array<Replacement, 256> kReplacements = [] {
  std::array<Replacement, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    table[byte].text[0] = static_cast<char>(byte);
    table[byte].size = 1;
  }
  const auto reference = [&table](char byte, std::string_view text) {
    Replacement& entry = table[static_cast<unsigned char>(byte)];
    for (std::size_t i = 0; i < text.size(); ++i) entry.text[i] = text[i];
    entry.size = text.size();
  };
  reference('&', "&amp;");
  reference('<', "&lt;");
  reference('>', "&gt;");
  reference('"', "&#34;");
  reference('\'', "&#39;");
  return table;
}();
constexpr std::size_t kMaxReference = 5;

// A span's end, copied eight bytes wide and kept by its tag's closeSize:
// seven bytes after a classed token, none after plain text.
constexpr char kSpanEnd[8] = "</span>";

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
      made_.closeSize = sizeof kSpanEnd - 1;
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
  // line's. The text goes in chunks that fit the buffer with room to spare
  // for the span's end.
  while (at < end) {
    if (!lineOpen_) openLine();
    bool newline = false;
    bool first = true;
    char* to;
    do {
      const std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(end - at), kChunk);
      to = room(sizeof tag.text + chunk * kMaxReference + sizeof(Replacement::text) + sizeof kSpanEnd);
      if (first) {
        std::memcpy(to, tag.text, sizeof tag.text);
        to += tag.size;
        first = false;
      }
      const char* const stop = at + chunk;
      while (at < stop) {
        const unsigned char c = static_cast<unsigned char>(*at++);
        std::memcpy(to, kReplacements[c].text, sizeof(Replacement::text));
        to += kReplacements[c].size;
        if (c == '\n') {
          newline = true;
          break;
        }
      }
      used_ = static_cast<std::size_t>(to - buffer_.data());
    } while (!newline && at < end);
    std::memcpy(to, kSpanEnd, sizeof kSpanEnd);
    used_ += tag.closeSize;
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
