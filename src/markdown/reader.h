#pragma once
// A cursor over text split into lines at "\n". Block parsers get one over
// the document (positioned after the markers of enclosing blocks); inline
// parsers get one over the inline text of a single block (its lines joined).

#include <cstddef>
#include <optional>
#include <string_view>

#include "markdown/node.h"

namespace tolva::markdown {

class Reader {
 public:
  // `text` must outlive the reader; `firstLine` numbers the first line.
  explicit Reader(std::string_view text, int firstLine = 0) : text_(text), line_(firstLine) {}

  // The whole text the reader works on; segment offsets refer to it.
  std::string_view source() const { return text_; }

  // The rest of the current line: the bytes from the position to the end of
  // the line, line break included, and its segment (whose padding is the part
  // of a tab not yet consumed). Nothing at the end of the text.
  struct Line {
    std::string_view bytes;
    Segment segment;
  };
  std::optional<Line> peekLine() const {
    if (atEnd()) return std::nullopt;
    const std::size_t end = lineEnd();
    return Line{text_.substr(offset_, end - offset_), Segment{offset_, end, padding_, false}};
  }

  // The byte at the position (a space while padding remains), or -1 at the end.
  int peekChar() const;
  // The byte before the position, or '\n' at the start of the text.
  char charBefore() const { return offset_ == 0 ? '\n' : text_[offset_ - 1]; }

  // Moves forward by `bytes` bytes (dropping any padding first), crossing line ends.
  void advance(std::size_t bytes);
  // Moves to the start of the next line (or the end of the text).
  void advanceLine() {
    const std::size_t end = lineEnd();
    padding_ = 0;
    if (end > offset_ && text_[end - 1] == '\n') ++line_;
    offset_ = end;
    column_ = 0;
  }
  // Block level: consumes `columns` columns of spaces and tabs; a tab that is
  // only partly consumed leaves the rest as padding.
  void advanceColumns(int columns);
  // Block level: consumes spaces and tabs up to the first non-blank byte.
  void skipBlanks();

  // Indentation at the position: columns of spaces/tabs (tabs to multiples of
  // four), the offset of the first non-blank byte, and whether the rest of
  // the line is blank.
  struct Indentation {
    int columns = 0;
    std::size_t firstNonBlank = 0;
    bool blank = true;
  };
  Indentation indentation() const {
    // Between where the cached scan started and the first non-blank byte
    // there are only blanks, so the cache holds for any offset in that range.
    if (!(offset_ >= blankScanFrom_ && offset_ <= firstNonBlank_ && blankScanFrom_ <= firstNonBlank_))
      scanBlanks();
    return {firstNonBlankColumn_ - column_, firstNonBlank_,
            firstNonBlank_ >= text_.size() || text_[firstNonBlank_] == '\n'};
  }

  std::size_t offset() const { return offset_; }
  int lineNumber() const { return line_; }
  int column() const { return column_; }
  int padding() const { return padding_; }
  bool atEnd() const { return offset_ >= text_.size() && padding_ == 0; }

  // A saved position; setPosition puts the reader back exactly there.
  struct Position {
    std::size_t offset = 0;
    int line = 0;
    int column = 0;
    int padding = 0;
  };
  Position position() const { return {offset_, line_, column_, padding_}; }
  void setPosition(const Position& position) {
    offset_ = position.offset;
    line_ = position.line;
    column_ = position.column;
    padding_ = position.padding;
  }

 private:
  // The end of the current line (after its line break, or the text's end).
  std::size_t lineEnd() const {
    // The cached end holds for every offset between where it was searched from and itself.
    if (offset_ >= lineEndFrom_ && offset_ < lineEnd_) return lineEnd_;
    return findLineEnd();
  }
  std::size_t findLineEnd() const;
  void scanBlanks() const;

  std::string_view text_;
  std::size_t offset_ = 0;
  int line_ = 0;
  int column_ = 0;
  int padding_ = 0;

  // Caches for the current line, so that nested containers looking at the
  // same line again do not rescan it: the line end found from an earlier
  // offset, and the first non-blank byte with its absolute column.
  mutable std::size_t lineEndFrom_ = 1;
  mutable std::size_t lineEnd_ = 0;
  mutable std::size_t blankScanFrom_ = 1;
  mutable std::size_t firstNonBlank_ = 0;
  mutable int firstNonBlankColumn_ = 0;
};

}  // namespace tolva::markdown
