// Curly-brace languages of the C family: C, C++, C#, Java, Go, Rust, Kotlin
// and Swift.

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/code_lexer.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// Shared by the eight languages below; comment() ends such a comment before the newline, so the
// newline is still lexed on its own.
constexpr std::string_view kSlashComments[] = {"//"};
constexpr BlockComment kSlashStar[] = {{"/*", "*/"}};
constexpr BlockComment kNestedSlashStar[] = {{"/*", "*/", K::CommentMultiline, true}};
// Escapes are on and several lines are off, so an unclosed quote colours no more than the rest of
// its line. An escape takes the byte after it, a newline included, so a string continued that way
// does go on.
constexpr StringRule kCStrings[] = {
    {"\"", "\"", K::LiteralString, true, false},
    {"'", "'", K::LiteralStringChar, true, false},
};

// ---- C ---------------------------------------------------------------------

constexpr WordGroup kCWords[] = {
    {K::Keyword,
     "auto break case const continue default do else enum extern for goto if inline register restrict return "
     "sizeof static struct switch typedef union volatile while _Alignas _Alignof _Atomic _Generic _Noreturn "
     "_Static_assert _Thread_local alignas alignof static_assert thread_local typeof"},
    {K::KeywordType,
     "void char short int long float double signed unsigned _Bool _Complex bool size_t ssize_t ptrdiff_t "
     "intptr_t uintptr_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t wchar_t FILE"},
    {K::KeywordConstant, "NULL true false nullptr"},
    {K::NameBuiltin,
     "printf fprintf sprintf snprintf scanf malloc calloc realloc free memcpy memmove memset memcmp strlen "
     "strcmp strncmp strcpy strncpy strcat strchr strstr fopen fclose fread fwrite fgets fputs puts exit "
     "abort "
     "assert"},
};

// The class keywords make Node in "struct Node" a class name, and cStyleFunctions makes main in
// "int main(" a function name. With cOctal 0755 is an octal number, and with no separators a quote
// after a digit never joins the number.
constexpr CodeLanguage kC = {
    .words = kCWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kCStrings,
    .stringPrefixes = "LuU",
    .classKeywords = "struct union enum",
    .cStyleFunctions = true,
    .preprocessor = true,
    .cOctal = true,
    .numberSeparators = "",
};

// ---- C++ -------------------------------------------------------------------

// Raw strings: R"delim( ... )delim", optionally after an encoding prefix.
bool cppRawString(CodeContext& context) {
  // Runs as the hook of kCpp, before strings and words are tried. Without it the R would be lexed
  // as a word and the string would end at the first inner quote. While it returns false it must
  // not have moved the cursor, because lexCode goes on with the byte it read before.
  Scanner& scan = context.scan;
  std::size_t i = scan.pos();
  const std::string_view src = scan.source();
  // The two-byte prefix is tested first: for u8R"(a)" the one-byte branch would skip just the u
  // and then find 8 where the R has to be.
  if (src.substr(i).starts_with("u8")) {
    i += 2;
  } else if (scan.peek() == 'L' || scan.peek() == 'u' || scan.peek() == 'U') {
    i += 1;
  }
  // Ordinary words such as unsigned or Result leave here and are lexed as words.
  if (!src.substr(i).starts_with("R\"")) return false;
  const std::size_t delimiterStart = i + 2;
  const std::size_t paren = src.find('(', delimiterStart);
  // C++ allows at most 16 characters between the quote and the parenthesis. The limit also rejects
  // a parenthesis found far away in unrelated code.
  if (paren == std::string_view::npos || paren - delimiterStart > 16) return false;
  const std::string_view delimiter = src.substr(delimiterStart, paren - delimiterStart);
  // C++ forbids these characters in a delimiter, so text such as R"a b(c)" is not taken for a raw
  // string.
  if (delimiter.find_first_of(" \\)\n\t") != std::string_view::npos) return false;
  // The closing text repeats the delimiter: R"ab(x)")ab" has the delimiter ab and ends at )ab", so
  // the )" inside it is content.
  std::string closing(1, ')');
  closing.append(delimiter);
  closing += '"';
  // The search starts right after the parenthesis, so the empty R"()" closes at once: the
  // parenthesis is at offset 2, the closing text at 3 and the end is 5. With no closing text the
  // string takes the rest of the source.
  const std::size_t close = src.find(closing, paren + 1);
  const std::size_t end = close == std::string_view::npos ? src.size() : close + closing.size();
  // At this point i is on the R, so the affix token covers the encoding prefix and the R, and the
  // string token starts at the quote.
  scan.emitTo(K::LiteralStringAffix, i + 1);
  scan.emitTo(K::LiteralString, end);
  context.previous = Previous::operand;
  return true;
}

