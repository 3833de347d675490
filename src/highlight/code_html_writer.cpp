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
// and a branch per such byte would be mispredicted often. The size is the
// entry's last byte, so that one load brings both.
struct Replacement {
  char text[7];
  std::uint8_t size;
};
static_assert(sizeof(Replacement) == 8);

constexpr std::array<Replacement, 256> kReplacements = [] {
  std::array<Replacement, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    table[byte].text[0] = static_cast<char>(byte);
    table[byte].size = 1;
  }
  const auto reference = [&table](char byte, std::string_view text) {
    Replacement& entry = table[static_cast<unsigned char>(byte)];
    for (std::size_t i = 0; i < text.size(); ++i) entry.text[i] = text[i];
    entry.size = static_cast<std::uint8_t>(text.size());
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
      SpanTag& spanTag = made[static_cast<std::size_t>(kind)];
      std::memcpy(spanTag.text, tag.data(), std::min(tag.size(), sizeof spanTag.text));
      spanTag.size = tag.size();
      spanTag.closeSize = sizeof kSpanEnd - 1;
    }
    return made;
  }();
  return tags;
}

// A line's opening when lines are neither marked nor numbered, and a line's
// end, padded to the width they are copied with.
constexpr char kPlainLineStart[40] = "<span class=\"line\"><span class=\"cl\">";
constexpr std::size_t kPlainLineStartSize = sizeof "<span class=\"line\"><span class=\"cl\">" - 1;
constexpr char kLineEnd[16] = "</span></span>";
constexpr std::size_t kLineEndSize = sizeof "</span></span>" - 1;

// Writes the bytes from `at` up to `stop`, each through its replacement,
// and stops after a newline, setting `newline`. Every replacement is copied
// whole (eight bytes) and the position moves by its size, so `to` needs
// room for eight bytes past the last one. Small enough to be inlined into
// both writing loops.
inline char* writeEscaped(char* to, const char*& at, const char* stop, bool& newline) {
  while (at < stop) {
    const unsigned char c = static_cast<unsigned char>(*at++);
    const Replacement& replacement = kReplacements[c];
    std::memcpy(to, &replacement, sizeof replacement);
    to += replacement.size;
    if (c == '\n') {
      newline = true;
      break;
    }
  }
  return to;
}

}  // namespace

CodeHtmlWriter::CodeHtmlWriter(std::string& out, const std::vector<bool>& marked, const LineNumbers* numbers)
    : out_(out),
      marked_(marked),
      numbers_(numbers),
      tags_(&spanTags()),
      plainLines_(marked.empty() && numbers == nullptr) {
  constexpr char kStart[] = "<pre class=\"hilite\"><code>";
  std::memcpy(buffer_.data(), kStart, sizeof kStart - 1);
  used_ = sizeof kStart - 1;
}

// Writes the span, the text from `from` up to and including the first
// newline (setting `newline`) or to `end`, and the span's end; moves `from`
// past the text written. The text goes in chunks that fit the buffer with
// room to spare for the span's end. The loop reads and writes through
// locals: stores to the buffer could alias `from`, and the compiler would
// store and load it again around every byte.
char* CodeHtmlWriter::writeText(char* to, const SpanTag& tag, const char*& from, const char* end,
                                bool& newline) {
  const char* at = from;
  std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(end - at), kChunk);
  to = room(to, sizeof tag.text + chunk * kMaxReference + sizeof(Replacement) + sizeof kSpanEnd);
  std::memcpy(to, tag.text, sizeof tag.text);
  to += tag.size;
  bool reachedNewline = false;
  for (;;) {
    to = writeEscaped(to, at, at + chunk, reachedNewline);
    if (reachedNewline || at == end) break;
    chunk = std::min<std::size_t>(static_cast<std::size_t>(end - at), kChunk);
    to = room(to, chunk * kMaxReference + sizeof(Replacement) + sizeof kSpanEnd);
  }
  std::memcpy(to, kSpanEnd, sizeof kSpanEnd);
  from = at;
  newline = reachedNewline;
  return to + tag.closeSize;
}

char* CodeHtmlWriter::flush(char* to) {
  out_.append(buffer_.data(), static_cast<std::size_t>(to - buffer_.data()));
  return buffer_.data();
}

char* CodeHtmlWriter::openLine(char* to) {
  return plainLines_ ? openPlainLine(to) : openNumberedOrMarkedLine(to);
}

