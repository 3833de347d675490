#include "highlight/lexer_registry.h"

#include <array>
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

}  // namespace

std::span<const Lexer* const> allLexers() {
  static const auto lexers = buildLexers();
  return lexers;
}

const Lexer* LexerLookup::find(std::string_view language) {
  for (const auto& [name, lexer] : known_) {
    if (name == language) return lexer;
  }
  const Lexer* lexer = findLexer(language);
  // A hostile document could name thousands of languages; the memory stays small.
  if (known_.size() < 64) known_.emplace_back(language, lexer);
  return lexer;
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
  const std::string asFileName = "filename." + std::string(language);
  const Lexer* best = nullptr;
  for (const Lexer* lexer : lexers) {
    if (best != nullptr && lexer->priority <= best->priority) continue;
    for (std::string_view pattern : lexer->filenames) {
      if (globMatch(pattern, asFileName) || globMatch(pattern, language)) {
        best = lexer;
        break;
      }
    }
  }
  return best;
}

}  // namespace tolva::highlight
