/*
 * Looks the variable up by its UTF-16 name and converts the value back; a name that cannot be
 * converted counts as not set.
 */
#include <cstdlib>

#include "platform/environment.h"
#include "platform/wide_text.h"

namespace tolva::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const std::optional<std::wstring> wideName = toWide(name);
  if (!wideName) return std::nullopt;
  const wchar_t* value = _wgetenv(wideName->c_str());
  if (value == nullptr) return std::nullopt;
  return fromWide(value);
}

}  // namespace tolva::platform
