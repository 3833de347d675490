#pragma once
// The content test that keeps prices and plain numbers between two dollar
// signs from becoming formulas.

#include <string_view>

namespace tolva::math {

// True when `content` (the bytes between "$" and "$") looks like math: after
// trimming white space it holds one of the 20 math characters
// (\ _ ^ { } = + - * / < > and U+2211, U+221A, U+221E, U+222B, U+2248,
// U+2260, U+2264, U+2265), or it is one ASCII letter followed only by ASCII
// digits. Invalid UTF-8 bytes count as ordinary characters.
bool looksLikeInlineMathBytes(std::string_view content);

}  // namespace tolva::math
