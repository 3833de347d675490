// Files of the command line and the build: diffs, shell sessions, makefiles
// and Dockerfiles.

#include <algorithm>
#include <array>
#include <string>

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/scanner.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// Emits the line ending at `end` as `kind` and its newline as text.
void finishLine(Scanner& scan, TokenKind kind, std::size_t end) {
  scan.emitTo(kind, end);
  // The last line of a source may have no newline, in which case nothing is left to emit here.
  // Otherwise `end` has to be the index of a newline, because the single character taken after it
  // is assumed to be one.
  if (!scan.atEnd()) scan.emit(K::Text, 1);
}

// End of a logical line: physical lines joined by a trailing backslash.
std::size_t continuedLineEnd(const Scanner& scan, std::size_t from) {
  std::size_t end = scan.lineEnd(from);
  // `end < size` stops at a backslash that ends the source, where there is no next line to join.
  // `end > from` keeps an empty first line from looking back at a character before `from`. In "a
  // \" followed by "b", the newline is at 3 and source[2] is a backslash, so the search resumes at
  // 4 and returns 5.
  while (end < scan.source().size() && end > from && scan.source()[end - 1] == '\\') {
    end = scan.lineEnd(end + 1);
  }
  return end;
}

// ---- Diff ------------------------------------------------------------------

void tokenizeDiff(std::string_view source, TokenWriter& out) {
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    const std::size_t end = scan.lineEnd();
    const std::string_view line = source.substr(scan.pos(), end - scan.pos());
    TokenKind kind = K::Text;
    // The three-character marks have to be tested before the single "+" and "-" below, or "+++
    // b/x" would come out as an inserted line. Lines that match no branch, such as unchanged
    // context, stay plain text.
    if (line.starts_with("+++") || line.starts_with("---") || line.starts_with("diff ") ||
        line.starts_with("index ") || line.starts_with("Index: ") || line.starts_with("===")) {
      kind = K::GenericHeading;
    } else if (line.starts_with("@@")) {
      kind = K::GenericSubheading;
    } else if (line.starts_with("+") || line.starts_with(">")) {
      kind = K::GenericInserted;
    } else if (line.starts_with("-") || line.starts_with("<")) {
      kind = K::GenericDeleted;
    } else if (line.starts_with("!")) {
      kind = K::GenericStrong;
    }
    finishLine(scan, kind, end);
  }
}

// ---- Shell sessions --------------------------------------------------------

// The length of a prompt at the start of `line`: "$ ", "# ", "% ", "> ",
// optionally after "user@host:path" or "(venv)" without spaces; 0 if none.
std::size_t promptLength(std::string_view line) {
  static constexpr std::size_t kMaxPrefix = 80;
  std::size_t i = 0;
  if (line.starts_with("(")) {  // a virtual environment marker
    std::size_t close = line.find(") ");
    // For "(venv) $ ls" the parenthesis closes at 5, so the scan starts at 7, right on the "$",
    // and the prompt counts as bare.
    if (close != std::string_view::npos && close < 40) i = close + 2;
  }
  for (std::size_t j = i; j < line.size() && j < i + kMaxPrefix; ++j) {
    char c = line[j];
    // The mark has to be followed by a space or end the line, so the "$" in "$HOME" does not count
    // while a lone "$" does.
    if ((c == '$' || c == '#' || c == '%' || c == '>') && (j + 1 == line.size() || line[j + 1] == ' ')) {
      bool bare = j == i;
      // A mark with something before it is accepted only if that text looks like a prompt.
      // "user@host:~$ ls" has its "$" at 11 and gives 13, whereas "100% done" has the prefix "100"
      // and gives 0.
      std::string_view prefix = line.substr(i, j - i);
      if (bare || prefix.find('@') != std::string_view::npos || prefix.find(':') != std::string_view::npos ||
          prefix.find('~') != std::string_view::npos || prefix.starts_with("PS ") ||
          prefix.starts_with("[")) {
        // The length includes the space after the mark; the minimum covers a mark that is the last
        // character of the line.
        return std::min(j + 2, line.size());
      }
      return 0;
    }
    // A space ends the search, since ordinary output has words before such a mark. The exceptions
    // are "PS C:\> dir" and "[user@host dir]$ ls", whose prompts contain spaces themselves.
    if (c == ' ' && !(line.substr(i).starts_with("PS ") || line.substr(i).starts_with("["))) return 0;
  }
  return 0;
}