// Builtins rank below declarations: in "class vector" the name becomes a class name, while "void
// move(" keeps the builtin kind, because word() looks at listed words before it tries the function
// heuristic.
constexpr WordGroup kCppWords[] = {
    {K::Keyword,
     "alignas alignof and and_eq asm auto bitand bitor break case catch co_await co_return co_yield compl "
     "concept const consteval constexpr constinit const_cast continue decltype default delete do "
     "dynamic_cast else explicit export extern final for friend goto if inline mutable noexcept not not_eq "
     "operator or or_eq override private protected public register reinterpret_cast requires return sizeof "
     "static static_assert static_cast switch template this thread_local throw try typedef typeid typename "
     "using virtual volatile while xor xor_eq"},
    {K::KeywordType,
     "void char char8_t char16_t char32_t wchar_t short int long float double signed unsigned bool size_t "
     "ptrdiff_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t"},
    {K::KeywordConstant, "true false nullptr NULL"},
    {K::KeywordNamespace, "namespace"},
    {K::NameBuiltin,
     "std string string_view vector map unordered_map set unordered_set array optional variant unique_ptr "
     "shared_ptr weak_ptr make_unique make_shared move forward cout cerr endl printf"},
};

// The quote as separator keeps 1'000'000 one number; otherwise it would open a character literal.
// hookBytes must hold every byte a raw string can start with, since the hook is not called on
// others; u8 is covered by its u.
constexpr CodeLanguage kCpp = {
    .words = kCppWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kCStrings,
    .stringPrefixes = "LuU",
    .classKeywords = "class struct union enum concept",
    .namespaceKeywords = "namespace",
    .cStyleFunctions = true,
    .preprocessor = true,
    .cOctal = true,
    .numberSeparators = "'",
    .hook = cppRawString,
    .hookBytes = "uLUR",
};

// ---- C# --------------------------------------------------------------------

constexpr StringRule kCsharpVerbatim = {"\"", "\"", K::LiteralString, false, true, Interpolation::none, true};

// Verbatim strings @"..." (doubled quotes, several lines), also with "$".
bool csharpVerbatimString(CodeContext& context) {
  // kCsharp gives no hookBytes, so this runs at each token start other than blanks and newlines
  // and has to turn down most of them quickly.
  Scanner& scan = context.scan;
  // The value is the length of the prefix before the quote: 1 for the plain form, 2 for the two
  // orders of the interpolated form, 0 for no match.
  std::size_t prefix = scan.startsWith("@\"")                                 ? 1
                       : (scan.startsWith("$@\"") || scan.startsWith("@$\"")) ? 2
                                                                              : 0;
  if (prefix == 0) return false;
  const bool interpolated = prefix == 2;
  // The quote itself is left at the cursor, because lexString emits the opener.
  scan.emit(K::LiteralStringAffix, prefix);
  // A backslash is plain text here, so @"C:\" ends at its last quote, while the doubled quote in
  // @"a""b" is an escape and the string goes on.
  context.lexString(kCsharpVerbatim, true, interpolated ? Interpolation::brace : Interpolation::none);
  context.previous = Previous::operand;
  return true;
}

// Contextual words such as get, value and var are in the table without regard to context, so they
// are coloured as keywords wherever they stand as whole words.
constexpr WordGroup kCsharpWords[] = {
    {K::Keyword,
     "abstract as async await base break case catch checked const continue default delegate do else event "
     "explicit extern finally fixed for foreach goto if implicit in internal is lock new operator out "
     "override params private protected public readonly ref return sealed sizeof stackalloc static switch "
     "this throw try typeof unchecked unsafe virtual volatile when where while yield get set init value var "
     "with required"},
    {K::KeywordType,
     "bool byte char decimal double dynamic float int long object sbyte short string uint ulong ushort void "
     "nint nuint"},
    {K::KeywordConstant, "true false null"},
    {K::KeywordNamespace, "namespace using"},
    {K::NameBuiltin, "Console Math String List Dictionary Task Exception"},
};

