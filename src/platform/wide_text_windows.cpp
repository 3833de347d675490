/*
 * Converts between the program's UTF-8 and Windows wide strings, and turns system error codes into
 * UTF-8 messages. Both directions pass through a std::u16string whose units are copied one for
 * one. Text that toWide rejects stays nothing through toWidePath, and systemErrorText reads the
 * system's wide message through fromWide.
 */
#include <windows.h>

#include "platform/utf16.h"
#include "platform/wide_text.h"

namespace tolva::platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::optional<std::wstring> toWide(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  const std::optional<std::u16string> utf16 = utf8ToUtf16(utf8);
  if (!utf16) return std::nullopt;
  return std::wstring(utf16->begin(), utf16->end());
}

std::optional<std::wstring> toWidePath(std::string_view utf8) {
  std::optional<std::wstring> wide = toWide(utf8);
  // MAX_PATH counts the terminating NUL: 259 units still go without the prefix, 260 need it.
  if (!wide || wide->size() < MAX_PATH) return wide;
  const bool drive = wide->size() > 2 && (*wide)[1] == L':' && (*wide)[2] == L'\\';
  // A path that already begins "\\?\" or "\\.\" is no share and gets no second prefix.
  const bool share = wide->size() > 2 && (*wide)[0] == L'\\' && (*wide)[1] == L'\\' && (*wide)[2] != L'?' &&
                     (*wide)[2] != L'.';
  if (drive) return L"\\\\?\\" + *wide;
  // Dropping one of the two leading backslashes makes "\\host\dir" into "\\?\UNC\host\dir".
  if (share) return L"\\\\?\\UNC" + wide->substr(1);
  return wide;
}

std::string fromWide(std::wstring_view wide) {
  const std::u16string utf16(wide.begin(), wide.end());
  return utf16ToUtf8(utf16);
}

namespace {

// The names of the Winsock errors that opening a listener can meet, for a
// system without a message for them (Wine has none): better than a number.
const char* winsockErrorName(unsigned long code) {
  switch (code) {
    case 10013:
      return "WSAEACCES";
    case 10024:
      return "WSAEMFILE";
    case 10048:
      return "WSAEADDRINUSE";
    case 10049:
      return "WSAEADDRNOTAVAIL";
    case 10050:
      return "WSAENETDOWN";
    case 10055:
      return "WSAENOBUFS";
    case 10093:
      return "WSANOTINITIALISED";
    default:
      return nullptr;
  }
}

}  // namespace

std::string systemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the text, so LocalFree has to release it; inserts such as %1 stay as
  // written because no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) text = fromWide(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // Also reached when trimming left nothing: 10048 gives "error 10048 (WSAEADDRINUSE)", a code
  // without a listed name only its number.
  if (text.empty()) {
    const char* name = winsockErrorName(code);
    text = "error " + std::to_string(code);
    if (name != nullptr) text += std::string(" (") + name + ")";
  }
  return text;
}

}  // namespace tolva::platform
