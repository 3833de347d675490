/*
 * Builds a map from extension to media type out of the registry on the first lookup and answers
 * later lookups from that map. readRegistrations walks the subkeys, contentTypeOf fetches each
 * value, and acceptedRegistration decides what enters the map. Registry changes made afterwards
 * are not seen by the running process.
 */
#include <windows.h>

#include <map>

#include "platform/media_types.h"
#include "platform/wide_text.h"

namespace tolva::platform {
namespace {

std::optional<std::wstring> contentTypeOf(HKEY classes, const std::wstring& extension) {
  DWORD bytes = 0;
  const DWORD flags = RRF_RT_REG_SZ;
  // Without a buffer, this call only reports the size in bytes, counting the terminating NUL.
  if (RegGetValueW(classes, extension.c_str(), L"Content Type", flags, nullptr, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(classes, extension.c_str(), L"Content Type", flags, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call has set bytes to what it wrote: "text/html" takes 20 bytes, hence 10
  // characters. The NUL among them must go, as acceptedRegistration refuses control characters.
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

// Every "HKEY_CLASSES_ROOT\.ext" with a "Content Type" that the table accepts.
std::map<std::string, std::string> readRegistrations() {
  std::map<std::string, std::string> types;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    // The call overwrites length with the length of the name found, so it has to be set back to
    // the buffer's size on each round.
    DWORD length = static_cast<DWORD>(std::size(name));
    const LSTATUS status =
        RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) continue;  // a long name is no extension of interest
    if (status != ERROR_SUCCESS) break;
    if (length < 2 || name[0] != L'.') continue;
    const std::wstring extension(name, length);
    const std::optional<std::wstring> type = contentTypeOf(HKEY_CLASSES_ROOT, extension);
    if (!type) continue;
    if (std::optional<MediaTypeRegistration> accepted =
            acceptedRegistration(fromWide(extension), fromWide(*type))) {
      types[accepted->extension] = std::move(accepted->type);
    }
  }
  return types;
}

}  // namespace

std::optional<std::string> systemMediaType(std::string_view lowerExtension) {
  // Read once, on first use; read-only afterwards.
  static const std::map<std::string, std::string> registrations = readRegistrations();
  const auto found = registrations.find(std::string(lowerExtension));
  if (found == registrations.end()) return std::nullopt;
  return found->second;
}

}  // namespace tolva::platform
