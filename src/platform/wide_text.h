#pragma once
// Wide strings for the Windows API, converted from and to the program's UTF-8.
// Implemented for Windows only (wide_text_windows.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The UTF-16 form of UTF-8 text; nothing when it is not valid UTF-8 or holds a
// NUL (which a NUL-terminated wide string cannot carry).
std::optional<std::wstring> toWide(std::string_view utf8);

// A UTF-8 path as a wide path for the file API. A long absolute path gets the
// "\\?\" prefix that lifts the 260-unit limit; the program's absolute paths
// are already cleaned, which that prefix requires.
std::optional<std::wstring> toWidePath(std::string_view utf8);

// The UTF-8 form of a wide string.
std::string fromWide(std::wstring_view wide);

// The system's message for an error code, in UTF-8 without the final line
// break and full stop ("The system cannot find the file specified").
std::string systemErrorText(unsigned long code);

}  // namespace tolva::platform
