#pragma once
// Engine-internal state of inline parsing for one block: the delimiter stack
// (emphasis and extension runs) and the bracket stack (links, images).

#include <string_view>
#include <utility>
#include <vector>

#include "markdown/engine_impl.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

struct DelimiterEntry {
  Delimiter delimiter;
  const DelimiterProcessor* processor = nullptr;
  int previous = -1;
  int next = -1;
};

struct Bracket {
  Node* text = nullptr;          // the "[" or "![" text node
  std::size_t contentStart = 0;  // subject offset just after the bracket
  bool image = false;
  bool bracketAfter = false;  // another bracket was pushed after this one
  int delimiterTop = -1;      // top of the delimiter stack when pushed
  int linksFormed = 0;        // links formed before it was pushed
};

struct InlineState {
  const Engine::Impl* engine = nullptr;
  Document* document = nullptr;
  ParseContext* context = nullptr;
  Node* block = nullptr;
  std::string_view subject;

  std::vector<DelimiterEntry> delimiters;
  int delimiterTop = -1;
  std::vector<Bracket> brackets;
  int linksFormed = 0;   // a link deactivates every link opener before it
  int linkBrackets = 0;  // the brackets that are "[", not "!["

  scan::HtmlScanMemo htmlMemo;
  scan::TitleScanMemo titleMemo;
  bool backticksIndexed = false;
  std::vector<std::pair<std::size_t, std::size_t>> backtickRuns;  // (length, start), sorted

  void reset(Node* newBlock, std::string_view newSubject) {
    block = newBlock;
    subject = newSubject;
    delimiters.clear();
    delimiterTop = -1;
    brackets.clear();
    linksFormed = 0;
    linkBrackets = 0;
    htmlMemo = {};
    titleMemo = {};
    backticksIndexed = false;
    backtickRuns.clear();
  }
};

// Pairs the delimiters above `stackBottom` (-1: all) and removes them.
void processEmphasis(InlineState& state, int stackBottom);
// Pushes a "[" (or "![") text node as a link opener.
void pushBracket(InlineState& state, Node* text, std::size_t contentStart, bool image);
// At "]": makes a link or image from the innermost opener, or returns nullptr.
Node* closeBracket(InlineState& state, Reader& reader);

}  // namespace tolva::markdown::detail