// The first rule whose opener matches is used, so the triple quote has to come before the single
// one; the other way round """ would be read as an empty string followed by a new opener.
constexpr StringRule kCsharpStrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralString, false, true},
    {"\"", "\"", K::LiteralString, true, false},
    {"'", "'", K::LiteralStringChar, true, false},
};

// The dollar sign is listed twice: as a string prefix so that it is accepted before a quote, and
// as an interpolation prefix so that {x} in $"a{x}" is lexed as code. class, struct, interface,
// enum and record are not in kCsharpWords; compileWords adds them as keywords from classKeywords.
constexpr CodeLanguage kCsharp = {
    .words = kCsharpWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kCsharpStrings,
    .stringPrefixes = "$",
    .interpolationPrefixes = "$",
    .classKeywords = "class struct interface enum record",
    .namespaceKeywords = "namespace using",
    .cStyleFunctions = true,
    .preprocessor = true,
    .hook = csharpVerbatimString,
};

// ---- Java ------------------------------------------------------------------

constexpr WordGroup kJavaWords[] = {
    {K::Keyword,
     "abstract assert break case catch const continue default do else extends final finally for goto if "
     "implements instanceof native new permits private protected public return sealed static strictfp super "
     "switch synchronized this throw throws transient try volatile while yield var non-sealed"},
    {K::KeywordDeclaration, "class interface enum record"},
    {K::KeywordType, "boolean byte char double float int long short void"},
    {K::KeywordConstant, "true false null"},
    {K::KeywordNamespace, "package import"},
    {K::NameBuiltin, "String System Object Integer Long Double Boolean List Map Set ArrayList HashMap Math"},
};

// Unlike the C# rule, the triple-quoted one has escapes on, so an escaped quote inside a text
// block cannot start its closer.
constexpr StringRule kJavaStrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralString, true, true},
    {"\"", "\"", K::LiteralString, true, false},
    {"'", "'", K::LiteralStringChar, true, false},
};

// In "import static java.util.List" the keyword static has no role and leaves the pending one
// alone, so java.util.List still becomes one namespace token. Annotations take dotted names whole,
// as in @org.junit.Test.
constexpr CodeLanguage kJava = {
    .words = kJavaWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kJavaStrings,
    .classKeywords = "class interface enum record",
    .namespaceKeywords = "package import",
    .cStyleFunctions = true,
    .decoratorPrefix = '@',
};

// ---- Go --------------------------------------------------------------------

constexpr WordGroup kGoWords[] = {
    {K::Keyword,
     "break case chan const continue default defer else fallthrough for go goto if interface map range "
     "return select struct switch"},
    {K::KeywordDeclaration, "var func type"},
    {K::KeywordNamespace, "package import"},
    {K::KeywordType,
     "bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string uint uint8 "
     "uint16 uint32 uint64 uintptr any comparable"},
    {K::KeywordConstant, "true false nil iota"},
    {K::NameBuiltin,
     "append cap clear close complex copy delete imag len make max min new panic print println real "
     "recover"},
};

// Back-quoted strings span lines and have no escapes, so a backslash before the closing back quote
// does not keep the string open.
constexpr StringRule kGoStrings[] = {
    {"`", "`", K::LiteralString, false, true},
    {"\"", "\"", K::LiteralString, true, false},
    {"'", "'", K::LiteralStringChar, true, false},
};

// In "func (p *T) Area()" the receiver sits one bracket deeper than func, so p and T are passed
// over and Area, back at the same depth, is the function name. import has no role: its operand is
// a string, and a pending role would fall on a later name, such as x in a following "var x".
constexpr CodeLanguage kGo = {
    .words = kGoWords,
    .lineComments = kSlashComments,
    .blockComments = kSlashStar,
    .strings = kGoStrings,
    .functionKeywords = "func",
    .classKeywords = "type",
    .namespaceKeywords = "package",
};

// ---- Rust ------------------------------------------------------------------

