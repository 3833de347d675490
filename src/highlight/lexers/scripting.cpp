// Scripting languages: Python, Ruby, Perl, Lua, R, PowerShell, Bash and SQL.

#include <algorithm>

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/code_lexer.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// Shared by the Python, Ruby, Perl, R, PowerShell and Bash tables, so a change here reaches all
// six.
constexpr std::string_view kHashComments[] = {"#"};

// Any other delimiter closes itself, so '/' gives '/'. perlSpecial relies on this: open == close
// means the delimiter is not a bracket pair.
char closingBracket(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

// A blank is not in the set, so in "y = 1" the y stays an ordinary word. NUL, which perlSpecial
// passes at the end of the source, is refused.
bool isQuoteDelimiter(char c) {
  return c != '\0' && std::string_view("/{([<|!#'\"~,:^@%+=").find(c) != std::string_view::npos;
}

// ---- Python ----------------------------------------------------------------

constexpr StringRule kPythonDocstrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralStringDoc, true, true},
    {"'''", "'''", K::LiteralStringDoc, true, true},
};

// A triple-quoted string that starts a line is a docstring.
bool pythonDocstring(CodeContext& context) {
  Scanner& scan = context.scan;
  // Any other first byte is turned down before the rules are tried; on that path nothing is
  // emitted and the cursor stays put.
  if (scan.peek() != '"' && scan.peek() != '\'') return false;
  for (const StringRule& rule : kPythonDocstrings) {
    // The opener is compared first, so the walk back over the line happens only at a real triple
    // quote. In x = """a""" the walk meets '=' and the string is left to kPythonStrings.
    if (scan.startsWith(rule.open) && scan.onlyBlanksBefore()) {
      context.lexString(rule, false, Interpolation::none);
      // Records that a value has just ended, which is what the text after the string is judged
      // against.
      context.previous = Previous::operand;
      return true;
    }
  }
  return false;
}

// Words are separated by spaces inside one string, and adjacent literals are joined by the
// language. A continued line must therefore end in a space: without it, "pass" and "raise" would
// fuse into "passraise". The same holds for the other word tables below.
constexpr WordGroup kPythonWords[] = {
    {K::Keyword,
     "assert async await break continue del elif else except finally for global if lambda nonlocal pass "
     "raise return try while with yield match case as"},
    {K::KeywordDeclaration, "def class"},
    {K::KeywordNamespace, "import from"},
    {K::KeywordConstant, "True False None"},
    {K::OperatorWord, "and or not in is"},
    {K::NameBuiltinPseudo, "self cls"},
    {K::NameBuiltin,
     "abs all any ascii bin bool breakpoint bytearray bytes callable chr classmethod compile complex "
     "delattr dict dir divmod enumerate eval exec filter float format frozenset getattr globals hasattr "
     "hash help hex id input int isinstance issubclass iter len list locals map max memoryview min next "
     "object oct open ord pow print property range repr reversed round set setattr slice sorted "
     "staticmethod str sum super tuple type vars zip __import__"},
    {K::NameException,
     "Exception BaseException ValueError TypeError KeyError IndexError AttributeError RuntimeError "
     "StopIteration ImportError OSError IOError NotImplementedError ZeroDivisionError FileNotFoundError "
     "AssertionError"},
};

// The triple quotes stand ahead of the single ones, since each one-quote opener is a prefix of its
// triple form. These rules give the ordinary string kinds; the docstring kind comes only from
// pythonDocstring.
constexpr StringRule kPythonStrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralStringDouble, true, true},
    {"'''", "'''", K::LiteralStringSingle, true, true},
    {"\"", "\"", K::LiteralStringDouble, true, false},
    {"'", "'", K::LiteralStringSingle, true, false},
};

// hookBytes names the same two bytes that pythonDocstring accepts at the cursor, so the two must
// be changed together. The words in functionKeywords, classKeywords and namespaceKeywords also
// appear in kPythonWords, which gives them their token kinds.
constexpr CodeLanguage kPython = {
    .words = kPythonWords,
    .lineComments = kHashComments,
    .strings = kPythonStrings,
    .stringPrefixes = "rRbBfFuU",
    .rawPrefixes = "rR",
    .interpolationPrefixes = "fF",
    .functionKeywords = "def",
    .classKeywords = "class",
    .namespaceKeywords = "import from",
    .hashbang = true,
    .magicNames = true,
    .decoratorPrefix = '@',
    .operatorChars = "+-*/%=&|^!<>~@",
    .punctuationChars = "()[]{},;.:",
    .hook = pythonDocstring,
    .hookBytes = "\"'",
};

