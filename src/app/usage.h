#pragma once
// The usage text that "--help" and "-h" print.

#include <string>
#include <string_view>

namespace tolva::app {

// True for the two spellings that ask for the usage text, exactly as written:
// "--help" and "-h". A file of that name is opened as "./--help".
bool isHelpFlag(std::string_view argument);

// The usage text in Korean and English: the synopsis, what the program does,
// where the two settings files are (`themeFile` and `recentFile`, empty when
// there is no configuration folder) and the flags. Ends with a line feed.
std::string usageText(std::string_view themeFile, std::string_view recentFile);

}  // namespace tolva::app
