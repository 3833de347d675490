/*
 * Moves a cursor through text while keeping byte offset, line number and column in step. A tab can
 * be consumed in part: offset_ is then already past it and padding_ holds its unread columns,
 * which peeking and column moves treat as spaces. The const scans fill mutable caches that the
 * header's inline accessors test before scanning again.
 */
#include "markdown/reader.h"

#include <algorithm>
#include <cstring>

#include "text/byte_search.h"

namespace tolva::markdown {

namespace {

std::size_t searchLineEnd(std::string_view text, std::size_t from) {
  const void* found =
      from < text.size() ? std::memchr(text.data() + from, '\n', text.size() - from) : nullptr;
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1 : text.size();
}

}  // namespace

std::size_t Reader::findLineEnd() const {
  lineEndFrom_ = offset_;
  lineEnd_ = searchLineEnd(text_, offset_);
  return lineEnd_;
}

int Reader::peekChar() const {
  if (padding_ > 0) return ' ';
  if (offset_ >= text_.size()) return -1;
  return static_cast<unsigned char>(text_[offset_]);
}

void Reader::advance(std::size_t bytes) {
  padding_ = 0;
  const std::size_t target = std::min(text_.size(), offset_ + bytes);
  // Only line feeds and tabs count other than as one column each: they are
  // looked for sixteen bytes at a time.
  const std::string_view span = text_.substr(0, target);
  for (std::size_t at = offset_;;) {
    const std::size_t hit = text::findFirstOf<'\n', '\t'>(span, at);
    // Bytes before the hit count one column each, so a multi-byte UTF-8 character counts once per
    // byte.
    column_ += static_cast<int>(hit - at);
    if (hit >= target) break;
    if (span[hit] == '\n') {
      ++line_;
      column_ = 0;
    } else {
      column_ += 4 - column_ % 4;
    }
    at = hit + 1;
  }
  offset_ = target;
}

void Reader::advanceColumns(int columns) {
  while (columns > 0) {
    if (padding_ > 0) {
      int used = std::min(padding_, columns);
      padding_ -= used;
      columns -= used;
      column_ += used;
      continue;
    }
    if (offset_ >= text_.size()) return;
    char c = text_[offset_];
    if (c == ' ') {
      ++offset_;
      ++column_;
      --columns;
    } else if (c == '\t') {
      // A tab at column 1 is 3 wide. Consuming 2 columns leaves column_ at 3 and padding_ at 1,
      // with offset_ already past the tab.
      int width = 4 - column_ % 4;
      ++offset_;
      if (width <= columns) {
        column_ += width;
        columns -= width;
      } else {
        column_ += columns;
        padding_ = width - columns;
        columns = 0;
      }
    } else {
      return;
    }
  }
}

void Reader::skipBlanks() {
  Indentation indent = indentation();
  advanceColumns(indent.columns);
}

void Reader::scanBlanks() const {
  // Padding lies before offset_, so its columns must be added first for later tabs to reach the
  // right stops.
  int column = column_ + padding_;
  std::size_t i = offset_;
  while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) {
    column += text_[i] == '\t' ? 4 - column % 4 : 1;
    ++i;
  }
  blankScanFrom_ = offset_;
  firstNonBlank_ = i;
  firstNonBlankColumn_ = column;
}

}  // namespace tolva::markdown