bool rustSpecial(CodeContext& context) {
  // Handles what the generic steps would misread, and so runs before them: doc comments,
  // attributes, raw strings, the two uses of the single quote, and macro calls. The order of the
  // tests matters for the bytes they share.
  Scanner& scan = context.scan;
  const std::string_view src = scan.source();
  const char c = scan.peek();
  // Doc comments must be caught here, since comment() would take them as plain ones. Four slashes
  // are a plain comment and are left to it.
  if (c == '/' && (scan.startsWith("///") || scan.startsWith("//!")) && !scan.startsWith("////")) {
    scan.emitTo(K::LiteralStringDoc, scan.lineEnd());
    return true;
  }
  // The body starts after the bracket, at depth 1, so inner brackets are counted and the attribute
  // may span several lines.
  if (c == '#' && (scan.startsWith("#[") || scan.startsWith("#!["))) {
    std::size_t open = src.find('[', scan.pos());
    if (context.emitDelimited(K::CommentPreproc, open + 1, '[', ']', true)) return true;
  }
  // Raw strings: r"...", r#"..."#, br"...".
  if (c == 'r' || (c == 'b' && scan.peek(1) == 'r')) {
    std::size_t i = scan.pos() + (c == 'b' ? 2 : 1);
    // The raw identifier r#type has a hash but no quote after it, and a word such as brand has
    // neither; both fall through to the steps below.
    std::size_t hashes = scan.skipWhile(i, [](char h) { return h == '#'; }) - i;
    if (i + hashes < src.size() && src[i + hashes] == '"') {
      std::string closing(1, '"');
      closing.append(hashes, '#');
      // The closer needs as many hashes as the opener: r##"a"#b"## has two, so the quote with one
      // hash after the a is content and the string ends at the last "##.
      std::size_t close = src.find(closing, i + hashes + 1);
      std::size_t end = close == std::string_view::npos ? src.size() : close + closing.size();
      scan.emitTo(K::LiteralStringAffix, i);
      scan.emitTo(K::LiteralString, end);
      context.previous = Previous::operand;
      return true;
    }
  }
  // 'x' and '\n' are characters; 'a without a closing quote is a lifetime.
  if (c == '\'') {
    // Here i is on the byte after the quote. The character forms are tried before the lifetime,
    // since 'a' starts like a lifetime too.
    std::size_t i = scan.pos() + 1;
    if (i < src.size() && src[i] == '\\') {
      std::size_t close = src.find('\'', i + 2);
      if (close != std::string_view::npos && close - i < 12) {
        scan.emitTo(K::LiteralStringChar, close + 1);
        context.previous = Previous::operand;
        return true;
      }
    }
    // Continuation bytes are skipped so that one character of several bytes counts as one: in 'é'
    // the second byte is passed and charEnd lands on the closing quote.
    std::size_t charEnd = i < src.size() ? i + 1 : i;
    while (charEnd < src.size() && (static_cast<unsigned char>(src[charEnd]) & 0xC0) == 0x80) ++charEnd;
    if (charEnd < src.size() && src[charEnd] == '\'' && src[i] != '\n') {
      scan.emitTo(K::LiteralStringChar, charEnd + 1);
      context.previous = Previous::operand;
      return true;
    }
    // The quote is part of the label, so 'static is one token.
    if (i < src.size() && isIdentifierStart(src[i])) {
      scan.emitTo(K::NameLabel, scan.skipWhile(i, isIdentifierChar));
      return true;
    }
    // A quote that fits neither form is still consumed: kRustStrings has no rule for it, and
    // returning true without moving would keep lexCode at the same byte for ever.
    scan.emit(K::Operator, 1);
    return true;
  }
  // Macro invocations: name!(...), but not name != x.
  if (isIdentifierStart(c)) {
    // The mark must follow the name directly, and the test for = keeps a!=b a comparison.
    std::size_t end = scan.skipWhile(scan.pos(), isIdentifierChar);
    if (end < src.size() && src[end] == '!' && (end + 1 >= src.size() || src[end + 1] != '=')) {
      std::string_view word = src.substr(scan.pos(), end - scan.pos());
      const WordEntry* entry = context.findWord(word);
      // A keyword before the mark is no macro: in if!ready the if is left for word() to colour.
      if (entry == nullptr || !entry->isKeyword) {
        scan.emitTo(K::NameFunctionMagic, end + 1);
        context.previous = Previous::word;
        return true;
      }
    }
  }
  return false;
}

