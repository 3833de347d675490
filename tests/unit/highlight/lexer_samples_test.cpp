// Each language on a small realistic sample: the token kinds that matter
// (keywords, strings and escapes, comments, numbers, declarations).

#include <gtest/gtest.h>

#include <vector>

#include "token_dump.h"

namespace tolva::highlight {
namespace {

using K = TokenKind;

// One claim about a sample: at least one token has this kind and holds this text. It says nothing
// about where the token stands or how many there are, so a claim survives edits elsewhere in the
// sample as long as such a token remains.
struct Expected {
  // Compared for equality, with no notion of a broader kind covering a narrower one: a KeywordType
  // token does not meet a claim for Keyword. That is why "int" in the C sample is claimed as
  // KeywordType while "static" is claimed as Keyword.
  TokenKind kind;
  // Matched by case-sensitive containment, so it may be just a part of the token, as "--[[ long"
  // is the first line of a two-line Lua comment. It must not be left empty: an empty text is found
  // in every string, and the claim would then check the kind alone.
  std::string_view text;  // a token of this kind whose text contains this
};

// A language, a piece of code in it and the claims about its tokens. Samples are tokenized one by
// one and share nothing, so they can be added, changed or reordered freely, as long as each
// language named in the coverage test at the end keeps a sample.
struct Sample {
  // Serves two purposes: it picks the lexer for the sample, and it is the key the coverage test
  // compares. For the second it must be spelled exactly as in that test's list, so "cpp" cannot be
  // swapped for "c++" here alone, even if both lead to the same lexer.
  std::string_view language;
  // A view of a string literal, which lives as long as the program, so nothing has to own the
  // text. The view is built from a C string and ends at the first NUL, so a sample cannot hold a
  // NUL byte when written this way.
  std::string_view code;
  // A selection, not a full token list: tokens without a claim go unchecked. Order does not
  // matter, and one token may meet several claims. "add" appears twice in the C sample, as a
  // definition and as a call, and a NameFunction token for either is enough. The two claims for
  // "main" in the Go sample differ in kind, NameNamespace and NameFunction, so they need two
  // tokens.
  std::vector<Expected> expected;
};

// Both tests below read this one table, the first for its claims and the second for its language
// names. It is built on the first call and handed out by constant reference, so neither test can
// change what the other sees.
const std::vector<Sample>& samples() {
  // Adjacent literals join into one source. "\n" is a real line break in the sample, while "\\n"
  // is a backslash and an "n", which is what the LiteralStringEscape claims look for. Raw strings
  // check the opposite: in the C++ sample "(raw \\n)\"" must lie in one LiteralString token, so
  // the backslash must not start an escape there. Some samples mix languages: the html one expects
  // script and style bodies to get JavaScript and CSS kinds, the php one expects a tag outside
  // "<?php", and the markdown one expects its Go fence to stay LiteralStringBacktick.
  static const std::vector<Sample> all = {
      {"bash",
       "#!/bin/bash\n# greet\nNAME=\"world\"\nif [ -n \"$NAME\" ]; then\n  echo \"hi ${NAME}\\n\" 42\nfi\n"
       "cat <<EOF\nbody $x\nEOF\nfunction setup {\n  local out=$(pwd)\n}\n",
       {{K::CommentHashbang, "#!/bin/bash"}, {K::CommentSingle, "# greet"}, {K::NameVariable, "NAME"},
        {K::LiteralStringDouble, "\"world\""}, {K::Keyword, "if"}, {K::NameVariable, "$NAME"},
        {K::Keyword, "then"}, {K::NameBuiltin, "echo"}, {K::NameVariable, "${NAME}"},
        {K::LiteralStringEscape, "\\n"}, {K::LiteralNumberInteger, "42"}, {K::LiteralStringHeredoc, "body $x"},
        {K::LiteralStringDelimiter, "EOF"}, {K::NameFunction, "setup"}, {K::LiteralStringInterpol, "$("}}},
      {"console",
       "$ ls -la /tmp\ntotal 0\nuser@host:~$ echo 'hi' # say\nhi\n",
       {{K::GenericPrompt, "$ "}, {K::GenericOutput, "total 0"}, {K::GenericPrompt, "user@host:~$ "},
        {K::NameBuiltin, "echo"}, {K::LiteralStringSingle, "'hi'"}, {K::CommentSingle, "# say"},
        {K::GenericOutput, "hi"}}},
      {"c",
       "#include <stdio.h>\n/* entry */\nstatic int add(int a, int b) { return a + b; }\n"
       "int main(void) {\n  printf(\"%d\\n\", add(0x1F, 017));\n  char c = 'x';\n  return 0;\n}\n",
       {{K::CommentPreproc, "#include"}, {K::CommentPreprocFile, "<stdio.h>"}, {K::CommentMultiline, "/* entry */"},
        {K::Keyword, "static"}, {K::KeywordType, "int"}, {K::NameFunction, "add"}, {K::NameFunction, "main"},
        {K::Keyword, "return"}, {K::NameBuiltin, "printf"}, {K::LiteralString, "\"%d"},
        {K::LiteralStringEscape, "\\n"}, {K::LiteralNumberHex, "0x1F"}, {K::LiteralNumberOct, "017"},
        {K::LiteralStringChar, "'x'"}, {K::Operator, "+"}, {K::Punctuation, "{"}}},
      {"cpp",
       "// math\nnamespace geo {\nclass Point {\n public:\n  double norm() const;\n};\n}\n"
       "auto s = R\"(raw \\n)\";\nstd::vector<int> v{1'000, 2};\nbool ok = true && nullptr == 0;\n",
       {{K::CommentSingle, "// math"}, {K::KeywordNamespace, "namespace"}, {K::NameNamespace, "geo"},
        {K::Keyword, "class"}, {K::NameClass, "Point"}, {K::KeywordType, "double"}, {K::NameFunction, "norm"},
        {K::LiteralString, "(raw \\n)\""}, {K::LiteralNumberInteger, "1'000"}, {K::KeywordConstant, "true"},
        {K::KeywordConstant, "nullptr"}}},
      {"csharp",
       "using System;\n/// docs\npublic class Greeter {\n  public string Greet(string name) {\n"
       "    var path = @\"C:\\dir\"\"x\"\"\";\n    return $\"Hi {name}\\t\" + 3.5m;\n  }\n}\n",
       {{K::KeywordNamespace, "using"}, {K::NameNamespace, "System"}, {K::CommentSingle, "/// docs"},
        {K::NameClass, "Greeter"}, {K::KeywordType, "string"}, {K::NameFunction, "Greet"},
        {K::LiteralStringAffix, "@"}, {K::LiteralStringEscape, "\"\""}, {K::LiteralStringAffix, "$"},
        {K::LiteralStringInterpol, "{"}, {K::LiteralStringEscape, "\\t"}, {K::LiteralNumberFloat, "3.5m"},
        {K::Keyword, "return"}}},
      {"css",
       "/* theme */\n@media (max-width: 600px) {\n  .card > h1#title:hover, a[href] {\n"
       "    color: #ff0000 !important;\n    margin: 0 1.5em;\n    font-family: \"Noto Sans\", sans-serif;\n"
       "    background: url(img.png);\n  }\n}\n",
       {{K::CommentMultiline, "/* theme */"}, {K::Keyword, "@media"}, {K::NameProperty, "max-width"},
        {K::LiteralNumberInteger, "600"}, {K::KeywordType, "px"}, {K::NameClass, ".card"}, {K::NameTag, "h1"},
        {K::NameNamespace, "#title"}, {K::NameDecorator, ":hover"}, {K::NameAttribute, "href"},
        {K::NameProperty, "color"}, {K::LiteralNumberHex, "#ff0000"}, {K::CommentPreproc, "!important"},
        {K::LiteralNumberFloat, "1.5"}, {K::LiteralStringDouble, "\"Noto Sans\""},
        {K::KeywordConstant, "sans-serif"}, {K::NameBuiltin, "url"}}},
      {"scss",
       "// vars\n$base: 16px;\n@mixin card($pad) {\n  padding: $pad;\n  &:hover { color: darken($c, 10%); }\n"
       "  .title { font-size: #{$base * 2}; }\n}\n",
       {{K::CommentSingle, "// vars"}, {K::NameVariable, "$base"}, {K::LiteralNumberInteger, "16"},
        {K::Keyword, "@mixin"}, {K::NameFunction, "card"}, {K::NameProperty, "padding"},
        {K::NameVariable, "$pad"}, {K::NameDecorator, ":hover"}, {K::NameBuiltin, "darken"},
        {K::NameClass, ".title"}, {K::LiteralStringInterpol, "#{$base * 2}"}}},
      {"diff",
       "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1,2 +1,2 @@\n keep\n-old\n+new\n",
       {{K::GenericHeading, "diff --git"}, {K::GenericHeading, "--- a/x"}, {K::GenericHeading, "+++ b/x"},
        {K::GenericSubheading, "@@ -1,2 +1,2 @@"}, {K::GenericDeleted, "-old"}, {K::GenericInserted, "+new"},
        {K::Text, " keep"}}},
      {"dockerfile",
       "# build stage\nFROM golang:1.22 AS build\nENV CGO_ENABLED=0\nRUN go build -o /app . && \\\n"
       "    echo \"done\"\nCMD [\"/app\"]\n",
       {{K::CommentSingle, "# build stage"}, {K::Keyword, "FROM"}, {K::Keyword, "ENV"},
        {K::NameVariable, "CGO_ENABLED"}, {K::Keyword, "RUN"}, {K::NameBuiltin, "echo"},
        {K::LiteralStringDouble, "\"done\""}, {K::Keyword, "CMD"}, {K::LiteralStringDouble, "\"/app\""}}},
      {"go",
       "package main\n\nimport \"fmt\"\n\n// Point is a place.\ntype Point struct{ X, Y float64 }\n\n"
       "func (p *Point) Norm() float64 {\n\treturn p.X*p.X + 1e-3\n}\n\nfunc main() {\n"
       "\tfmt.Println(\"hi\\n\", `raw`, 'r', 0xFF, nil)\n}\n",
       {{K::KeywordNamespace, "package"}, {K::NameNamespace, "main"}, {K::LiteralString, "\"fmt\""},
        {K::CommentSingle, "// Point is a place."}, {K::KeywordDeclaration, "type"}, {K::NameClass, "Point"},
        {K::KeywordType, "float64"}, {K::NameFunction, "Norm"}, {K::NameFunction, "main"},
        {K::LiteralNumberFloat, "1e-3"}, {K::LiteralStringEscape, "\\n"}, {K::LiteralString, "`raw`"},
        {K::LiteralStringChar, "'r'"}, {K::LiteralNumberHex, "0xFF"}, {K::KeywordConstant, "nil"}}},
      {"html",
       "<!DOCTYPE html>\n<!-- note -->\n<p class=\"intro\" hidden>Fish &amp; chips</p>\n"
       "<script>const n = 1; // js\n</script>\n<style>p { color: red; }</style>\n",
       {{K::CommentPreproc, "<!DOCTYPE html>"}, {K::CommentMultiline, "<!-- note -->"}, {K::NameTag, "p"},
        {K::NameAttribute, "class"}, {K::LiteralString, "\"intro\""}, {K::NameAttribute, "hidden"},
        {K::NameEntity, "&amp;"}, {K::NameTag, "script"}, {K::KeywordDeclaration, "const"},
        {K::LiteralNumberInteger, "1"}, {K::CommentSingle, "// js"}, {K::NameProperty, "color"},
        {K::Punctuation, "</"}}},
      {"ini",
       "; settings\n[server]\nport = 8080\nname: main\n# end\n",
       {{K::CommentSingle, "; settings"}, {K::Keyword, "[server]"}, {K::NameAttribute, "port"},
        {K::Operator, "="}, {K::LiteralString, "8080"}, {K::NameAttribute, "name"}, {K::CommentSingle, "# end"}}},
      {"java",
       "package demo;\nimport java.util.List;\n\n@Deprecated\npublic final class App {\n"
       "  /** Entry. */\n  public static void main(String[] args) {\n    char c = '\\n';\n"
       "    long n = 10_000L;\n    System.out.println(\"n=\" + n);\n  }\n}\n",
       {{K::KeywordNamespace, "package"}, {K::NameNamespace, "demo"}, {K::NameNamespace, "java.util.List"},
        {K::NameDecorator, "@Deprecated"}, {K::KeywordDeclaration, "class"}, {K::NameClass, "App"},
        {K::CommentMultiline, "/** Entry. */"}, {K::KeywordType, "void"}, {K::NameFunction, "main"},
        {K::LiteralStringChar, "'"}, {K::LiteralStringEscape, "\\n"}, {K::LiteralNumberInteger, "10_000L"},
        {K::LiteralString, "\"n=\""}}},
      {"javascript",
       "// util\nimport fs from 'fs';\nexport async function load(path) {\n"
       "  const re = /^\\d+$/g;\n  const msg = `file ${path}\\n`;\n  return re.test(msg) ? 0b101 : null;\n}\n"
       "class Box extends Base {}\n",
       {{K::CommentSingle, "// util"}, {K::Keyword, "import"}, {K::LiteralStringSingle, "'fs'"},
        {K::KeywordDeclaration, "function"}, {K::NameFunction, "load"}, {K::LiteralStringRegex, "/^\\d+$/g"},
        {K::LiteralStringBacktick, "`file "}, {K::LiteralStringInterpol, "${"}, {K::NameOther, "path"},
        {K::LiteralStringEscape, "\\n"}, {K::LiteralNumberBin, "0b101"}, {K::KeywordConstant, "null"},
        {K::NameClass, "Box"}}},
      {"json",
       "{\n  \"name\": \"tolva\\u0021\",\n  \"size\": -1.5e3,\n  \"ok\": true,\n  \"none\": null\n}\n",
       {{K::NameTag, "\"name\""}, {K::LiteralStringDouble, "\"tolva"}, {K::LiteralStringEscape, "\\u"},
        {K::LiteralNumberFloat, "-1.5e3"}, {K::KeywordConstant, "true"}, {K::KeywordConstant, "null"},
        {K::Punctuation, "{"}}},
      {"kotlin",
       "package app\n\n// entry\nfun greet(name: String): String {\n  val n = 42\n"
       "  return \"Hi $name, ${n + 1}\\n\"\n}\ndata class User(val id: Int)\n",
       {{K::NameNamespace, "app"}, {K::CommentSingle, "// entry"}, {K::KeywordDeclaration, "fun"},
        {K::NameFunction, "greet"}, {K::KeywordType, "String"}, {K::LiteralNumberInteger, "42"},
        {K::LiteralStringInterpol, "$name"}, {K::LiteralStringInterpol, "${"}, {K::LiteralStringEscape, "\\n"},
        {K::NameClass, "User"}}},
      {"lua",
       "-- module\n--[[ long\ncomment ]]\nlocal function add(a, b)\n  return a + b\nend\n"
       "print(\"sum\\t\", add(1, 2.5), [[raw]], nil)\n",
       {{K::CommentSingle, "-- module"}, {K::CommentMultiline, "--[[ long"}, {K::KeywordDeclaration, "local"},
        {K::NameFunction, "add"}, {K::Keyword, "return"}, {K::NameBuiltin, "print"},
        {K::LiteralStringEscape, "\\t"}, {K::LiteralNumberFloat, "2.5"}, {K::LiteralString, "[[raw]]"},
        {K::KeywordConstant, "nil"}}},
      {"makefile",
       "# build\nCC := gcc\nall: main.o $(OBJS)\n\t$(CC) -o app main.o # link\nifeq ($(OS),Windows)\nendif\n",
       {{K::CommentSingle, "# build"}, {K::NameVariable, "CC"}, {K::Operator, ":="}, {K::NameFunction, "all"},
        {K::NameVariable, "$(OBJS)"}, {K::NameVariable, "$(CC)"}, {K::CommentSingle, "# link"},
        {K::Keyword, "ifeq"}, {K::Keyword, "endif"}}},
      {"markdown",
       "# Title\n\n## Part\n\nSome **bold** and *em* with `code` and [a link](http://x).\n\n- item\n1. first\n"
       "> quote\n\n```go\nfunc x() {}\n```\n",
       {{K::GenericHeading, "# Title"}, {K::GenericSubheading, "## Part"}, {K::GenericStrong, "**bold**"},
        {K::GenericEmph, "*em*"}, {K::LiteralStringBacktick, "`code`"}, {K::NameTag, "[a link]"},
        {K::NameAttribute, "(http://x)"}, {K::Keyword, "-"}, {K::Keyword, "1."}, {K::Keyword, ">"},
        {K::LiteralStringBacktick, "func x() {}"}}},
      {"perl",
       "#!/usr/bin/perl\nuse strict;\n# count\nmy @items = qw(a b c);\nsub total {\n  my ($x) = @_;\n"
       "  return $x =~ s/\\d+/N/gr;\n}\nprint \"n=$items[0]\\n\" if scalar(@items) > 2;\n",
       {{K::CommentHashbang, "#!/usr/bin/perl"}, {K::NameNamespace, "strict"}, {K::CommentSingle, "# count"},
        {K::Keyword, "my"}, {K::NameVariable, "@items"}, {K::LiteralStringOther, "qw(a b c)"},
        {K::NameFunction, "total"}, {K::NameVariable, "$x"}, {K::LiteralStringRegex, "s/\\d+/N/gr"},
        {K::NameBuiltin, "print"}, {K::NameVariable, "$items"}, {K::LiteralStringEscape, "\\n"},
        {K::LiteralNumberInteger, "2"}}},
      {"php",
       "<p><?php\n// say hi\nnamespace App\\Http;\nfunction greet(string $name): string {\n"
       "  return \"Hello $name\\n\" . 'x' . 0x1A;\n}\n?></p>\n",
       {{K::NameTag, "p"}, {K::CommentPreproc, "<?php"}, {K::CommentSingle, "// say hi"},
        {K::NameNamespace, "App\\Http"}, {K::KeywordDeclaration, "function"}, {K::NameFunction, "greet"},
        {K::KeywordType, "string"}, {K::NameVariable, "$name"}, {K::LiteralStringEscape, "\\n"},
        {K::LiteralStringSingle, "'x'"}, {K::LiteralNumberHex, "0x1A"}, {K::CommentPreproc, "?>"}}},
      {"powershell",
       "# list files\nfunction Get-Big {\n  param([int]$Size = 100)\n"
       "  Get-ChildItem -Path $env:TEMP | Where-Object { $_.Length -gt $Size }\n"
       "  Write-Host \"Done `n $Size\"\n}\n",
       {{K::CommentSingle, "# list files"}, {K::KeywordDeclaration, "function"}, {K::NameFunction, "Get-Big"},
        {K::Keyword, "param"}, {K::NameVariable, "$Size"}, {K::LiteralNumberInteger, "100"},
        {K::NameBuiltin, "Get-ChildItem"}, {K::NameAttribute, "-Path"}, {K::NameVariable, "$env:TEMP"},
        {K::OperatorWord, "-gt"}, {K::LiteralStringEscape, "`n"}}},
      {"python",
       "#!/usr/bin/env python3\nimport os.path\n\n@dataclass\nclass Point(Base):\n"
       "    \"\"\"A point.\"\"\"\n    def __init__(self, x=0x10):\n        self.x = x  # store\n"
       "        print(f\"x={x!r}\\n\", r'\\d', 1_000.5j, None)\n",
       {{K::CommentHashbang, "#!/usr/bin/env python3"}, {K::KeywordNamespace, "import"},
        {K::NameNamespace, "os.path"}, {K::NameDecorator, "@dataclass"}, {K::KeywordDeclaration, "class"},
        {K::NameClass, "Point"}, {K::LiteralStringDoc, "\"\"\"A point.\"\"\""}, {K::NameFunctionMagic, "__init__"},
        {K::NameBuiltinPseudo, "self"}, {K::LiteralNumberHex, "0x10"}, {K::CommentSingle, "# store"},
        {K::NameBuiltin, "print"}, {K::LiteralStringAffix, "f"}, {K::LiteralStringInterpol, "{"},
        {K::LiteralStringEscape, "\\n"}, {K::LiteralStringSingle, "'\\d'"}, {K::LiteralNumberFloat, "1_000.5j"},
        {K::KeywordConstant, "None"}}},
      {"r",
       "# stats\nsquare <- function(x) {\n  x^2\n}\nv <- c(1, 2.5, NA)\nif (TRUE) print(\"ok\\n\") else NULL\n"
       "v %in% 1:3\n",
       {{K::CommentSingle, "# stats"}, {K::NameFunction, "square"}, {K::Keyword, "function"},
        {K::NameBuiltin, "c"}, {K::LiteralNumberFloat, "2.5"}, {K::KeywordConstant, "NA"}, {K::Keyword, "if"},
        {K::KeywordConstant, "TRUE"}, {K::LiteralStringEscape, "\\n"}, {K::Operator, "%in%"}}},
      {"ruby",
       "# greeter\nmodule Greet\n  class Person < Base\n    attr_reader :name\n    def initialize(name)\n"
       "      @name = name\n    end\n    def to_s = \"Hi #{@name}\\n\"\n  end\nend\n"
       "opts = { verbose: true, size: 0o17 }\nwords = %w[a b]\n",
       {{K::CommentSingle, "# greeter"}, {K::NameNamespace, "Greet"}, {K::NameClass, "Person"},
        {K::LiteralStringSymbol, ":name"}, {K::NameFunction, "initialize"}, {K::NameVariableInstance, "@name"},
        {K::Keyword, "end"}, {K::LiteralStringInterpol, "#{"}, {K::LiteralStringEscape, "\\n"},
        {K::LiteralStringSymbol, "verbose:"}, {K::KeywordConstant, "true"}, {K::LiteralNumberOct, "0o17"},
        {K::LiteralStringOther, "%w[a b]"}}},
      {"rust",
       "//! Crate docs.\nuse std::fmt;\n\n#[derive(Debug)]\npub struct Point { x: f64 }\n\n"
       "impl Point {\n    /// Length.\n    fn len<'a>(&'a self) -> f64 {\n        let c = '\\n';\n"
       "        println!(\"{}\", r#\"raw\"#);\n        1_000u32 as f64 + 0.5\n    }\n}\n",
       {{K::LiteralStringDoc, "//! Crate docs."}, {K::KeywordNamespace, "use"}, {K::NameNamespace, "std::fmt"},
        {K::CommentPreproc, "#[derive(Debug)]"}, {K::KeywordDeclaration, "struct"}, {K::NameClass, "Point"},
        {K::KeywordType, "f64"}, {K::LiteralStringDoc, "/// Length."}, {K::NameFunction, "len"},
        {K::NameLabel, "'a"}, {K::KeywordPseudo, "self"}, {K::LiteralStringChar, "'\\n'"},
        {K::NameFunctionMagic, "println!"}, {K::LiteralStringAffix, "r"}, {K::LiteralString, "#\"raw\"#"}, {K::LiteralNumberInteger, "1_000u32"},
        {K::LiteralNumberFloat, "0.5"}}},
      {"sql",
       "-- top users\nSELECT u.name, COUNT(*) AS n\nFROM users u\nWHERE u.note = 'it''s' AND u.id > 10\n"
       "GROUP BY u.name; /* done */\n",
       {{K::CommentSingle, "-- top users"}, {K::Keyword, "SELECT"}, {K::NameBuiltin, "COUNT"},
        {K::Keyword, "FROM"}, {K::LiteralStringSingle, "'it"}, {K::LiteralStringEscape, "''"},
        {K::LiteralNumberInteger, "10"}, {K::CommentMultiline, "/* done */"}}},
      {"swift",
       "import Foundation\n\n// model\nstruct User {\n  let name: String\n  func greet() -> String {\n"
       "    return \"Hi \\(name)\\n\"\n  }\n}\n@MainActor class View {}\nlet n = 0b1010\n",
       {{K::NameNamespace, "Foundation"}, {K::CommentSingle, "// model"}, {K::NameClass, "User"},
        {K::KeywordType, "String"}, {K::NameFunction, "greet"}, {K::LiteralStringInterpol, "\\("},
        {K::LiteralStringEscape, "\\n"}, {K::NameDecorator, "@MainActor"}, {K::NameClass, "View"},
        {K::LiteralNumberBin, "0b1010"}}},
      {"toml",
       "# config\ntitle = \"TOML \\u00e9\"\n[owner]\ndob = 1979-05-27T07:32:00Z\n[[products]]\n"
       "sku = 738_594_937\nratio = 0.5\nenabled = true\npoint = { x = 1, y = 'lit' }\n",
       {{K::CommentSingle, "# config"}, {K::NameAttribute, "title"}, {K::LiteralStringDouble, "\"TOML "},
        {K::LiteralStringEscape, "\\u"}, {K::Keyword, "[owner]"}, {K::LiteralDate, "1979-05-27T07:32:00Z"},
        {K::Keyword, "[[products]]"}, {K::LiteralNumberInteger, "738_594_937"}, {K::LiteralNumberFloat, "0.5"},
        {K::KeywordConstant, "true"}, {K::NameAttribute, "y"}, {K::LiteralStringSingle, "'lit'"}}},
      {"typescript",
       "// types\ninterface Shape { area(): number }\nexport class Circle implements Shape {\n"
       "  constructor(private r: number) {}\n  area(): number { return Math.PI * this.r ** 2; }\n}\n"
       "type Id = string | undefined;\nconst big = 10n;\n",
       {{K::CommentSingle, "// types"}, {K::KeywordDeclaration, "interface"}, {K::NameClass, "Shape"},
        {K::KeywordType, "number"}, {K::NameClass, "Circle"}, {K::Keyword, "implements"},
        {K::NameBuiltin, "Math"}, {K::KeywordPseudo, "this"}, {K::NameClass, "Id"},
        {K::KeywordConstant, "undefined"}, {K::LiteralNumberInteger, "10n"}}},
      {"xml",
       "<?xml version=\"1.0\"?>\n<!-- cfg -->\n<svg:rect width='10' xmlns:svg=\"x\"/>\n<![CDATA[ <raw> ]]>\n"
       "<a>&lt;b&#62;</a>\n",
       {{K::CommentPreproc, "<?xml version=\"1.0\"?>"}, {K::CommentMultiline, "<!-- cfg -->"},
        {K::NameTag, "svg:rect"}, {K::NameAttribute, "width"}, {K::LiteralString, "'10'"},
        {K::NameAttribute, "xmlns:svg"}, {K::CommentPreproc, "<![CDATA[ <raw> ]]>"}, {K::NameEntity, "&lt;"},
        {K::NameEntity, "&#62;"}}},
      {"yaml",
       "---\n# service\nname: web\nports:\n  - 8080\n  - \"9090\"\nenabled: true\nanchor: &base {a: 1}\n"
       "ref: *base\nscript: |\n  echo hi\n  exit 0\nnext: ~\n",
       {{K::NameNamespace, "---"}, {K::CommentSingle, "# service"}, {K::NameTag, "name"},
        {K::LiteralString, "web"}, {K::Punctuation, "-"}, {K::LiteralNumberInteger, "8080"},
        {K::LiteralStringDouble, "\"9090\""}, {K::KeywordConstant, "true"}, {K::NameLabel, "&base"},
        {K::NameVariable, "*base"}, {K::LiteralString, "echo hi"}, {K::LiteralString, "exit 0"},
        {K::NameTag, "next"}, {K::KeywordConstant, "~"}}},
      {"text", "plain words\n", {{K::Text, "plain words\n"}}},
  };
  // The reference stays valid until the program ends, as do the views inside the table, so callers
  // may keep either without copying.
  return all;
}

// Tokenizes each sample once, then searches the whole token list anew for each claim. The cost is
// claims times tokens, which is small for samples of a few lines. Tiling and merging of tokens are
// not checked here, only that the claimed tokens exist.
TEST(LexerSamples, TokenKindsWhereTheyMatter) {
  // By reference, since a copy would duplicate the vector of claims on each step.
  for (const Sample& sample : samples()) {
    // Kept in a local because the list is used twice: each claim searches it, and a failing claim
    // prints it in full.
    const std::vector<Token> tokens = testing::tokensOf(sample.language, sample.code);
    // An empty list ends the whole test, so the samples after this one are not run. Without this
    // check an empty list would fail every claim of the sample one at a time, each with an empty
    // dump, and hide the single cause.
    ASSERT_FALSE(tokens.empty()) << sample.language;
    // Claims are independent: a missing one is reported and the loop goes on, so one run lists
    // everything a lexer change has broken in this sample and in those after it.
    for (const Expected& expected : sample.expected) {
      // Declared inside the loop so that it starts as false for each claim; a hit for one claim
      // must not count for the next.
      bool found = false;
      // Runs to the end of the list even after a hit. The flag is only ever set to true, so later
      // tokens cannot undo a match.
      for (const Token& token : tokens) {
        // Both conditions must hold for the same token, and the text must lie within that one
        // token. In the TOML sample the string is cut at its escape, so the claim stops at "\"TOML
        // " and the escape has a claim of its own; a claim for the whole string with the escape
        // inside would find no token. Containment also means that a longer text pins a token down
        // more tightly: a NameTag claim for "p" in the html sample is met by the tag name "script"
        // as well.
        if (token.kind == expected.kind && token.text.find(expected.text) != std::string_view::npos) found = true;
      }
      // Names the language, the wanted kind and the wanted text, then prints all tokens, so the
      // kind the lexer gave instead can be read from the output. The streamed part runs only when
      // the check fails, so passing claims do not pay for the dump.
      EXPECT_TRUE(found) << sample.language << ": no " << tokenKindName(expected.kind) << " containing ["
                         << expected.text << "]\n"
                         << testing::dump(tokens);
    }
  }
}

// Guards against a sample being removed or renamed unnoticed: the test above loops over whatever
// the table holds and would still pass with a language gone. The check goes one way, from this
// list to the table, so a sample whose language is not listed here raises no failure.
TEST(LexerSamples, EveryListedLanguageHasASample) {
  // Written out by hand and not taken from the lexer registry, so registering a lexer does not
  // make this test ask for a sample. To have a new language guarded, add its name here as well as
  // a sample above. The literals form a list of C strings, and each is turned into a view as the
  // loop reaches it.
  for (std::string_view language :
       {"bash", "console", "c", "cpp", "csharp", "css", "scss", "diff", "dockerfile", "go", "html", "ini", "java",
        "javascript", "json", "kotlin", "lua", "makefile", "markdown", "perl", "php", "powershell", "python", "r",
        "ruby", "rust", "sql", "swift", "toml", "typescript", "xml", "yaml", "text"}) {
    // Starts as false for each language, so a name with no sample cannot inherit the result of the
    // one before it.
    bool found = false;
    // Equality binds tighter than "or", so this reads as found, or this sample's language is the
    // wanted one; an earlier hit is kept through the rest of the table. The names are compared
    // byte for byte, with no alias or case folding: a sample named "js" would not count for
    // "javascript". Exact comparison also keeps "c" apart from "cpp", "csharp", "css" and
    // "console", which a prefix test would mix up.
    for (const Sample& sample : samples()) found = found || sample.language == language;
    // Reports the name and goes on, so one run shows every language that lacks a sample.
    EXPECT_TRUE(found) << language;
  }
}

}  // namespace
}  // namespace tolva::highlight
