#pragma once
// A table-driven lexer for programming languages: a language is described
// by its words, comment and string delimiters, number rules and a few
// switches; language-specific syntax plugs in through a hook that is tried
// before the generic rules at every token start.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/lexers/scanner.h"
#include "highlight/lexers/word_table.h"
#include "highlight/token.h"

namespace tolva::highlight::lexers {

// Words of one kind, separated by spaces.
struct WordGroup {
  TokenKind kind;
  std::string_view words;
};

struct BlockComment {
  std::string_view open;
  std::string_view close;
  TokenKind kind = TokenKind::CommentMultiline;
  bool nests = false;
};

enum class Interpolation : std::uint8_t {
  none,
  dollarBrace,      // ${expr}
  dollarBraceName,  // ${expr} and $name
  dollarName,       // $name, $name[...] / $name->x are left as text
  shell,            // $name, ${...}, $(...), `...`
  hashBrace,        // #{expr}
  backslashParen,   // \(expr)
  brace,            // {expr}, with {{ and }} as escapes
};

struct StringRule {
  std::string_view open;
  std::string_view close;
  TokenKind kind = TokenKind::LiteralStringDouble;
  bool escapes = true;  // backslash (or the language's escape byte) escapes
  bool multiline = true;
  Interpolation interpolation = Interpolation::none;
  bool doubledCloseEscapes = false;  // "" inside "..." (SQL, C# verbatim)
};

// A sigil that turns the identifier after it into a variable: "$x", "@x".
struct Sigil {
  std::string_view prefix;
  TokenKind kind;
};

enum class Heredoc : std::uint8_t { none, shell, ruby, perl, php };

class CodeContext;
// Tried at every token start; returns true when it emitted something.
using CodeHook = bool (*)(CodeContext& context);

struct CodeLanguage {
  std::span<const WordGroup> words;
  bool caseInsensitiveWords = false;
  std::span<const std::string_view> lineComments;
  std::span<const BlockComment> blockComments;
  std::span<const StringRule> strings;
  // String prefixes (affixes): letters allowed right before a string
  // opener; those in rawPrefixes disable escapes, those in
  // interpolationPrefixes turn on brace interpolation.
  std::string_view stringPrefixes;
  std::string_view rawPrefixes;
  std::string_view interpolationPrefixes;
  char escapeChar = '\\';
  std::string_view identifierStartExtra;  // besides letters and "_"
  std::string_view identifierExtra;       // besides letters, digits and "_"
  TokenKind identifierKind = TokenKind::Name;
  std::string_view functionKeywords;   // the next name is a function name
  std::string_view classKeywords;      // the next name is a class name
  std::string_view namespaceKeywords;  // the next dotted name is a namespace
  bool cStyleFunctions = false;        // "type name(" declares a function
  bool preprocessor = false;           // "#" first on a line starts a directive
  bool hashbang = false;               // "#!" on the first line
  bool magicNames = false;             // __name__ is magic (Python)
  char decoratorPrefix = '\0';         // "@name" is a decorator
  std::span<const Sigil> sigils;
  bool cOctal = false;  // 0777 is octal
  std::string_view numberSeparators = "_";
  bool regexLiterals = false;  // /.../ where an operand is expected
  Heredoc heredoc = Heredoc::none;
  bool assignmentVariables = false;  // NAME= names a variable (shells)
  std::string_view operatorChars = "+-*/%=&|^!<>~?:";
  std::string_view punctuationChars = "()[]{},;.";
  CodeHook hook = nullptr;
  // The bytes at which the hook may lex something (the first byte of all
  // it lexes), so that other token starts skip the call; empty: any byte.
  std::string_view hookBytes;
};

// The byte sets of a language (identifier extras, operators, punctuation,
// string openers and prefixes) as one table: the lexer asks them at nearly
// every byte, and a table answers without searching a set. NUL is in none.
class ByteClasses {
 public:
  enum Class : std::uint16_t {
    wordStart = 1,      // starts an identifier
    wordChar = 2,       // continues an identifier
    op = 4,             // an operator character
    punctuation = 8,    // a punctuation character
    stringStart = 16,   // a string prefix or the first byte of a string opener
    stringPrefix = 32,  // a string prefix
    // May open a comment, a preprocessor directive, a sigil's variable or a
    // decorator: the first byte of any of these; other bytes skip the checks.
    marker = 64,
    hook = 256,  // the language's hook may lex something here
  };

