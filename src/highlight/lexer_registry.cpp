#include "highlight/lexer_registry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "highlight/glob_match.h"
#include "highlight/lexers/all_lexers.h"
#include "text/byte_search.h"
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

constexpr std::string_view kFileNamePrefix = "filename.";

// What findLexer looks through, prepared once. Lexers are named by their
// place in allLexers().
struct LexerIndex {
  // Names, then aliases (a name wins over another lexer's alias; among
  // aliases the first lexer wins), as they are and lower-cased.
  std::unordered_map<std::string_view, std::size_t> exact;
  std::unordered_map<std::string, std::size_t> lowered;
  // Patterns of a star followed by a literal ("*.py"): the name matches
  // when it ends with the literal. They are kept by that suffix, with the
  // lengths of all suffixes, so that a name's own suffixes are looked up
  // rather than every pattern tried.
  std::unordered_map<std::string_view, std::size_t> suffixes;
  std::vector<std::size_t> suffixLengths;
  // The other patterns, with the byte a name must start with to match one
  // ('\0' when the pattern starts with a wildcard).
  struct Glob {
    std::string_view pattern;
    std::size_t lexer;
    char first;
  };
  std::vector<Glob> globs;
};

// Whether `candidate` wins over `best` among lexers whose patterns match:
// the highest priority, then the first lexer.
bool preferred(std::span<const Lexer* const> lexers, std::size_t candidate, std::optional<std::size_t> best) {
  if (!best) return true;
  const int priority = lexers[candidate]->priority;
  const int bestPriority = lexers[*best]->priority;
  return priority > bestPriority || (priority == bestPriority && candidate < *best);
}

LexerIndex buildIndex(std::span<const Lexer* const> lexers) {
  LexerIndex index;
  for (std::size_t i = 0; i < lexers.size(); ++i) index.exact.emplace(lexers[i]->name, i);
  for (std::size_t i = 0; i < lexers.size(); ++i) {
    for (std::string_view alias : lexers[i]->aliases) index.exact.emplace(alias, i);
  }
  for (std::size_t i = 0; i < lexers.size(); ++i) index.lowered.emplace(text::asciiLower(lexers[i]->name), i);
  for (std::size_t i = 0; i < lexers.size(); ++i) {
    for (std::string_view alias : lexers[i]->aliases) index.lowered.emplace(text::asciiLower(alias), i);
  }
  for (std::size_t i = 0; i < lexers.size(); ++i) {
    for (std::string_view pattern : lexers[i]->filenames) {
      const bool suffixOnly =
          pattern.starts_with('*') && pattern.find_first_of("*?[", 1) == std::string_view::npos;
      if (!suffixOnly) {
        const bool wild = pattern.empty() || pattern.find_first_of("*?[") == 0;
        index.globs.push_back({pattern, i, wild ? '\0' : pattern[0]});
        continue;
      }
      const std::string_view suffix = pattern.substr(1);
      auto [entry, added] = index.suffixes.emplace(suffix, i);
      if (!added && preferred(lexers, i, entry->second)) entry->second = i;
      if (std::find(index.suffixLengths.begin(), index.suffixLengths.end(), suffix.size()) ==
          index.suffixLengths.end()) {
        index.suffixLengths.push_back(suffix.size());
      }
    }
  }
  return index;
}

// Whether the glob matches "filename." followed by `language`, or
// `language` itself; a pattern that starts with a literal byte is only
// tried on a name that starts with it.
bool globMatches(const LexerIndex::Glob& glob, std::string_view language, std::string_view asFileName) {
  const bool anyStart = glob.first == '\0';
  return ((anyStart || glob.first == asFileName.front()) && globMatch(glob.pattern, asFileName)) ||
         ((anyStart || (!language.empty() && glob.first == language.front())) &&
          globMatch(glob.pattern, language));
}

}  // namespace

std::string_view codeLanguage(std::string_view info) {
  // A tab ends the word as a space does, as in the core renderer's class.
  // Not find_first_of, which calls memchr for each byte.
  return info.substr(0, text::findFirstOf<' ', '\t'>(info, 0));
}

std::span<const Lexer* const> allLexers() {
  static const auto lexers = buildLexers();
  return lexers;
}

bool languageNeedsEscaping(std::string_view name) {
  return text::findFirstOf<'&', '<', '>', '"'>(name, 0) != name.size();
}

LexerLookup::Language LexerLookup::findLanguage(std::string_view name) {
  for (const auto& [known, language] : known_) {
    if (known == name) return language;
  }
  const Language language{findLexer(name), languageNeedsEscaping(name)};
  // A hostile document could name thousands of languages; the memory stays small.
  if (known_.size() < 64) known_.emplace_back(name, language);
  return language;
}

LexerLookup::Language LexerLookup::findInfoLanguage(std::string_view info, std::string_view& name) {
  name = codeLanguage(info);
  return name.empty() ? Language{} : findLanguage(name);
}

const Lexer& plainTextLexer() {
  return lexers::plainTextLexer();
}

const Lexer* findLexer(std::string_view language) {
  const auto lexers = allLexers();
  static const LexerIndex index = buildIndex(lexers);
  if (const auto found = index.exact.find(language); found != index.exact.end()) return lexers[found->second];
  if (const auto found = index.lowered.find(text::asciiLower(language)); found != index.lowered.end()) {
    return lexers[found->second];
  }
  const std::string asFileName = std::string(kFileNamePrefix) + std::string(language);
  std::optional<std::size_t> best;
  for (const std::size_t length : index.suffixLengths) {
    if (length > asFileName.size()) continue;
    const auto found = index.suffixes.find(std::string_view(asFileName).substr(asFileName.size() - length));
    if (found != index.suffixes.end() && preferred(lexers, found->second, best)) best = found->second;
  }
  for (const LexerIndex::Glob& glob : index.globs) {
    if (preferred(lexers, glob.lexer, best) && globMatches(glob, language, asFileName)) best = glob.lexer;
  }
  return best ? lexers[*best] : nullptr;
}

}  // namespace tolva::highlight
