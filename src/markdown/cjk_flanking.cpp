#include "markdown/cjk_flanking.h"

#include <optional>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown::detail {
namespace {

// A CJK character as the amendment counts them: East Asian Width F, H, or
// W (except emoji), and Hangul among the neutral ones; nullopt for the
// ambiguous ones, which the characters around them decide.
std::optional<bool> isCjkBase(char32_t c) {
  if (c < 0x1100) return false;
  switch (text::eastAsianWidth(c)) {
    case text::EastAsianWidth::Fullwidth:
    case text::EastAsianWidth::Halfwidth:
      return true;
    case text::EastAsianWidth::Wide:
      return !text::isEmojiPresentation(c);
    case text::EastAsianWidth::Narrow:
      return false;
    case text::EastAsianWidth::Ambiguous:
      return std::nullopt;
    case text::EastAsianWidth::Neutral:
      return text::isHangulScript(c);
  }
  return false;
}

// Variation selectors 1 to 15 (not 16, which asks for emoji presentation).
bool isTextVariationSelector(char32_t c) {
  return c >= 0xFE00 && c <= 0xFE0E;
}

bool isIdeographicVariationSelector(char32_t c) {
  return c >= 0xE0100 && c <= 0xE01EF;
}

bool isCurlyQuote(char32_t c) {
  return c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
}

bool isSpaceSeparator(char32_t c) {
  return c != '\t' && c != '\n' && c != '\f' && c != '\r' && text::isUnicodeWhitespace(c);
}

// The code point that ends at `end`, and where it starts; a space before the text.
char32_t codePointBefore(std::string_view subject, std::size_t end, std::size_t& start) {
  if (end == 0) {
    start = 0;
    return U' ';
  }
  const text::DecodedChar decoded = text::decodeUtf8Before(subject, end);
  start = end - decoded.length;
  return decoded.codePoint;
}

}  // namespace

Flanking cjkFriendlyFlanking(std::string_view subject, std::size_t start, std::size_t end, char character) {
  std::size_t lastStart = 0;
  const char32_t last = start == 0 ? U'\n' : codePointBefore(subject, start, lastStart);
  const char32_t next = end >= subject.size() ? U'\n' : text::decodeUtf8(subject, end).codePoint;
  // A variation selector after a character is judged by that character
  // (unless it follows a space).
  char32_t lastMain = last;
  std::optional<char32_t> twoBefore;
  if (isTextVariationSelector(last)) {
    std::size_t ignored = 0;
    twoBefore = codePointBefore(subject, lastStart, ignored);
    if (!isSpaceSeparator(*twoBefore)) lastMain = *twoBefore;
  }
  const bool beforeSpace = text::isUnicodeWhitespace(lastMain);
  const bool afterSpace = text::isUnicodeWhitespace(next);
  if (beforeSpace || afterSpace) return {!afterSpace, !beforeSpace};
  const bool beforePunct = text::isUnicodePunctuation(lastMain);
  const bool afterPunct = text::isUnicodePunctuation(next);
  bool leftFlanking = beforePunct;
  bool rightFlanking = afterPunct;
  // "_" within words stays literal, CJK or not.
  if (character != '_') {
    const bool previousCjk = twoBefore
                                 ? isCjkBase(*twoBefore).value_or(last == 0xFE01 && isCurlyQuote(*twoBefore))
                                 : isCjkBase(last).value_or(isIdeographicVariationSelector(last));
    const bool eitherCjk = previousCjk || isCjkBase(next).value_or(false);
    leftFlanking = leftFlanking || eitherCjk || !afterPunct;
    rightFlanking = rightFlanking || eitherCjk || !beforePunct;
  }
  return {leftFlanking, rightFlanking};
}

}  // namespace tolva::markdown::detail