  explicit ByteClasses(const CodeLanguage& language);
  bool has(char c, std::uint16_t classes) const {
    return (table_[static_cast<unsigned char>(c)] & classes) != 0;
  }

 private:
  std::array<std::uint16_t, 256> table_{};
};

// A language compiled once for the lexer: its word table and byte classes.
struct CompiledLanguage {
  WordTable words;
  ByteClasses bytes;
};

// Compiles `language`. The word table views the language's constant word
// lists, which must outlive it.
CompiledLanguage compileLanguage(const CodeLanguage& language);

// The classification of the last significant token, for the rules that
// look back (regular expressions, function declarations).
enum class Previous : std::uint8_t { start, word, type, keyword, operand, open, close, op };

// The state of one run of the code lexer, handed to hooks.
class CodeContext {
 public:
  CodeContext(const CodeLanguage& language, const CompiledLanguage& compiled, Scanner& scanner)
      : language(language), words(compiled.words), bytes(compiled.bytes), scan(scanner) {}

  const CodeLanguage& language;
  const WordTable& words;
  const ByteClasses& bytes;
  Scanner& scan;
  Previous previous = Previous::start;
  int depth = 0;  // interpolation nesting

  // Lexes code until `terminator` at bracket depth 0 (not consumed) or the
  // end; '\0' means until the end.
  void lexCode(char terminator);
  // Lexes a string whose opener starts at the cursor.
  void lexString(const StringRule& rule, bool raw, Interpolation interpolation);
  // Lexes an interpolation of `kind` at the cursor (e.g. "$x", "${...}"
  // in shells); false when there is none.
  bool lexInterpolation(Interpolation kind);
  // Emits a number starting at the cursor; false when there is none.
  bool lexNumber();
  // The language's entry for a word, if any (case folded when the language
  // ignores case).
  const WordEntry* findWord(std::string_view word) const {
    if (word.size() > kMaxWordLength) return nullptr;
    if (language.caseInsensitiveWords) return findFoldedWord(word);
    return words.find(word);
  }
  // Longest word looked up in the word table; longer words are never keywords.
  static constexpr std::size_t kMaxWordLength = 64;
  // Whether an operand (rather than an operator) is expected next.
  bool expectsOperand() const {
    return previous == Previous::start || previous == Previous::open || previous == Previous::op ||
           previous == Previous::keyword;
  }
  // Emits from the cursor up to and including the `close` that matches an
  // `open` just before `bodyStart`, honouring backslash escapes and nesting
  // when `open` and `close` differ. Without a close, emits to the line end
  // (to the end when `multiline`). Returns true.
  bool emitDelimited(TokenKind kind, std::size_t bodyStart, char open, char close, bool multiline);

  // Heredoc terminators waiting for the end of the current line.
  struct PendingHeredoc {
    std::string terminator;
    bool indented = false;
  };
  std::vector<PendingHeredoc> heredocs;
  std::size_t regexFailUntil = 0;  // no regex starts before this position

  WordRole pending = WordRole::none;  // the next name is declared as this
  int bracketDepth = 0;
  int pendingDepth = 0;

 private:
  // findWord for a language that ignores case: the word lower-cased first.
  const WordEntry* findFoldedWord(std::string_view word) const;
};

// Tokenises `source` with `language`, compiled as `compiled` (see
// compileLanguage).
void lexCodeSource(const CodeLanguage& language, const CompiledLanguage& compiled, std::string_view source,
                   TokenWriter& out);

// The position of the `close` matching an `open` just before `bodyStart`
// (nesting when they differ, skipping backslash escapes), or npos.
std::size_t findClosing(std::string_view source, std::size_t bodyStart, char open, char close);

// A tokenising function for the constant `language`, compiled once, on
// first use.
template <const CodeLanguage& language>
void codeTokenizer(std::string_view source, TokenWriter& out) {
  static const CompiledLanguage compiled = compileLanguage(language);
  lexCodeSource(language, compiled, source, out);
}

}  // namespace tolva::highlight::lexers