void tokenizeConsole(std::string_view source, TokenWriter& out) {
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    const std::size_t end = scan.lineEnd();
    const std::size_t prompt = promptLength(source.substr(scan.pos(), end - scan.pos()));
    if (prompt == 0) {
      finishLine(scan, K::GenericOutput, end);
      continue;
    }
    scan.emit(K::GenericPrompt, prompt);
    // Continuation is followed from the command onwards, so the later physical lines of a command
    // joined by backslashes go to the shell lexer with it and are not tested for a prompt.
    const std::size_t commandEnd = continuedLineEnd(scan, scan.pos());
    tokenizeBash(source.substr(scan.pos(), commandEnd - scan.pos()), out);
    // tokenizeBash has written these tokens straight to `out`, so the scanner only has to move its
    // position past them. Emitting here would write the command twice.
    scan.skipEmittedTo(commandEnd);
    if (!scan.atEnd()) scan.emit(K::Text, 1);
  }
}

// ---- Makefile --------------------------------------------------------------

// End of the make reference at `dollar`: $(...) or ${...} with nesting, as
// in $(patsubst %.c,%.o,$(SRC)), or $ and one character.
std::size_t referenceEnd(std::string_view src, std::size_t dollar, std::size_t end) {
  const char open = dollar + 1 < end ? src[dollar + 1] : '\0';
  // A one-character reference such as "$@" takes two characters; the minimum handles a "$" that is
  // the last character before `end`.
  if (open != '(' && open != '{') return std::min(dollar + 2, end);
  const char close = open == '(' ? ')' : '}';
  int depth = 0;
  // The scan starts on the opening bracket, so depth becomes 1 at once. In "$(a $(b))" it is 2 at
  // index 5, 1 at 7 and 0 at 8, which returns 9. Only brackets of the opening kind are counted.
  for (std::size_t i = dollar + 1; i < end; ++i) {
    if (src[i] == open) ++depth;
    if (src[i] == close && --depth == 0) return i + 1;
  }
  // An unclosed reference takes everything up to `end`.
  return end;
}

// Emits text with $(VAR), ${VAR} and $x references up to `end`.
void makeExpression(Scanner& scan, std::size_t end) {
  const std::string_view src = scan.source();
  while (scan.pos() < end) {
    const char c = scan.peek();
    if (c == '$') {
      scan.emitTo(K::NameVariable, referenceEnd(src, scan.pos(), end));
      continue;
    }
    if (c == '#') {
      scan.emitTo(K::CommentSingle, end);
      return;
    }
    if (c == '"' || c == '\'') {
      // Cutting the view at `end` keeps the search inside this logical line, while starting it at
      // 0 keeps the indexes absolute. A quote without a partner runs to `end`, and a reference
      // between quotes stays part of the string.
      std::size_t close = src.substr(0, end).find(c, scan.pos() + 1);
      scan.emitTo(K::LiteralString, close == std::string_view::npos ? end : close + 1);
      continue;
    }
    // Starting at pos + 1 consumes at least the current character, so the loop moves forward.
    scan.emitTo(K::Text, scan.skipWhileBefore(scan.pos() + 1, end, [](char b) {
      return b != '$' && b != '#' && b != '"' && b != '\'';
    }));
  }
}

