#pragma once
// UTF-8 <-> UTF-16, for the Windows API boundary. Plain functions with no
// system calls, so that they are testable anywhere.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// UTF-16 of well-formed UTF-8; nothing when the input is not valid UTF-8
// (overlong forms, surrogates, truncated sequences), so that a bad name never
// silently turns into another file's name.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);

// UTF-8 of UTF-16. Unpaired surrogates, which Windows allows in file names,
// become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace tolva::platform
