#include "platform/device_names.h"

namespace tolva::platform {
namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsUpper(std::string_view text, std::string_view upperWord) {
  if (text.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper(text[i]) != upperWord[i]) return false;
  }
  return true;
}

}  // namespace

bool isWindowsDeviceName(std::string_view element) {
  // A device name stays one whatever follows a dot, and with trailing spaces.
  std::string_view base = element.substr(0, element.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (equalsUpper(base, "CON") || equalsUpper(base, "PRN") || equalsUpper(base, "AUX") ||
      equalsUpper(base, "NUL")) {
    return true;
  }
  if (base.size() >= 4 && (equalsUpper(base.substr(0, 3), "COM") || equalsUpper(base.substr(0, 3), "LPT"))) {
    const std::string_view number = base.substr(3);
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return true;
    // Superscript digits one to three count as port numbers as well.
    return number == "\u00b9" || number == "\u00b2" || number == "\u00b3";
  }
  return equalsUpper(base, "CONIN$") || equalsUpper(base, "CONOUT$");
}

}  // namespace tolva::platform