// ---- Ruby ------------------------------------------------------------------

bool rubySpecial(CodeContext& context) {
  // Each branch that returns true has emitted a token first; a false return leaves the cursor
  // where it was, so the general lexer can read the same bytes.
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const char c = scan.peek();
  // =begin ... =end block comments.
  if (c == '=' && scan.startsWith("=begin") && scan.atLineStart()) {
    // The newline in the search text ties "=end" to a line start. Searching for the line end from
    // end + 1 steps over that newline, so the rest of the "=end" line joins the comment but its
    // own line break does not.
    std::size_t end = src.find("\n=end", scan.pos());
    scan.emitTo(K::CommentMultiline, end == std::string_view::npos ? src.size() : scan.lineEnd(end + 1));
    return true;
  }
  // Symbols :name and :"text", but not a::b or the ternary's colon.
  if (c == ':' && scan.peek(1) != ':' && (scan.pos() == 0 || src[scan.pos() - 1] != ':')) {
    // A colon after a word or a value is not taken, so in "x ? a :b" the ":b" is no symbol.
    if (isIdentifierStart(scan.peek(1)) && context.previous != Previous::word &&
        context.previous != Previous::operand) {
      std::size_t end = scan.skipWhile(scan.pos() + 1, isIdentifierChar);
      if (end < src.size() && (src[end] == '?' || src[end] == '!' || src[end] == '=') &&
          (end + 1 >= src.size() || src[end + 1] != '=')) {
        ++end;
      }
      scan.emitTo(K::LiteralStringSymbol, end);
      context.previous = Previous::operand;
      return true;
    }
  }
  // Hash keys written as name: value.
  if (isIdentifierStart(c)) {
    std::size_t end = scan.skipWhile(scan.pos(), isIdentifierChar);
    // The colon must be followed by a blank or a line break: "name: 1" is a key, while "a::b" and
    // "x ? a:b" are not.
    if (end + 1 < src.size() && src[end] == ':' && src[end + 1] != ':' &&
        (isBlank(src[end + 1]) || src[end + 1] == '\n')) {
      // A word whose entry is flagged as a keyword is left to normal word handling even with a
      // colon after it; other listed words may still be keys.
      const WordEntry* entry = context.findWord(src.substr(scan.pos(), end - scan.pos()));
      if (entry == nullptr || !entry->isKeyword) {
        // The colon belongs to the key's token. What follows is a value, so the state is set as if
        // an operator had just been read.
        scan.emitTo(K::LiteralStringSymbol, end + 1);
        context.previous = Previous::op;
        return true;
      }
    }
  }
  // Percent literals: %w[...], %i(...), %q{...}, %Q<...>, %r{...}, %(...).
  if (c == '%' && context.expectsOperand()) {
    // expectsOperand keeps the modulo in "a % b" from opening a literal. In "%w[a b]" the type is
    // 'w' at offset 1, the opener '[' is at 2 and the search for ']' starts at 3.
    std::size_t i = scan.pos() + 1;
    char type = i < src.size() ? src[i] : '\0';
    // The type letter is optional. In "%(a)" this reads the '(' as the type, finds it is no type
    // letter and leaves i in place, so the same byte is read again as the opener.
    if (std::string_view("qQwWiIrsx").find(type) != std::string_view::npos && type != '\0') ++i;
    char open = i < src.size() ? src[i] : '\0';
    // '|', '!' and '/' come back unchanged from closingBracket, so those three delimiters close
    // themselves.
    if (std::string_view("([{<|!/").find(open) != std::string_view::npos && open != '\0') {
      // Unclosed, the literal runs to the end, as Ruby itself reads it.
      std::size_t close = findClosing(src, i + 1, open, closingBracket(open));
      // The last index is used, not the size, because one is added below; the token then ends
      // exactly at the end of the source.
      if (close == std::string_view::npos) close = src.size() - 1;
      {
        std::size_t end = close + 1;
        TokenKind kind = K::LiteralStringOther;
        if (type == 'r') {
          kind = K::LiteralStringRegex;
          // Option letters after the closer, such as the i in "%r{a}i", belong to the regex token.
          end = scan.skipWhile(end, isAsciiLetter);
        } else if (type == 's') {
          kind = K::LiteralStringSymbol;
        } else if (type == 'q' || type == 'Q' || i == scan.pos() + 1) {
          kind = K::LiteralString;
        }
        scan.emitTo(kind, end);
        context.previous = Previous::operand;
        return true;
      }
    }
  }
  return false;
}

