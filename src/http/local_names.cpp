/*
 * Checks a slash-separated path one element at a time, stopping at the first that is unfit as a
 * plain file name.
 */
#include "http/local_names.h"

#include "platform/device_names.h"

namespace tolva::http {

bool isServableName(std::string_view element) {
  // The explicit length 3 keeps the NUL in the search set; a plain C string would end before it.
  if (element.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  return !platform::isWindowsDeviceName(element);
}

bool isServablePath(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (!isServableName(path.substr(0, slash))) return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace tolva::http
