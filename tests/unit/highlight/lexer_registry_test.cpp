// Finding lexers by name, alias and file-name pattern.

#include "highlight/lexer_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/glob_match.h"
#include "text/utf8.h"

namespace tolva::highlight {
namespace {

TEST(LexerRegistry, LookupOrder) {
  struct Case {
    std::string_view language;
    std::string_view lexerName;  // empty: none
  };
  const Case cases[] = {
      {"Python", "Python"},
      {"python", "Python"},
      {"PYTHON", "Python"},
      {"py", "Python"},
      {"Py", "Python"},
      {"python3", "Python"},
      {"pyw", "Python"},
      {"BUILD.bazel", "Python"},
      {"sh", "Bash"},
      {"shell", "Bash"},
      {"zsh", "Bash"},
      {"console", "Console"},
      {"c", "C"},
      {"cpp", "C++"},
      {"c++", "C++"},
      {"cc", "C++"},
      {"h", "C++"},
      {"hpp", "C++"},
      {"cs", "C#"},
      {"c#", "C#"},
      {"csharp", "C#"},
      {"css", "CSS"},
      {"scss", "SCSS"},
      {"diff", "Diff"},
      {"patch", "Diff"},
      {"dockerfile", "Docker"},
      {"Dockerfile", "Docker"},
      {"go", "Go"},
      {"golang", "Go"},
      {"html", "HTML"},
      {"ini", "INI"},
      {"cfg", "INI"},
      {"conf", "INI"},
      {"java", "Java"},
      {"js", "JavaScript"},
      {"jsx", "JavaScript"},
      {"mjs", "JavaScript"},
      {"json", "JSON"},
      {"jsonc", "JSON"},
      {"kotlin", "Kotlin"},
      {"kt", "Kotlin"},
      {"lua", "Lua"},
      {"makefile", "Makefile"},
      {"make", "Makefile"},
      {"Makefile", "Makefile"},
      {"md", "Markdown"},
      {"perl", "Perl"},
      {"php", "PHP"},
      {"powershell", "PowerShell"},
      {"ps1", "PowerShell"},
      {"pwsh", "PowerShell"},
      {"r", "R"},
      {"ruby", "Ruby"},
      {"rb", "Ruby"},
      {"rake", "Ruby"},
      {"rust", "Rust"},
      {"rs", "Rust"},
      {"sql", "SQL"},
      {"swift", "Swift"},
      {"toml", "TOML"},
      {"typescript", "TypeScript"},
      {"ts", "TypeScript"},
      {"tsx", "TypeScript"},
      {"xml", "XML"},
      {"svg", "XML"},
      {"yaml", "YAML"},
      {"yml", "YAML"},
      {"text", "plaintext"},
      {"plain", "plaintext"},
      {"no-highlight", "plaintext"},
      {"mermaid", ""},
      {"", ""},
      {"unknown-language", ""},
      {"*", ""},
      {"filename", ""},
      // File-name patterns: a suffix may reach back into "filename.", a
      // glob with a set or a star inside is matched as a glob.
      {"rs.in", "Rust"},
      {"lib.rs.in", "Rust"},
      {"tpp", "C++"},
      {"x.json", "JSON"},
      {"php5", "PHP"},
      {"Makefile.am", "Makefile"},
      {"Dockerfile.dev", "Docker"},
      {".json", "JSON"},
  };
  for (const Case& c : cases) {
    const Lexer* lexer = findLexer(c.language);
    EXPECT_EQ(lexer == nullptr ? std::string_view() : lexer->name, c.lexerName) << c.language;
  }
}

TEST(LexerRegistry, EveryAliasFindsItsLexerAndNamesAreUnique) {
  std::set<std::string> names;
  for (const Lexer* lexer : allLexers()) {
    EXPECT_TRUE(names.insert(text::asciiLower(lexer->name)).second) << lexer->name;
    EXPECT_EQ(findLexer(lexer->name), lexer) << lexer->name;
    for (std::string_view alias : lexer->aliases) EXPECT_EQ(findLexer(alias), lexer) << alias;
  }
}

TEST(GlobMatch, Patterns) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  };
  const Case cases[] = {
      {"*.py", "filename.py", true},
      {"*.py", "filename.pyw", false},
      {"Makefile", "Makefile", true},
      {"Makefile.*", "Makefile.am", true},
      {"*.php[345]", "x.php4", true},
      {"*.php[345]", "x.php6", false},
      {"*.[ch]", "a.c", true},
      {"*.[!ch]", "a.c", false},
      {"?.c", "ab.c", false},
      {"*", "", true},
      {"*a*b*c", "xxaxxbxxcx", false},
      {"*a*b*c", "xxaxxbxxc", true},
      {"[", "[", true},
      {"*.py", "py", false},
      {"*.py", ".py", true},
      {"*py", "py", true},
      {"*", "abc", true},
      {"*.tar.gz", "a.tar.gz", true},
      {"*.tar.gz", "a.tar.g", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(globMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace tolva::highlight

namespace tolva::highlight {
namespace {

// The memo answers as findLexer does, asked once or again, known language
// or not, and past the number of languages it remembers; and tells names
// that HTML escapes.
TEST(LexerLookup, AnswersAsFindLexer) {
  LexerLookup lookup;
  std::vector<std::string> languages = {"js",     "JS", "js",  "python", "example",  "example", "",
                                        "python", "",   "c++", "foo.rb", "Makefile", "js"};
  for (int i = 0; i < 80; ++i) languages.push_back("unknown" + std::to_string(i));
  for (const char* odd : {"a<b", "x&y", "q\"", "c>d", "a'b"}) languages.push_back(odd);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& language : languages) {
      const LexerLookup::Language& known = lookup.findLanguage(language);
      EXPECT_EQ(known.lexer, findLexer(language)) << language;
      EXPECT_EQ(known.nameNeedsEscaping, language.find_first_of("&<>\"") != std::string::npos) << language;
    }
  }
}

// Asked by info string, the memo answers for the info string's first word,
// also when the same info string comes again after its text was dropped,
// when only what follows the word differs, and for info strings too long
// to be kept.
TEST(LexerLookup, AnswersForTheFirstWordOfAnInfoString) {
  LexerLookup lookup;
  std::vector<std::string> infos = {
      "python", "python", "python {linenos=true}", "py\ttitle", "", "", "example", "example x",
      "a<b c",  "c++",    "js  extra words",       "js"};
  infos.push_back("rust" + std::string(100, ' ') + "long");
  infos.push_back(infos.back());
  for (const std::string& kept : infos) {
    const std::string info = kept;  // a copy, dropped after the question
    std::string_view name;
    const LexerLookup::Language known = lookup.findInfoLanguage(info, name);
    const std::string_view expected = codeLanguage(info);
    EXPECT_EQ(name, expected) << info;
    EXPECT_EQ(name.data(), info.data()) << info;
    EXPECT_EQ(known.lexer, expected.empty() ? nullptr : findLexer(expected)) << info;
    EXPECT_EQ(known.nameNeedsEscaping, expected.find_first_of("&<>\"") != std::string::npos) << info;
  }
}

}  // namespace
}  // namespace tolva::highlight