constexpr WordGroup kRubyWords[] = {
    {K::Keyword,
     "BEGIN END alias and begin break case defined? do else elsif end ensure for if in next not or redo "
     "rescue retry return super then undef unless until when while yield private protected public "
     "attr_reader attr_writer attr_accessor include extend require require_relative raise loop lambda proc"},
    {K::KeywordDeclaration, "def class module"},
    {K::KeywordConstant, "nil true false __FILE__ __LINE__"},
    {K::KeywordPseudo, "self"},
    {K::NameBuiltin,
     "puts print p pp gets format sprintf printf open rand sleep freeze each map select reject reduce "
     "inject each_with_index times upto to_s to_i to_a to_h length size new"},
};

// Double quotes and backticks carry hashBrace interpolation; the single-quoted rule has none, so
// "#{x}" inside it is plain string text.
constexpr StringRule kRubyStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, true, Interpolation::hashBrace},
    {"'", "'", K::LiteralStringSingle, true, true},
    {"`", "`", K::LiteralStringBacktick, true, true, Interpolation::hashBrace},
};

// "@@" is listed ahead of its own prefix "@", so that a class variable is not taken for an
// instance variable.
constexpr Sigil kRubySigils[] = {
    {"@@", K::NameVariableClass}, {"@", K::NameVariableInstance}, {"$", K::NameVariableGlobal}};

// No hookBytes are set here. A list would have to cover '=', ':', '%' and every byte that can
// start an identifier, since rubySpecial acts on all of them.
constexpr CodeLanguage kRuby = {
    .words = kRubyWords,
    .lineComments = kHashComments,
    .strings = kRubyStrings,
    .functionKeywords = "def",
    .classKeywords = "class",
    .namespaceKeywords = "module",
    .hashbang = true,
    .sigils = kRubySigils,
    .regexLiterals = true,
    .heredoc = Heredoc::ruby,
    .hook = rubySpecial,
};

// ---- Perl ------------------------------------------------------------------

bool perlSpecial(CodeContext& context) {
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const char c = scan.peek();
  // POD blocks: from "=name" at a line start to "=cut".
  if (c == '=' && scan.atLineStart() && isAsciiLetter(scan.peek(1))) {
    // Any letter after the '=' opens a block, as in "=head1" or "=pod". The whole "=cut" line is
    // included, without its line break.
    std::size_t cut = src.find("\n=cut", scan.pos());
    scan.emitTo(K::CommentMultiline, cut == std::string_view::npos ? src.size() : scan.lineEnd(cut + 1));
    return true;
  }
  // Quote-like operators: q qq qw qr m s tr y followed by a delimiter.
  if (!isAsciiLetter(c)) return false;
  // The full word is read before it is compared, so "query" is never mistaken for the operator q.
  const std::size_t wordEnd = scan.skipWhile(scan.pos(), isIdentifierChar);
  const std::string_view word = src.substr(scan.pos(), wordEnd - scan.pos());
  static constexpr std::string_view kQuoteWords[] = {"q", "qq", "qw", "qr", "m", "s", "tr", "y"};
  if (std::find(std::begin(kQuoteWords), std::end(kQuoteWords), word) == std::end(kQuoteWords)) return false;
  const char open = wordEnd < src.size() ? src[wordEnd] : '\0';
  // '=' and ',' pass isQuoteDelimiter but are refused here, so "y=1" and the list "(s, 1)" keep
  // their letters as plain words.
  if (!isQuoteDelimiter(open) || open == '=' || open == ',') return false;
  if (src.substr(wordEnd).starts_with("=>")) return false;
  const char close = closingBracket(open);
  // Unclosed, the literal runs to the end (as Perl reads it), which keeps
  // the search from being repeated.
  const std::size_t last = src.size() - 1;
  std::size_t end = findClosing(src, wordEnd + 1, open, close);
  // Only these three have a second part, the replacement; the other operators end at their first
  // closer.
  const bool twoParts = word == "s" || word == "tr" || word == "y";
  if (twoParts && end != std::string_view::npos) {
    if (open != close) {
      // After a bracketed first part the second has an opener of its own, which may differ and may
      // follow white space. In "s{a} {b}" the first closer is at 3, the second opener at 5 and the
      // final closer at 7.
      std::size_t second = scan.skipWhile(end + 1, [](char b) { return isBlank(b) || b == '\n'; });
      // With nothing but white space left there is no second opener to read, so the literal counts
      // as unclosed.
      end = second >= src.size() ? std::string_view::npos
                                 : findClosing(src, second + 1, src[second], closingBracket(src[second]));
    } else {
      // With a plain delimiter the middle one ends the first part and starts the second. In
      // "s/a/b/g" it is at 3, so the search goes on from 4 and finds the closer at 5.
      end = findClosing(src, end + 1, open, close);
    }
  }
  // From the last index, end + 1 below equals the source size, so an unclosed literal covers all
  // that is left.
  if (end == std::string_view::npos) end = last;
  // m, qr, s, tr and y all fall to the last case and are shown as regexes.
  TokenKind kind = word == "q"    ? K::LiteralStringSingle
                   : word == "qq" ? K::LiteralStringDouble
                   : word == "qw" ? K::LiteralStringOther
                                  : K::LiteralStringRegex;
  // Letters right after the closer are taken as modifiers, such as the g in "s/a/b/g".
  scan.emitTo(kind, scan.skipWhile(end + 1, isAsciiLetter));
  context.previous = Previous::operand;
  return true;
}

