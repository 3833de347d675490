#pragma once
// Byte classes and a cursor over the source that lexers share.

#include <cstddef>
#include <string_view>

#include "highlight/token.h"

namespace tolva::highlight::lexers {

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
// Bytes of non-ASCII characters count as letters so identifiers keep
// multi-byte characters whole.
inline bool isIdentifierStart(char c) {
  return isAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
inline bool isIdentifierChar(char c) {
  return isIdentifierStart(c) || isDigit(c);
}
// Horizontal white space; "\n" is handled separately as the line end.
inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// A cursor that emits tokens as it advances. Every emit covers the bytes
// from the cursor onwards, so tokens always tile the source.
class Scanner {
 public:
  Scanner(std::string_view source, TokenWriter& out) : source_(source), out_(out) {}

  std::string_view source() const { return source_; }
  std::size_t pos() const { return pos_; }
  bool atEnd() const { return pos_ >= source_.size(); }
  // The byte `offset` ahead of the cursor, or NUL beyond the end.
  char peek(std::size_t offset = 0) const {
    return pos_ + offset < source_.size() ? source_[pos_ + offset] : '\0';
  }
  bool startsWith(std::string_view text) const { return source_.substr(pos_).starts_with(text); }
  bool atLineStart() const { return pos_ == 0 || source_[pos_ - 1] == '\n'; }
  // Position of the next "\n" at or after `from`, or the end. The last
  // answer is kept: asking again from anywhere in the same line costs
  // nothing, which keeps line-bounded searches linear on long lines.
  std::size_t lineEnd(std::size_t from) const {
    if (from >= lineEndFrom_ && from <= lineEnd_ && lineEnd_ != kUnknown) return lineEnd_;
    std::size_t end = source_.find('\n', from);
    lineEndFrom_ = from;
    lineEnd_ = end == std::string_view::npos ? source_.size() : end;
    return lineEnd_;
  }
  std::size_t lineEnd() const { return lineEnd(pos_); }
  // Position after the run of bytes satisfying `pred` starting at `from`.
  template <typename Pred>
  std::size_t skipWhile(std::size_t from, Pred pred) const {
    while (from < source_.size() && pred(source_[from])) ++from;
    return from;
  }
  // Like skipWhile, but stops at `limit`.
  template <typename Pred>
  std::size_t skipWhileBefore(std::size_t from, std::size_t limit, Pred pred) const {
    if (limit > source_.size()) limit = source_.size();
    while (from < limit && pred(source_[from])) ++from;
    return from;
  }
  // True when only blanks precede the cursor on its line.
  bool onlyBlanksBefore() const {
    for (std::size_t i = pos_; i > 0; --i) {
      char c = source_[i - 1];
      if (c == '\n') return true;
      if (!isBlank(c)) return false;
    }
    return true;
  }

  // Emits the next `length` bytes (clamped to the end) as one token.
  void emit(TokenKind kind, std::size_t length) {
    if (length > source_.size() - pos_) length = source_.size() - pos_;
    out_.emit(kind, std::string_view(source_.data() + pos_, length));  // pos_ never passes the end
    pos_ += length;
  }
  // Moves the cursor to `to` without emitting: for text that an embedded
  // lexer has already written to the same writer.
  void skipEmittedTo(std::size_t to) {
    if (to > pos_ && to <= source_.size()) pos_ = to;
  }
  // Emits up to position `end`.
  void emitTo(TokenKind kind, std::size_t end) {
    if (end > pos_) emit(kind, end - pos_);
  }

 private:
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  std::string_view source_;
  TokenWriter& out_;
  std::size_t pos_ = 0;
  mutable std::size_t lineEndFrom_ = 0;
  mutable std::size_t lineEnd_ = kUnknown;
};

}  // namespace tolva::highlight::lexers
