/*
 * Takes the C++ library's own message, whatever the category, and strips its trailing full stops.
 */
#include "platform/error_text.h"

namespace tolva::platform {

std::string errorText(const std::error_code& code) {
  std::string text = code.message();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace tolva::platform