// The quote-like words are not listed: perlSpecial claims them when a delimiter follows, and
// otherwise they are ordinary names.
constexpr WordGroup kPerlWords[] = {
    {K::Keyword,
     "if elsif else unless while until for foreach do last next redo return my our local state use no "
     "require package BEGIN END continue given when default"},
    {K::KeywordDeclaration, "sub"},
    {K::OperatorWord, "and or not xor eq ne lt gt le ge cmp x"},
    {K::NameBuiltin,
     "print say printf sprintf push pop shift unshift splice split join map grep sort reverse keys values "
     "each exists delete defined ref scalar open close binmode die warn chomp chop chr ord lc uc lcfirst "
     "ucfirst length substr index rindex sprintf abs int sqrt rand time localtime bless wantarray eval"},
    {K::KeywordConstant, "__FILE__ __LINE__ __PACKAGE__ __DATA__ __END__"},
};

constexpr StringRule kPerlStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, true, Interpolation::dollarName},
    {"'", "'", K::LiteralStringSingle, true, true},
    {"`", "`", K::LiteralStringBacktick, true, true, Interpolation::dollarName},
};

// "$#" is listed ahead of its own prefix "$", so that the '#' stays with the variable and does not
// look like a comment.
constexpr Sigil kPerlSigils[] = {
    {"$#", K::NameVariable}, {"$", K::NameVariable}, {"@", K::NameVariable}, {"%", K::NameVariable}};

constexpr CodeLanguage kPerl = {
    .words = kPerlWords,
    .lineComments = kHashComments,
    .strings = kPerlStrings,
    .functionKeywords = "sub",
    .namespaceKeywords = "package use require no",
    .hashbang = true,
    .sigils = kPerlSigils,
    .regexLiterals = true,
    .heredoc = Heredoc::perl,
    .hook = perlSpecial,
};

// ---- Lua -------------------------------------------------------------------

// Long brackets: [[...]], [==[...]==], as strings and, after "--", comments.
bool luaLongBracket(CodeContext& context) {
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const bool isComment = scan.startsWith("--[");
  // For a comment the bracket is two bytes on, past the "--". A "--" with no '[' after it fails
  // the next test and is left to the line comment rule.
  std::size_t open = scan.pos() + (isComment ? 2 : 0);
  if (open >= src.size() || src[open] != '[') return false;
  // The level is the number of '=' between the two brackets: for "[==[" the run starts at 1 and
  // stops at 3, giving 2.
  std::size_t level = scan.skipWhile(open + 1, [](char c) { return c == '='; }) - (open + 1);
  // Without the second '[' this is an index such as "t[1]" or a line comment such as "--[x", and
  // nothing is emitted.
  if (open + 1 + level >= src.size() || src[open + 1 + level] != '[') return false;
  // The closer must repeat the level, so level 2 ends only at "]==]" and a "]]" inside is content.
  // The search starts at the first byte after the opener.
  std::string closing(1, ']');
  closing.append(level, '=');
  closing += ']';
  std::size_t close = src.find(closing, open + 2 + level);
  std::size_t end = close == std::string_view::npos ? src.size() : close + closing.size();
  scan.emitTo(isComment ? K::CommentMultiline : K::LiteralString, end);
  context.previous = Previous::operand;
  return true;
}

constexpr WordGroup kLuaWords[] = {
    {K::Keyword, "break do else elseif end for goto if in repeat return then until while"},
    {K::KeywordDeclaration, "function local"},
    {K::KeywordConstant, "true false nil"},
    {K::OperatorWord, "and or not"},
    {K::KeywordPseudo, "self"},
    {K::NameBuiltin,
     "assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs pcall print rawequal "
     "rawget rawlen rawset require select setmetatable tonumber tostring type unpack xpcall string table "
     "math io os coroutine utf8 debug package"},
};

