#include "platform/error_text.h"
#include "platform/wide_text.h"

namespace tolva::platform {

std::string errorText(const std::error_code& code) {
  // The C++ library's own text for these is the ANSI message, or for Winsock
  // codes "Unknown error": ask the system for the wide one.
  if (code.category() == std::system_category())
    return systemErrorText(static_cast<unsigned long>(code.value()));
  std::string text = code.message();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace tolva::platform