char* CodeHtmlWriter::openPlainLine(char* to) {
  to = room(to, sizeof kPlainLineStart);
  std::memcpy(to, kPlainLineStart, sizeof kPlainLineStart);
  return to + kPlainLineStartSize;
}

char* CodeHtmlWriter::openNumberedOrMarkedLine(char* to) {
  const bool marked = line_ < marked_.size() && marked_[line_];
  const auto put = [this, &to](std::string_view text) {
    to = room(to, text.size());
    std::memcpy(to, text.data(), text.size());
    to += text.size();
  };
  if (numbers_ == nullptr) {
    put(marked ? "<span class=\"line hl\"><span class=\"cl\">" : "<span class=\"line\"><span class=\"cl\">");
    return to;
  }
  put(marked ? "<span class=\"line hl\"><span class=\"ln\">" : "<span class=\"line\"><span class=\"ln\">");
  to = room(to, LineNumbers::kMaxWidth);
  to = numbers_->write(to, line_);
  put("</span><span class=\"cl\">");
  return to;
}

char* CodeHtmlWriter::closeLine(char* to) {
  to = room(to, sizeof kLineEnd);
  std::memcpy(to, kLineEnd, sizeof kLineEnd);
  ++line_;
  return to + kLineEndSize;
}

void CodeHtmlWriter::take(std::span<const Token> tokens) {
  char* to = buffer_.data() + used_;
  bool lineOpen = lineOpen_;
  std::size_t line = line_;
  // Members are read once: the compiler cannot tell that the bytes written
  // leave them alone.
  const std::array<SpanTag, kTokenKindCount>& tags = *tags_;
  const bool plainLines = plainLines_;
  for (const Token& token : tokens) {
    const SpanTag& tag = tags[static_cast<std::size_t>(token.kind)];
    const char* at = token.text.data();
    const char* const end = at + token.text.size();
    if (token.text.size() > kChunk) [[unlikely]] {
      lineOpen_ = lineOpen;
      line_ = line;
      to = writeToken(to, tag, at, end);
      lineOpen = lineOpen_;
      line = line_;
      continue;
    }
    // The common case, written here rather than through writeToken's
    // calls: a token that fits a chunk. One piece per line the token
    // touches: the line's opening if it is not open yet, the span, the text
    // escaped up to and including a newline, the span's end and, after a
    // newline, the line's end.
    for (;;) {
      if (!lineOpen) {
        if (plainLines) {
          to = openPlainLine(to);
        } else {
          line_ = line;
          to = openNumberedOrMarkedLine(to);
        }
        lineOpen = true;
      }
      to = room(to, sizeof tag.text + static_cast<std::size_t>(end - at) * kMaxReference +
                        sizeof(Replacement) + sizeof kSpanEnd + sizeof kLineEnd);
      std::memcpy(to, tag.text, sizeof tag.text);
      to += tag.size;
      bool newline = false;
      to = writeEscaped(to, at, end, newline);
      std::memcpy(to, kSpanEnd, sizeof kSpanEnd);
      to += tag.closeSize;
      if (!newline) break;
      std::memcpy(to, kLineEnd, sizeof kLineEnd);
      to += kLineEndSize;
      lineOpen = false;
      ++line;
      if (at == end) break;
    }
  }
  lineOpen_ = lineOpen;
  line_ = line;
  used_ = static_cast<std::size_t>(to - buffer_.data());
}

// Any token, in any layout; lineOpen_ and line_ are up to date.
char* CodeHtmlWriter::writeToken(char* to, const SpanTag& tag, const char* at, const char* end) {
  while (at < end) {
    if (!lineOpen_) {
      to = openLine(to);
      lineOpen_ = true;
    }
    bool newline = false;
    to = writeText(to, tag, at, end, newline);
    if (newline) {
      to = closeLine(to);
      lineOpen_ = false;
    }
  }
  return to;
}

void CodeHtmlWriter::end() {
  char* to = buffer_.data() + used_;
  if (lineOpen_) to = closeLine(to);
  lineOpen_ = false;
  constexpr char kEnd[] = "</code></pre>";
  to = room(to, sizeof kEnd - 1);
  std::memcpy(to, kEnd, sizeof kEnd - 1);
  used_ = 0;
  flush(to + sizeof kEnd - 1);
}

}  // namespace tolva::highlight