constexpr std::string_view kLuaLineComments[] = {"--"};
// Long bracket strings are missing here because their closer depends on the level, which a fixed
// pair of open and close cannot express.
constexpr StringRule kLuaStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, false},
    {"'", "'", K::LiteralStringSingle, true, false},
};

constexpr CodeLanguage kLua = {
    .words = kLuaWords,
    .lineComments = kLuaLineComments,
    .strings = kLuaStrings,
    .functionKeywords = "function",
    .hashbang = true,
    .hook = luaLongBracket,
};

// ---- R ---------------------------------------------------------------------

bool rSpecial(CodeContext& context) {
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const char c = scan.peek();
  // %in%, %>%, %%: user-defined operators.
  if (c == '%') {
    std::size_t close = src.find('%', scan.pos() + 1);
    // The closing '%' must be on the same line and at most 16 bytes on, so a stray '%' does not
    // pair with a distant one. "%in%" closes at offset 3 and "%%" at 1.
    if (close != std::string_view::npos && close < scan.lineEnd() && close - scan.pos() <= 16) {
      scan.emitTo(K::Operator, close + 1);
      context.previous = Previous::op;
      return true;
    }
  }
  // Names (with dots); name <- function(...) defines a function. The whole
  // name is emitted here so that it is scanned once.
  if (isIdentifierStart(c) || (c == '.' && !isDigit(scan.peek(1)))) {
    auto isNameChar = [](char b) { return isIdentifierChar(b) || b == '.'; };
    // From here on i only looks ahead past the name; the cursor moves just to `end`, so the blanks
    // and the arrow are still there for later tokens.
    const std::size_t end = scan.skipWhile(scan.pos(), isNameChar);
    std::size_t i = scan.skipWhile(end, isBlank);
    bool assigned = false;
    if (src.substr(i).starts_with("<-")) {
      i += 2;
      // Both "<-" and a single '=' count as assignment. The '=' must not be followed by another,
      // so "a == b" is a comparison.
      assigned = true;
    } else if (i < src.size() && src[i] == '=' && (i + 1 >= src.size() || src[i + 1] != '=')) {
      i += 1;
      assigned = true;
    }
    i = scan.skipWhile(i, isBlank);
    TokenKind kind = K::Name;
    // In "f <- function(x)" the name ends at 1, the arrow is at 2 and "function" at 5, so f is
    // shown as a function name. This is tested before the word list, so redefining a listed name
    // such as "print" is shown as a definition too.
    if (assigned && src.substr(i).starts_with("function")) {
      kind = K::NameFunction;
    } else if (const WordEntry* entry = context.findWord(src.substr(scan.pos(), end - scan.pos()))) {
      kind = entry->kind;
    }
    scan.emitTo(kind, end);
    // Only plain keywords are recorded as such; constants and builtins count as words, like any
    // other name.
    context.previous = kind == K::Keyword ? Previous::keyword : Previous::word;
    return true;
  }
  return false;
}

// Entries with a dot, such as "data.frame", can match because rSpecial looks up the whole dotted
// name.
constexpr WordGroup kRWords[] = {
    {K::Keyword, "if else repeat while function for in next break return switch"},
    {K::KeywordConstant, "TRUE FALSE NULL NA NaN Inf NA_integer_ NA_real_ NA_character_ T F"},
    {K::NameBuiltin,
     "c print cat paste paste0 library require list data.frame length sum mean median sd vector matrix "
     "apply sapply lapply vapply seq rep names nrow ncol head tail str summary stop warning is.na which "
     "unique sort order factor as.numeric as.character as.integer round plot"},
};

// Backticks quote a name in R, so that rule gives K::Name and not a string kind.
constexpr StringRule kRStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, true},
    {"'", "'", K::LiteralStringSingle, true, true},
    {"`", "`", K::Name, false, false},
};

constexpr CodeLanguage kR = {
    .words = kRWords,
    .lineComments = kHashComments,
    .strings = kRStrings,
    .identifierExtra = ".",
    .operatorChars = "+-*/%=&|^!<>~?:$@",
    .hook = rSpecial,
};

// ---- PowerShell ------------------------------------------------------------