// impl stands both here and in classKeywords; compileWords keeps the kind from this table and adds
// the role, so Point in "impl Point" is a class name.
constexpr WordGroup kRustWords[] = {
    {K::Keyword,
     "as async await break const continue crate dyn else extern for if impl in loop match move mut pub ref "
     "return static super unsafe where while yield"},
    {K::KeywordDeclaration, "fn let struct enum trait type union"},
    {K::KeywordNamespace, "mod use"},
    {K::KeywordType,
     "bool char str i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f32 f64 String Vec Option Result "
     "Box Rc Arc HashMap HashSet"},
    {K::KeywordConstant, "true false"},
    {K::KeywordPseudo, "self Self"},
    {K::NameBuiltin, "Some None Ok Err drop"},
};

// There is no rule for the single quote, because it would turn lifetimes into strings; rustSpecial
// deals with it. Ordinary strings may span lines.
constexpr StringRule kRustStrings[] = {
    {"\"", "\"", K::LiteralString, true, true},
};

// With mod and use as namespace keywords, std::io::Read after use becomes a single token.
constexpr CodeLanguage kRust = {
    .words = kRustWords,
    .lineComments = kSlashComments,
    .blockComments = kNestedSlashStar,
    .strings = kRustStrings,
    .stringPrefixes = "b",
    .functionKeywords = "fn",
    .classKeywords = "struct enum trait type union impl",
    .namespaceKeywords = "mod use",
    .hook = rustSpecial,
};

// ---- Kotlin ----------------------------------------------------------------

constexpr WordGroup kKotlinWords[] = {
    {K::Keyword,
     "abstract actual annotation as break by catch companion const constructor continue crossinline data "
     "delegate do dynamic else enum expect external field final finally for get if import infix init inline "
     "inner internal is lateinit noinline open operator out override package private protected public "
     "reified return sealed set super suspend tailrec throw try typealias value vararg when where while in"},
    {K::KeywordDeclaration, "fun val var class interface object"},
    {K::KeywordType,
     "Any Boolean Byte Char Double Float Int Long Nothing Short String Unit Array List Map Set MutableList "
     "MutableMap"},
    {K::KeywordConstant, "true false null"},
    {K::KeywordPseudo, "this it"},
    {K::NameBuiltin,
     "println print listOf mapOf setOf mutableListOf mutableMapOf arrayOf require check error"},
};

// Interpolation is a property of the rule here, not of a prefix: both double-quoted forms take
// $name and ${a + 1}, and the triple-quoted one does so even though its escapes are off.
constexpr StringRule kKotlinStrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralString, false, true, Interpolation::dollarBraceName},
    {"\"", "\"", K::LiteralString, true, false, Interpolation::dollarBraceName},
    {"'", "'", K::LiteralStringChar, true, false},
};

// "companion object {" declares no name; the brace clears the role that object set, so the first
// word of the body is not coloured as a class.
constexpr CodeLanguage kKotlin = {
    .words = kKotlinWords,
    .lineComments = kSlashComments,
    .blockComments = kNestedSlashStar,
    .strings = kKotlinStrings,
    .functionKeywords = "fun",
    .classKeywords = "class interface object typealias",
    .namespaceKeywords = "package import",
    .decoratorPrefix = '@',
};

// ---- Swift -----------------------------------------------------------------

constexpr WordGroup kSwiftWords[] = {
    {K::Keyword,
     "associatedtype break case catch continue default defer deinit do else fallthrough fileprivate for "
     "guard if in init inout internal is open operator private protocol public repeat rethrows return some "
     "any static subscript super switch throw throws try where while async await convenience dynamic final "
     "indirect lazy mutating nonmutating optional override required unowned weak willSet didSet get set "
     "as"},
    {K::KeywordDeclaration, "func let var class struct enum extension typealias actor"},
    {K::KeywordNamespace, "import"},
    {K::KeywordType,
     "Int Int8 Int16 Int32 Int64 UInt UInt8 UInt16 UInt32 UInt64 Float Double Bool String Character Void "
     "Array Dictionary Set Optional Any AnyObject"},
    {K::KeywordConstant, "true false nil"},
    {K::KeywordPseudo, "self Self"},
    {K::NameBuiltin, "print debugPrint fatalError precondition assert min max abs zip stride"},
};

