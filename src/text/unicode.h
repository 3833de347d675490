#pragma once
// Unicode 15.0 character properties, from tables generated at build time
// (tools/gen_unicode.py over Debian's unicode-data files).

namespace tolva::text {

// The East_Asian_Width property (EastAsianWidth.txt); Neutral for code
// points the file does not list.
enum class EastAsianWidth { Neutral, Ambiguous, Halfwidth, Wide, Fullwidth, Narrow };

// General category L* (letters).
bool isUnicodeLetter(char32_t c);
// General category N* (Nd, Nl, No).
bool isUnicodeNumber(char32_t c);
// General category P* or S*: what CommonMark calls a Unicode punctuation character.
bool isUnicodePunctuation(char32_t c);
// General category P* alone (no symbols); ASCII punctuation marks and
// symbols both count, as in older CommonMark and in GitHub's autolinks.
bool isUnicodePunctuationMark(char32_t c);
// General category Zs, or tab, line feed, form feed, carriage return:
// CommonMark's Unicode whitespace.
bool isUnicodeWhitespace(char32_t c);
// General category M* (combining marks).
bool isUnicodeMark(char32_t c);
// The White_Space property (PropList.txt) when available, else Zs + controls 9-13, 0x85.
bool isWhiteSpaceProperty(char32_t c);
EastAsianWidth eastAsianWidth(char32_t c);
// Script=Hangul (Scripts.txt).
bool isHangulScript(char32_t c);
// The Emoji_Presentation property (emoji-data.txt): shown as an emoji by default.
bool isEmojiPresentation(char32_t c);
// Simple (one-to-one) lower-case mapping of UnicodeData.txt; c itself when none.
char32_t simpleLowercase(char32_t c);
// Simple (one-to-one) upper-case mapping of UnicodeData.txt; c itself when none.
char32_t simpleUppercase(char32_t c);
// Simple case folding (CaseFolding.txt statuses C and S); c itself when none.
char32_t simpleCaseFold(char32_t c);

}  // namespace tolva::text