bool powershellSpecial(CodeContext& context) {
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const char c = scan.peek();
  // Variables, with an optional scope or drive: $x, $env:PATH, ${name}.
  if (c == '$') {
    // The result is handed straight back, so the hook claims these forms only if lexInterpolation
    // did.
    if (scan.peek(1) == '(' || scan.peek(1) == '{') return context.lexInterpolation(Interpolation::shell);
    if (isIdentifierStart(scan.peek(1))) {
      std::size_t end = scan.skipWhile(scan.pos() + 1, isIdentifierChar);
      // The colon joins the name only when an identifier starts right after it. In "$env:PATH" the
      // first run stops at 4 and the second carries the end to 9; in "$x: a" the variable is just
      // "$x".
      if (end + 1 < src.size() && src[end] == ':' && isIdentifierStart(src[end + 1])) {
        end = scan.skipWhile(end + 1, isIdentifierChar);
      }
      scan.emitTo(K::NameVariable, end);
      context.previous = Previous::operand;
      return true;
    }
    if (scan.peek(1) == '_' || scan.peek(1) == '?' || scan.peek(1) == '$') {
      // "$?" and "$$" have no identifier after the '$', so their length is fixed at two bytes.
      scan.emit(K::NameVariable, 2);
      return true;
    }
  }
  // -eq, -match, ... are operators; other -Names are parameters.
  if (c == '-' && isAsciiLetter(scan.peek(1))) {
    std::size_t end = scan.skipWhile(scan.pos() + 1, isIdentifierChar);
    // The word is looked up without its dash because kPowershellWords lists the operators bare, as
    // "eq" and not "-eq".
    std::string_view word = src.substr(scan.pos() + 1, end - scan.pos() - 1);
    const WordEntry* entry = context.findWord(word);
    bool isOperator = entry != nullptr && entry->kind == K::OperatorWord;
    scan.emitTo(isOperator ? K::OperatorWord : K::NameAttribute, end);
    // After an operator a value is due; after a parameter such as "-Path" the state is that of a
    // word.
    context.previous = isOperator ? Previous::op : Previous::word;
    return true;
  }
  // Cmdlets: Verb-Noun.
  if (isUpper(c)) {
    std::size_t end = scan.skipWhile(scan.pos(), [](char b) { return isIdentifierChar(b) || b == '-'; });
    std::string_view word = src.substr(scan.pos(), end - scan.pos());
    std::size_t dash = word.find('-');
    // The dash needs text before it and a letter after it: "Get-Item" passes with its dash at 3,
    // while "A-1" is left to the general lexer.
    if (dash != std::string_view::npos && dash > 0 && dash + 1 < word.size() &&
        isAsciiLetter(word[dash + 1])) {
      // After a function keyword the name is the one being defined, otherwise it is a call. The
      // pending role is cleared so that a cmdlet later on is not shown as a definition too.
      scan.emitTo(context.pending == WordRole::function ? K::NameFunction : K::NameBuiltin, end);
      context.pending = WordRole::none;
      context.previous = Previous::word;
      return true;
    }
  }
  return false;
}

// Matching ignores case and the entries are in lower case; keep new ones that way. The operator
// words are the ones powershellSpecial looks up after a dash.
constexpr WordGroup kPowershellWords[] = {
    {K::Keyword,
     "begin break catch continue data default do dynamicparam else elseif end exit filter finally for "
     "foreach from if in param process return switch throw trap try until using var while workflow "
     "parallel sequence inlinescript"},
    {K::KeywordDeclaration, "function class enum"},
    {K::KeywordConstant, "true false null"},
    {K::OperatorWord,
     "eq ne gt ge lt le like notlike match notmatch contains notcontains in notin replace split join is "
     "isnot as and or not xor band bor bxor ceq cne clike cmatch ieq ine imatch f"},
};

// Only the double-quoted forms interpolate; in both single-quoted ones "$x" is plain string text.
constexpr StringRule kPowershellStrings[] = {
    {"@\"", "\"@", K::LiteralStringHeredoc, true, true, Interpolation::shell},
    {"@'", "'@", K::LiteralStringHeredoc, false, true},
    {"\"", "\"", K::LiteralStringDouble, true, true, Interpolation::shell, true},
    {"'", "'", K::LiteralStringSingle, false, true, Interpolation::none, true},
};

constexpr BlockComment kPowershellBlockComments[] = {{"<#", "#>"}};

// The escape character is the backtick, as PowerShell treats a backslash as an ordinary byte, so a
// path ending in one does not swallow the closing quote.
constexpr CodeLanguage kPowershell = {
    .words = kPowershellWords,
    .caseInsensitiveWords = true,
    .lineComments = kHashComments,
    .blockComments = kPowershellBlockComments,
    .strings = kPowershellStrings,
    .escapeChar = '`',
    .functionKeywords = "function",
    .classKeywords = "class enum",
    .operatorChars = "+-*/%=&|^!<>~?:",
    .hook = powershellSpecial,
};

// ---- Bash ------------------------------------------------------------------

