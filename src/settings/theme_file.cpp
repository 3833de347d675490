/*
 * Reads and writes the theme word, with "auto" standing in whenever no valid choice can be had.
 * Loading passes the content through parseTheme, and saving accepts only words that parseTheme
 * would give back unchanged.
 */
#include "settings/theme_file.h"

#include <optional>

#include "platform/paths.h"
#include "settings/file_store.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::settings {
namespace {

constexpr char kThemeFileName[] = "theme";
constexpr char kDefaultTheme[] = "auto";

// The result is a view into the caller's text. Bytes that are not valid UTF-8 stop the trimming
// and stay in the word.
std::string_view trimWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const text::DecodedChar first = text::decodeUtf8(text, 0);
    if (!first.valid || !text::isWhiteSpaceProperty(first.codePoint)) break;
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    const text::DecodedChar last = text::decodeUtf8Before(text, text.size());
    if (!last.valid || !text::isWhiteSpaceProperty(last.codePoint)) break;
    text.remove_suffix(last.length);
  }
  return text;
}

}  // namespace

bool isThemeChoice(std::string_view word) {
  return word == "auto" || word == "light" || word == "dark";
}

std::string themeFile() {
  return settingsFilePath(kThemeFileName);
}

std::string parseTheme(std::string_view content) {
  const std::string_view word = trimWhiteSpace(content);
  // The match is exact after trimming: " dark\n" gives "dark", but "Dark" gives "auto".
  return isThemeChoice(word) ? std::string(word) : kDefaultTheme;
}

std::string loadTheme() {
  const std::string path = themeFile();
  if (path.empty()) return kDefaultTheme;
  const platform::FileRead read = readSettingsFile(path);
  if (read.outcome != platform::FileRead::Outcome::read) return kDefaultTheme;
  return parseTheme(read.content);
}

bool saveTheme(std::string_view word) {
  if (!isThemeChoice(word)) return false;
  const std::string path = themeFile();
  if (path.empty()) return false;
  const platform::FileRead current = readSettingsFile(path);
  // Has to come before replaceFile, which would otherwise overwrite a file whose content could not
  // be read.
  if (existsUnreadable(current)) {
    noticeLeftAlone(path, current.error, "the theme is kept in memory");
    return false;
  }
  if (!createFolders(platform::parentDir(platform::kNativePathStyle, path))) return false;
  return replaceFile(path, word);
}

}  // namespace tolva::settings
