#pragma once
// JSON strings as the program writes them: into the page's script element
// (the page data), the status endpoint's answer and the recent-files list.

#include <string>
#include <string_view>

namespace tolva::text {

enum class JsonFlavour {
  // Also safe inside an HTML script element: < > & as \u003c \u003e \u0026,
  // U+2028 and U+2029 (line ends to older JavaScript) as \u2028 \u2029.
  scriptSafe,
  // Only what JSON needs escaped, for readable dumps.
  plain,
};

// Appends `text` as a double-quoted JSON string: " and \ escaped; line feed,
// carriage return, tab, backspace and form feed as \n \r \t \b \f, other
// control characters as \u00XX; bytes that are not UTF-8 as U+FFFD, so the
// string always reads back; the flavour's escapes; everything else as it
// is, in UTF-8.
void appendJsonString(std::string& out, std::string_view text, JsonFlavour flavour = JsonFlavour::scriptSafe);

}  // namespace tolva::text