// The interpolation opener begins with the escape character's usual byte; lexString tries
// interpolation before escapes, so \(x) is lexed as code.
constexpr StringRule kSwiftStrings[] = {
    {"\"\"\"", "\"\"\"", K::LiteralString, true, true, Interpolation::backslashParen},
    {"\"", "\"", K::LiteralString, true, false, Interpolation::backslashParen},
};

// With the preprocessor on, a line that starts with #if or the like is one directive token; a #
// later in a line is not.
constexpr CodeLanguage kSwift = {
    .words = kSwiftWords,
    .lineComments = kSlashComments,
    .blockComments = kNestedSlashStar,
    .strings = kSwiftStrings,
    .functionKeywords = "func",
    .classKeywords = "class struct enum protocol extension actor",
    .namespaceKeywords = "import",
    .preprocessor = true,
    .decoratorPrefix = '@',
};

// These tables have static storage, so views of them held by the lexers below stay valid for the
// whole run.
constexpr std::string_view kCAliases[] = {"c"};
constexpr std::string_view kCFiles[] = {"*.c", "*.h", "*.idc"};
// The alias h is listed for C++ although the pattern *.h is listed for C: findLexer tries aliases
// before patterns, so a block marked h gets the C++ lexer.
constexpr std::string_view kCppAliases[] = {"cpp", "c++", "cc", "cxx", "h", "hpp", "hh", "hxx"};
constexpr std::string_view kCppFiles[] = {"*.cpp", "*.hpp", "*.c++", "*.h++", "*.cc",  "*.hh",  "*.cxx",
                                          "*.hxx", "*.C",   "*.H",   "*.cp",  "*.CPP", "*.ipp", "*.tpp"};
constexpr std::string_view kCsharpAliases[] = {"csharp", "cs", "c#"};
constexpr std::string_view kCsharpFiles[] = {"*.cs"};
constexpr std::string_view kJavaAliases[] = {"java"};
constexpr std::string_view kJavaFiles[] = {"*.java"};
constexpr std::string_view kGoAliases[] = {"go", "golang"};
constexpr std::string_view kGoFiles[] = {"*.go"};
constexpr std::string_view kRustAliases[] = {"rust", "rs"};
constexpr std::string_view kRustFiles[] = {"*.rs", "*.rs.in"};
constexpr std::string_view kKotlinAliases[] = {"kotlin", "kt", "kts"};
constexpr std::string_view kKotlinFiles[] = {"*.kt", "*.kts"};
constexpr std::string_view kSwiftAliases[] = {"swift"};
constexpr std::string_view kSwiftFiles[] = {"*.swift"};

}  // namespace

// A constexpr static is initialised before any call, so each accessor returns the same object
// without locking or start-up order concerns. The language is a template argument of
// codeTokenizer, which ties the tokenizer to its table.
const Lexer& cLexer() {
  static constexpr Lexer kLexer{"C", kCAliases, kCFiles, 0, codeTokenizer<kC>};
  return kLexer;
}
const Lexer& cppLexer() {
  static constexpr Lexer kLexer{"C++", kCppAliases, kCppFiles, 1, codeTokenizer<kCpp>};
  return kLexer;
}
const Lexer& csharpLexer() {
  static constexpr Lexer kLexer{"C#", kCsharpAliases, kCsharpFiles, 0, codeTokenizer<kCsharp>};
  return kLexer;
}
const Lexer& javaLexer() {
  static constexpr Lexer kLexer{"Java", kJavaAliases, kJavaFiles, 0, codeTokenizer<kJava>};
  return kLexer;
}
const Lexer& goLexer() {
  static constexpr Lexer kLexer{"Go", kGoAliases, kGoFiles, 0, codeTokenizer<kGo>};
  return kLexer;
}
const Lexer& rustLexer() {
  static constexpr Lexer kLexer{"Rust", kRustAliases, kRustFiles, 0, codeTokenizer<kRust>};
  return kLexer;
}
const Lexer& kotlinLexer() {
  static constexpr Lexer kLexer{"Kotlin", kKotlinAliases, kKotlinFiles, 0, codeTokenizer<kKotlin>};
  return kLexer;
}
const Lexer& swiftLexer() {
  static constexpr Lexer kLexer{"Swift", kSwiftAliases, kSwiftFiles, 0, codeTokenizer<kSwift>};
  return kLexer;
}

}  // namespace tolva::highlight::lexers