bool bashSpecial(CodeContext& context) {
  Scanner& scan = context.scan;
  // The call does the emitting as well as the test. When it declines, a lone '$' drops to the
  // final return and is left to the general lexer.
  if (scan.peek() == '$' && context.lexInterpolation(Interpolation::shell)) {
    context.previous = Previous::operand;
    return true;
  }
  // A "#" inside a word is not a comment; comments start after a blank.
  if (scan.peek() == '#' && scan.pos() > 0) {
    // At position 0 there is no byte before, so a '#' there is never text. Elsewhere the listed
    // bytes are those after which a comment may start; in "a#b" the '#' follows a letter.
    char before = scan.source()[scan.pos() - 1];
    if (!isBlank(before) && before != '\n' && before != ';' && before != '(' && before != '{' &&
        before != '|' && before != '&') {
      // Only the '#' is emitted; the rest of the word is read as usual on the next step.
      scan.emit(K::Text, 1);
      return true;
    }
  }
  return false;
}

constexpr WordGroup kBashWords[] = {
    {K::Keyword, "if then else elif fi case esac for select while until do done in function time coproc"},
    {K::NameBuiltin,
     "alias bg bind break builtin caller cd command compgen complete continue declare dirs disown echo "
     "enable eval exec exit export false fc fg getopts hash help history jobs kill let local logout "
     "mapfile popd printf pushd pwd read readarray readonly return set shift shopt source suspend test "
     "times trap true type typeset ulimit umask unalias unset wait"},
};

// The single-quoted rule has no interpolation, so "$x" inside it stays literal, as in the shell.
constexpr StringRule kBashStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, true, Interpolation::shell},
    {"'", "'", K::LiteralStringSingle, false, true},
    {"`", "`", K::LiteralStringBacktick, true, true, Interpolation::shell},
};

// The extra identifier bytes keep options, paths and addresses whole, so "./a-b.txt" is one word
// of kind Text and not a string of operators. hookBytes must list each byte that bashSpecial
// tests, which are '$' and '#'.
constexpr CodeLanguage kBash = {
    .words = kBashWords,
    .lineComments = kHashComments,
    .strings = kBashStrings,
    .identifierExtra = "-.:@%+,~/",
    .identifierKind = K::Text,
    .functionKeywords = "function",
    .hashbang = true,
    .heredoc = Heredoc::shell,
    .assignmentVariables = true,
    .operatorChars = "=|&;<>!",
    .punctuationChars = "()[]{}",
    .hook = bashSpecial,
    .hookBytes = "$#",
};

// ---- SQL -------------------------------------------------------------------

constexpr WordGroup kSqlWords[] = {
    {K::Keyword,
     "add all alter and any as asc begin between by cascade case check column commit constraint create "
     "cross database default delete desc distinct drop else end escape except exists foreign from full "
     "grant group having if in index inner insert intersect into is join key left like limit not null "
     "offset on or order outer primary procedure references rename replace returning revoke right rollback "
     "select set table then to top transaction trigger truncate union unique update using values view when "
     "where with recursive over partition window function returns language declare exec execute fetch "
     "next rows only lateral natural materialized temporary temp"},
    {K::KeywordType,
     "bigint binary bit blob boolean bool char character date datetime decimal double float int integer "
     "interval json jsonb money numeric real serial smallint text time timestamp tinyint uuid varchar "
     "varbinary"},
    {K::KeywordConstant, "true false"},
    {K::NameBuiltin,
     "abs avg cast coalesce concat count current_date current_timestamp dense_rank extract first_value "
     "ifnull isnull lag last_value lead length lower ltrim max min now nullif rank round row_number rtrim "
     "substring sum trim upper"},
};

constexpr std::string_view kSqlLineComments[] = {"--"};
constexpr BlockComment kSqlBlockComments[] = {{"/*", "*/"}};
// Double quotes and backticks enclose identifiers here, not text, so they get the symbol and name
// kinds; only single quotes give an ordinary string.
constexpr StringRule kSqlStrings[] = {
    {"'", "'", K::LiteralStringSingle, false, true, Interpolation::none, true},
    {"\"", "\"", K::LiteralStringSymbol, false, true, Interpolation::none, true},
    {"`", "`", K::Name, false, true},
};

// There is no hook, so SQL is described by its tables alone. The prefixes keep the letter of
// N'...' and E'...' with the string.
constexpr CodeLanguage kSql = {
    .words = kSqlWords,
    .caseInsensitiveWords = true,
    .lineComments = kSqlLineComments,
    .blockComments = kSqlBlockComments,
    .strings = kSqlStrings,
    .stringPrefixes = "NnEe",
    .operatorChars = "+-*/%=&|^!<>~:@",
};

