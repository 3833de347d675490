#pragma once
// The theme preference file: the user's last theme choice, kept across runs
// as the word alone in "<configuration folder>/tolva/theme".

#include <string>
#include <string_view>

namespace tolva::settings {

// True for the three theme choices: "auto", "light" and "dark" (lower case only).
bool isThemeChoice(std::string_view word);

// The path of the theme file, or "" when there is no configuration folder.
std::string themeFile();

// The choice a theme file's content holds: the content without Unicode white
// space at both ends, when it is exactly one of the three words; else "auto".
std::string parseTheme(std::string_view content);

// The stored choice; "auto" when the file is absent, unreadable or holds
// anything else. Never fails.
std::string loadTheme();

// Stores the choice as the whole file (no line feed), creating the folder.
// Returns false, writing nothing, for a word that is not a choice, without a
// configuration folder, when a theme file exists but cannot be read (it is
// never replaced then; the reason goes to standard error once), or when the
// folder or file cannot be written; the old file then stays whole.
bool saveTheme(std::string_view word);

}  // namespace tolva::settings