// A recipe line: shell commands with make's own $(VAR) references, which
// are cut out before the shell lexer sees the pieces between them.
void makeRecipe(Scanner& scan, TokenWriter& out, std::size_t end) {
  const std::string_view src = scan.source();
  while (scan.pos() < end) {
    std::size_t dollar = src.substr(0, end).find('$', scan.pos());
    if (dollar == std::string_view::npos) dollar = end;
    // For "$(CC) -c $<" the first piece is empty, then come the variable, " -c " as shell code,
    // and "$<" as the second variable.
    tokenizeBash(src.substr(scan.pos(), dollar - scan.pos()), out);
    scan.skipEmittedTo(dollar);
    if (dollar < end) scan.emitTo(K::NameVariable, referenceEnd(src, dollar, end));
  }
}

void tokenizeMakefile(std::string_view source, TokenWriter& out) {
  static constexpr std::array<std::string_view, 16> kDirectives = {
      "include", "-include", "sinclude", "ifeq",   "ifneq",    "ifdef",    "ifndef", "else",
      "endif",   "define",   "endef",    "export", "unexport", "override", "vpath",  "undefine"};
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    const std::size_t end = continuedLineEnd(scan, scan.pos());
    // This has to be tested before leading blanks are skipped, because the tab is what marks a
    // recipe line.
    if (scan.peek() == '\t') {
      scan.emit(K::Text, 1);
      makeRecipe(scan, out, end);
      if (!scan.atEnd()) scan.emit(K::Text, 1);
      continue;
    }
    scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
    // "-" and "." belong to the word so that "-include" can match the table and a name like
    // ".PHONY" is read whole.
    const std::size_t wordEnd =
        scan.skipWhile(scan.pos(), [](char c) { return isIdentifierChar(c) || c == '-' || c == '.'; });
    const std::string_view word = source.substr(scan.pos(), wordEnd - scan.pos());
    if (std::find(kDirectives.begin(), kDirectives.end(), word) != kDirectives.end()) {
      scan.emitTo(K::Keyword, wordEnd);
      makeExpression(scan, end);
      finishLine(scan, K::Text, end);
      continue;
    }
    if (scan.peek() == '#') {
      finishLine(scan, K::CommentSingle, end);
      continue;
    }
    // NAME = value, NAME := value, NAME += value, NAME ?= value, NAME != value.
    const std::size_t afterName = scan.skipWhile(wordEnd, isBlank);
    const std::string_view rest = source.substr(afterName, end - afterName);
    const bool assignment =
        wordEnd > scan.pos() && (rest.starts_with("=") || rest.starts_with(":=") || rest.starts_with("::=") ||
                                 rest.starts_with("+=") || rest.starts_with("?=") || rest.starts_with("!="));
    if (assignment) {
      scan.emitTo(K::NameVariable, wordEnd);
      scan.emitTo(K::Text, afterName);
      // The search cannot fail, as each accepted operator contains "=". For "CC := gcc" it starts
      // at 3, finds "=" at 4 and ends the operator at 5, which covers the longer forms too.
      scan.emitTo(K::Operator, source.find('=', afterName) + 1);
      makeExpression(scan, end);
      finishLine(scan, K::Text, end);
      continue;
    }
    // targets: prerequisites
    std::size_t colon = source.substr(0, end).find(':', scan.pos());
    std::size_t equals = source.substr(0, end).find('=', scan.pos());
    // A colon makes a rule only if it comes before the first "=": "debug: CFLAGS = -g" is a rule,
    // "a/b = x:y" is not. Targets containing "$" are left to makeExpression below, which colours
    // their references.
    if (colon != std::string_view::npos && colon > scan.pos() &&
        (equals == std::string_view::npos || equals > colon) &&
        source.substr(scan.pos(), colon - scan.pos()).find('$') == std::string_view::npos) {
      scan.emitTo(K::NameFunction, colon);
      scan.emitTo(K::Operator, source[colon + 1 < end ? colon + 1 : colon] == ':' ? colon + 2 : colon + 1);
      makeExpression(scan, end);
      finishLine(scan, K::Text, end);
      continue;
    }
    makeExpression(scan, end);
    finishLine(scan, K::Text, end);
  }
}

