// Languages of the web: JavaScript, TypeScript and PHP.

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/code_lexer.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

constexpr std::string_view kSlashComments[] = {"//"};
constexpr BlockComment kSlashStar[] = {{"/*", "*/"}};

// ---- JavaScript ------------------------------------------------------------

constexpr std::string_view kJsKeywords =
    "async await break case catch continue debugger default delete do else export extends finally for from "
    "if import in instanceof new of return static super switch throw try typeof void while with yield get "
    "set as";

// kJsKeywords is also the base of the TypeScript list, so a word added there changes both
// languages. Words that are keywords only in TypeScript stay out of it: "module" is a builtin name
// here and a keyword there.
constexpr WordGroup kJsWords[] = {
    {K::Keyword, kJsKeywords},
    {K::KeywordDeclaration, "var let const function class"},
    {K::KeywordConstant, "true false null undefined NaN Infinity"},
    {K::KeywordPseudo, "this arguments"},
    {K::NameBuiltin,
     "Array Boolean Date Error Function JSON Map Math Number Object Promise Proxy Reflect RegExp Set String "
     "Symbol WeakMap WeakSet BigInt console document window globalThis require module exports process "
     "parseInt parseFloat isNaN isFinite setTimeout setInterval clearTimeout clearInterval fetch"},
};

// TypeScript uses these rules as well. The backtick alone has the second flag and an interpolation
// form: in JavaScript it is the template literal that may span lines and embed "${...}", while a
// bare line break cannot stand in a quoted string.
constexpr StringRule kJsStrings[] = {
    {"`", "`", K::LiteralStringBacktick, true, true, Interpolation::dollarBrace},
    {"\"", "\"", K::LiteralStringDouble, true, false},
    {"'", "'", K::LiteralStringSingle, true, false},
};

// A "$" may start or continue a name, so "$el" and "a$b" are single names. Fields not given keep
// their defaults, and designated initializers have to follow the order in which CodeLanguage
// declares them.
constexpr CodeLanguage kJavaScript = {
    .words = kJsWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kJsStrings,
    .identifierStartExtra = "$",
    .identifierExtra = "$",
    .identifierKind = K::NameOther,
    .functionKeywords = "function",
    .classKeywords = "class",
    .hashbang = true,
    .decoratorPrefix = '@',
    .regexLiterals = true,
};

// ---- TypeScript ------------------------------------------------------------

constexpr WordGroup kTsWords[] = {
    {K::Keyword, kJsKeywords},
    {K::Keyword,
     "abstract declare implements is keyof namespace private protected public readonly satisfies infer "
     "override asserts unique module"},
    {K::KeywordDeclaration, "var let const function class interface type enum"},
    {K::KeywordType, "any boolean never number object string symbol unknown bigint void"},
    {K::KeywordConstant, "true false null undefined NaN Infinity"},
    {K::KeywordPseudo, "this arguments"},
    {K::NameBuiltin,
     "Array Boolean Date Error Function JSON Map Math Number Object Promise Record Partial Readonly Pick "
     "Omit RegExp Set String Symbol console document window globalThis require process parseInt parseFloat "
     "setTimeout fetch"},
};

// Differs from kJavaScript in its words, in the larger classKeywords and in namespaceKeywords.
// "void" comes twice in kTsWords, through kJsKeywords and in the KeywordType group, so reordering
// those groups may change its kind.
constexpr CodeLanguage kTypeScript = {
    .words = kTsWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kJsStrings,
    .identifierStartExtra = "$",
    .identifierExtra = "$",
    .identifierKind = K::NameOther,
    .functionKeywords = "function",
    .classKeywords = "class interface type enum",
    .namespaceKeywords = "namespace module",
    .hashbang = true,
    .decoratorPrefix = '@',
    .regexLiterals = true,
};

// ---- PHP -------------------------------------------------------------------

constexpr WordGroup kPhpWords[] = {
    {K::Keyword,
     "abstract and as break case catch clone const continue declare default do echo else elseif empty "
     "enddeclare endfor endforeach endif endswitch endwhile extends final finally fn for foreach global goto "
     "if implements include include_once instanceof insteadof isset list match namespace new or print "
     "private protected public readonly require require_once return static switch throw try unset use var "
     "while xor yield"},
    {K::KeywordDeclaration, "function class interface trait enum"},
    {K::KeywordType, "array bool callable float int iterable mixed never object string void"},
    {K::KeywordConstant, "true false null"},
    {K::NameBuiltin,
     "count strlen str_replace substr strpos explode implode array_map array_filter array_merge array_keys "
     "in_array json_encode json_decode sprintf printf var_dump print_r is_array is_string intval"},
};

