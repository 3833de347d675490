#include "highlight/lexer_registry.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "highlight/glob_match.h"
#include "highlight/lexers/all_lexers.h"
#include "text/utf8.h"

namespace tolva::highlight {
namespace {

auto buildLexers() {
  using namespace lexers;
  return std::to_array<const Lexer*>({&lexers::plainTextLexer(),
                                      &bashLexer(),
                                      &consoleLexer(),
                                      &cLexer(),
                                      &cppLexer(),
                                      &csharpLexer(),
                                      &cssLexer(),
                                      &scssLexer(),
                                      &diffLexer(),
                                      &dockerfileLexer(),
                                      &goLexer(),
                                      &htmlLexer(),
                                      &iniLexer(),
                                      &javaLexer(),
                                      &javascriptLexer(),
                                      &jsonLexer(),
                                      &kotlinLexer(),
                                      &luaLexer(),
                                      &makefileLexer(),
                                      &markdownLexer(),
                                      &perlLexer(),
                                      &phpLexer(),
                                      &powershellLexer(),
                                      &pythonLexer(),
                                      &rLexer(),
                                      &rubyLexer(),
                                      &rustLexer(),
                                      &sqlLexer(),
                                      &swiftLexer(),
                                      &tomlLexer(),
                                      &typescriptLexer(),
                                      &xmlLexer(),
                                      &yamlLexer()});
}

// Whether `a`, lower-cased, equals `lowerB`; without allocating.
bool equalsLower(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerB[i]) return false;
  }
  return true;
}

// Whether `text` ends with `suffix`; the last bytes are compared first, as
// they differ for almost every pattern tried.
bool endsWith(std::string_view text, std::string_view suffix) {
  return suffix.empty() ||
         (text.size() >= suffix.size() && text.back() == suffix.back() && text.ends_with(suffix));
}

constexpr std::string_view kFileNamePrefix = "filename.";

// A lexer's file-name pattern, with "*.ext" (a star and no other wildcard)
// told apart: such a pattern is a suffix test on the name, which needs
// neither the glob matcher nor the joined file name.
struct FilePattern {
  std::string_view pattern;
  bool suffixOnly = false;
};

std::vector<std::vector<FilePattern>> buildFilePatterns(std::span<const Lexer* const> lexers) {
  std::vector<std::vector<FilePattern>> all;
  for (const Lexer* lexer : lexers) {
    std::vector<FilePattern>& patterns = all.emplace_back();
    for (std::string_view pattern : lexer->filenames) {
      const bool suffixOnly =
          pattern.starts_with('*') && pattern.find_first_of("*?[", 1) == std::string_view::npos;
      patterns.push_back({pattern, suffixOnly});
    }
  }
  return all;
}

// Whether `pattern` matches "filename." followed by `language`, or
// `language` itself. `asFileName` holds the joined name once a glob needs it.
bool matchesFileName(const FilePattern& pattern, std::string_view language, std::string& asFileName) {
  if (pattern.suffixOnly) {
    const std::string_view suffix = pattern.pattern.substr(1);
    if (language.size() >= suffix.size()) return endsWith(language, suffix);
    // The suffix reaches back into "filename.".
    const std::size_t inPrefix = suffix.size() - language.size();
    return inPrefix <= kFileNamePrefix.size() && endsWith(suffix, language) &&
           endsWith(kFileNamePrefix, suffix.substr(0, inPrefix));
  }
  if (asFileName.empty()) asFileName = std::string(kFileNamePrefix) + std::string(language);
  return globMatch(pattern.pattern, asFileName) || globMatch(pattern.pattern, language);
}

template <class Word>
Word load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Text equality for the short names of the lookup's memory: names of 4 to
// 16 bytes are compared as two words that may overlap, without a call.
bool sameName(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (size >= 8 && size <= 16) {
    return load<std::uint64_t>(x) == load<std::uint64_t>(y) &&
           load<std::uint64_t>(x + size - 8) == load<std::uint64_t>(y + size - 8);
  }
  if (size >= 4 && size < 8) {
    return load<std::uint32_t>(x) == load<std::uint32_t>(y) &&
           load<std::uint32_t>(x + size - 4) == load<std::uint32_t>(y + size - 4);
  }
  return a == b;
}

}  // namespace

std::span<const Lexer* const> allLexers() {
  static const auto lexers = buildLexers();
  return lexers;
}

const Lexer* LexerLookup::findRemembered(std::string_view language) {
  for (std::size_t i = 0; i < known_.size(); ++i) {
    if (sameName(known_[i].first, language)) {
      answered(i);
      return known_[i].second;
    }
  }
  const Lexer* lexer = findLexer(language);
  // A hostile document could name thousands of languages; the memory stays small.
  if (known_.size() < 64) {
    known_.emplace_back(language, lexer);
    answered(known_.size() - 1);
  }
  return lexer;
}

void LexerLookup::answered(std::size_t entry) {
  lastName_ = known_[entry].first;
  lastLexer_ = known_[entry].second;
}

const Lexer& plainTextLexer() {
  return lexers::plainTextLexer();
}

const Lexer* findLexer(std::string_view language) {
  const auto lexers = allLexers();
  for (const Lexer* lexer : lexers) {
    if (lexer->name == language) return lexer;
  }
  for (const Lexer* lexer : lexers) {
    for (std::string_view alias : lexer->aliases) {
      if (alias == language) return lexer;
    }
  }
  const std::string lower = text::asciiLower(language);
  for (const Lexer* lexer : lexers) {
    if (equalsLower(lexer->name, lower)) return lexer;
  }
  for (const Lexer* lexer : lexers) {
    for (std::string_view alias : lexer->aliases) {
      if (equalsLower(alias, lower)) return lexer;
    }
  }
  static const auto filePatterns = buildFilePatterns(lexers);
  std::string asFileName;
  const Lexer* best = nullptr;
  for (std::size_t i = 0; i < lexers.size(); ++i) {
    const Lexer* lexer = lexers[i];
    if (best != nullptr && lexer->priority <= best->priority) continue;
    for (const FilePattern& pattern : filePatterns[i]) {
      if (matchesFileName(pattern, language, asFileName)) {
        best = lexer;
        break;
      }
    }
  }
  return best;
}

}  // namespace tolva::highlight