constexpr std::string_view kPythonAliases[] = {"python", "py",  "python3", "py3",
                                               "sage",   "gyp", "bazel",   "starlark"};
// Globs and exact names are mixed: build files such as "SConstruct" and "BUILD" have no extension
// to match.
constexpr std::string_view kPythonFiles[] = {"*.py",  "*.pyw",       "*.pyi",      "*.jy",  "*.sage",
                                             "*.sc",  "SConstruct",  "SConscript", "*.bzl", "BUCK",
                                             "BUILD", "BUILD.bazel", "WORKSPACE",  "*.tac"};
constexpr std::string_view kRubyAliases[] = {"ruby", "rb", "duby"};
constexpr std::string_view kRubyFiles[] = {"*.rb",  "*.rbw",  "Rakefile", "*.rake",     "*.gemspec",
                                           "*.rbx", "*.duby", "Gemfile",  "Vagrantfile"};
constexpr std::string_view kPerlAliases[] = {"perl", "pl", "pm"};
constexpr std::string_view kPerlFiles[] = {"*.pl", "*.pm", "*.t"};
constexpr std::string_view kLuaAliases[] = {"lua"};
constexpr std::string_view kLuaFiles[] = {"*.lua", "*.wlua"};
// R is a dialect of the S language, so the S names select the same lexer.
constexpr std::string_view kRAliases[] = {"r", "s", "splus"};
constexpr std::string_view kRFiles[] = {"*.S", "*.R", "*.r", ".Rhistory", ".Rprofile", ".Renviron"};
constexpr std::string_view kPowershellAliases[] = {"powershell", "posh", "ps1", "psm1", "psd1", "pwsh"};
constexpr std::string_view kPowershellFiles[] = {"*.ps1", "*.psm1", "*.psd1"};
constexpr std::string_view kBashAliases[] = {"bash", "sh", "ksh", "zsh", "shell"};
constexpr std::string_view kBashFiles[] = {"*.sh",    "*.ksh",    "*.bash",  "*.ebuild", "*.eclass",
                                           ".bashrc", "bashrc",   ".bash_*", "bash_*",   "zshrc",
                                           ".zshrc",  "PKGBUILD", "*.zsh"};
constexpr std::string_view kSqlAliases[] = {"sql",    "mysql", "postgresql", "postgres",
                                            "sqlite", "plsql", "tsql"};
constexpr std::string_view kSqlFiles[] = {"*.sql"};

}  // namespace

// Defined outside the unnamed namespace, unlike the tables, so other source files can run it; it
// uses the same tokenizer that bashLexer registers.
void tokenizeBash(std::string_view source, TokenWriter& out) {
  codeTokenizer<kBash>(source, out);
}

const Lexer& pythonLexer() {
  // The language table is a template argument, so it must stay a compile-time constant, and each
  // table gets a tokenizer function of its own. The descriptor is static, so the returned
  // reference stays valid for the whole run; the getters below work the same way.
  static constexpr Lexer kLexer{"Python", kPythonAliases, kPythonFiles, 0, codeTokenizer<kPython>};
  return kLexer;
}
const Lexer& rubyLexer() {
  static constexpr Lexer kLexer{"Ruby", kRubyAliases, kRubyFiles, 0, codeTokenizer<kRuby>};
  return kLexer;
}
const Lexer& perlLexer() {
  static constexpr Lexer kLexer{"Perl", kPerlAliases, kPerlFiles, 0, codeTokenizer<kPerl>};
  return kLexer;
}
const Lexer& luaLexer() {
  static constexpr Lexer kLexer{"Lua", kLuaAliases, kLuaFiles, 0, codeTokenizer<kLua>};
  return kLexer;
}
const Lexer& rLexer() {
  static constexpr Lexer kLexer{"R", kRAliases, kRFiles, 0, codeTokenizer<kR>};
  return kLexer;
}
const Lexer& powershellLexer() {
  static constexpr Lexer kLexer{"PowerShell", kPowershellAliases, kPowershellFiles, 0,
                                codeTokenizer<kPowershell>};
  return kLexer;
}
const Lexer& bashLexer() {
  static constexpr Lexer kLexer{"Bash", kBashAliases, kBashFiles, 0, codeTokenizer<kBash>};
  return kLexer;
}
const Lexer& sqlLexer() {
  static constexpr Lexer kLexer{"SQL", kSqlAliases, kSqlFiles, 0, codeTokenizer<kSql>};
  return kLexer;
}

}  // namespace tolva::highlight::lexers