// In PHP, double quotes and backticks expand "$name" while single quotes keep it as text, so the
// middle rule names no interpolation. All three may span lines.
constexpr StringRule kPhpStrings[] = {
    {"\"", "\"", K::LiteralStringDouble, true, true, Interpolation::dollarName},
    {"'", "'", K::LiteralStringSingle, true, true},
    {"`", "`", K::LiteralStringBacktick, true, true, Interpolation::dollarName},
};

constexpr std::string_view kPhpLineComments[] = {"//", "#"};
// The "$" is a sigil here and not an identifier character as in JavaScript: in PHP it marks a
// variable, and the same name without it can be a function or a constant.
constexpr Sigil kPhpSigils[] = {{"$", K::NameVariable}};

// PHP matches its keywords without regard to case, so "TRUE" and "Function" have to find the
// lower-case lists.
constexpr CodeLanguage kPhp = {
    .words = kPhpWords,
    .caseInsensitiveWords = true,
    .lineComments = kPhpLineComments,
    .blockComments = kSlashStar,
    .strings = kPhpStrings,
    .identifierKind = K::NameOther,
    .functionKeywords = "function",
    .classKeywords = "class interface trait enum",
    .namespaceKeywords = "namespace use",
    .sigils = kPhpSigils,
    .heredoc = Heredoc::php,
};

// PHP code sits between "<?php" (or "<?=", "<?") and "?>" inside HTML; a
// snippet without any "<?" is taken as code throughout.
void tokenizePhp(std::string_view source, TokenWriter& out) {
  // Compiled on the first call and shared by the later ones; initialization of a local static is
  // thread-safe. One document can need it many times, once for each code section.
  static const CompiledLanguage compiled = compileLanguage(kPhp);
  if (source.find("<?") == std::string_view::npos) {
    lexCodeSource(kPhp, compiled, source, out);
    return;
  }
  std::size_t pos = 0;
  while (pos < source.size()) {
    std::size_t open = source.find("<?", pos);
    if (open == std::string_view::npos) open = source.size();
    tokenizeHtml(source.substr(pos, open - pos), out);
    if (open == source.size()) break;
    // For "a<?php b?>c", open is 1 and codeStart goes from 3 to 6; close is 8, so " b" is lexed as
    // code, and pos becomes 10, where "c" is HTML again. "<?=" moves codeStart by 1 and a bare
    // "<?" leaves it.
    std::size_t codeStart = open + 2;
    if (source.substr(codeStart).starts_with("php")) {
      codeStart += 3;
    } else if (source.substr(codeStart).starts_with("=")) {
      codeStart += 1;
    }
    out.emit(K::CommentPreproc, source.substr(open, codeStart - open));
    std::size_t close = source.find("?>", codeStart);
    std::size_t codeEnd = close == std::string_view::npos ? source.size() : close;
    lexCodeSource(kPhp, compiled, source.substr(codeStart, codeEnd - codeStart), out);
    // A missing "?>" is normal at the end of a PHP file. Without this exit, npos + 2 would wrap
    // round to 1 and the loop would lex the source again from there.
    if (close == std::string_view::npos) break;
    out.emit(K::CommentPreproc, source.substr(close, 2));
    pos = close + 2;
  }
}

constexpr std::string_view kJsAliases[] = {"javascript", "js", "jsx", "mjs", "cjs", "node"};
constexpr std::string_view kJsFiles[] = {"*.js", "*.jsx", "*.mjs", "*.cjs"};
constexpr std::string_view kTsAliases[] = {"typescript", "ts", "tsx", "mts", "cts"};
constexpr std::string_view kTsFiles[] = {"*.ts", "*.tsx", "*.mts", "*.cts"};
constexpr std::string_view kPhpAliases[] = {"php", "php3", "php4", "php5", "php7", "php8"};
constexpr std::string_view kPhpFiles[] = {"*.php", "*.php[345678]", "*.inc", "*.phtml"};

}  // namespace

void tokenizeJavaScript(std::string_view source, TokenWriter& out) {
  codeTokenizer<kJavaScript>(source, out);
}

const Lexer& javascriptLexer() {
  static constexpr Lexer kLexer{"JavaScript", kJsAliases, kJsFiles, 0, codeTokenizer<kJavaScript>};
  return kLexer;
}
const Lexer& typescriptLexer() {
  static constexpr Lexer kLexer{"TypeScript", kTsAliases, kTsFiles, 0, codeTokenizer<kTypeScript>};
  return kLexer;
}
const Lexer& phpLexer() {
  // Uses tokenizePhp and not codeTokenizer like its neighbours, since HTML around the code has to
  // be split off first.
  static constexpr Lexer kLexer{"PHP", kPhpAliases, kPhpFiles, 0, tokenizePhp};
  return kLexer;
}

}  // namespace tolva::highlight::lexers