// ---- Dockerfile ------------------------------------------------------------

void tokenizeDockerfile(std::string_view source, TokenWriter& out) {
  static constexpr std::array<std::string_view, 18> kInstructions = {
      "from",    "run", "cmd",     "label",      "maintainer",  "expose",
      "env",     "add", "copy",    "entrypoint", "volume",      "user",
      "workdir", "arg", "onbuild", "stopsignal", "healthcheck", "shell"};
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
    if (scan.peek() == '#') {
      // A comment ends with its physical line, even after a trailing backslash, unlike the
      // instructions below.
      finishLine(scan, K::CommentSingle, scan.lineEnd());
      continue;
    }
    const std::size_t end = continuedLineEnd(scan, scan.pos());
    const std::size_t wordEnd = scan.skipWhile(scan.pos(), isAsciiLetter);
    // The table is in lower case, so the word is compared through a lowered copy and "FROM" and
    // "from" both match. The source text itself is emitted unchanged.
    std::string lower(source.substr(scan.pos(), wordEnd - scan.pos()));
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (std::find(kInstructions.begin(), kInstructions.end(), lower) != kInstructions.end()) {
      scan.emitTo(K::Keyword, wordEnd);
    }
    // After a known instruction this is the remainder of its logical line. An unknown first word
    // has not been emitted yet, so it goes to the shell lexer with the rest.
    tokenizeBash(source.substr(scan.pos(), end - scan.pos()), out);
    scan.skipEmittedTo(end);
    if (!scan.atEnd()) scan.emit(K::Text, 1);
  }
}

constexpr std::string_view kDiffAliases[] = {"diff", "patch", "udiff"};
constexpr std::string_view kDiffFiles[] = {"*.diff", "*.patch"};
constexpr std::string_view kConsoleAliases[] = {"console",  "shell-session", "shellsession", "sh-session",
                                                "terminal", "bash-session",  "zsh-session"};
constexpr std::string_view kConsoleFiles[] = {"*.sh-session", "*.shell-session"};
constexpr std::string_view kMakefileAliases[] = {"makefile", "make", "mf", "bsdmake", "mk"};
// "Makefile" is listed beside "Makefile.*" because the pattern requires a dot after the name.
constexpr std::string_view kMakefileFiles[] = {"*.mak",    "*.mk",       "Makefile",
                                               "makefile", "Makefile.*", "GNUmakefile"};
constexpr std::string_view kDockerAliases[] = {"dockerfile", "docker", "containerfile"};
constexpr std::string_view kDockerFiles[] = {"Dockerfile", "Dockerfile.*", "*.docker", "*.dockerfile",
                                             "Containerfile"};

}  // namespace

const Lexer& diffLexer() {
  // The object is a compile-time constant with static storage, so the returned reference stays
  // valid for the whole run and does not depend on initialisation order. The three functions below
  // work the same way.
  static constexpr Lexer kLexer{"Diff", kDiffAliases, kDiffFiles, 0, tokenizeDiff};
  return kLexer;
}
const Lexer& consoleLexer() {
  static constexpr Lexer kLexer{"Console", kConsoleAliases, kConsoleFiles, 0, tokenizeConsole};
  return kLexer;
}
const Lexer& makefileLexer() {
  static constexpr Lexer kLexer{"Makefile", kMakefileAliases, kMakefileFiles, 0, tokenizeMakefile};
  return kLexer;
}
const Lexer& dockerfileLexer() {
  static constexpr Lexer kLexer{"Docker", kDockerAliases, kDockerFiles, 0, tokenizeDockerfile};
  return kLexer;
}

}  // namespace tolva::highlight::lexers
