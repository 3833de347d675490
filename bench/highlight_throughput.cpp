// Highlighting throughput: tokenising a 1 MB mix of code in the built-in
// languages, and rendering one 1 MB fenced code block to HTML. Times are
// process CPU time, best of the iterations.
//
// Usage: highlight_throughput [iterations]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "highlight/fenced_code.h"
#include "highlight/lexer_registry.h"

namespace {

using tolva::highlight::findLexer;
using tolva::highlight::Lexer;

// Both pointers refer to string literals, so they stay valid for the whole run. The language has
// two uses: findLexer looks it up when the mix is built, and renderFencedCode later receives it as
// the block's language. A new entry therefore needs a name the lexer registry knows, or buildMix
// ends the program.
struct Snippet {
  const char* language;
  const char* code;
};

// Everyday code per language; repeated to the target size.
const Snippet kSnippets[] = {
    {"python",
     "import os\n\n@dataclass\nclass Point(Base):\n    \"\"\"A point.\"\"\"\n    def __init__(self, x=0, "
     "y=0):\n"
     "        self.x = x  # horizontal\n        self.y = y\n\n    def norm(self) -> float:\n"
     "        return (self.x ** 2 + self.y ** 2) ** 0.5\n\nfor i in range(10):\n"
     "    print(f\"{i}: {Point(i, 2 * i).norm():.2f}\\n\", 'x', r'\\d+')\n"},
    {"javascript",
     "// fetch and render\nexport async function load(url, { retries = 3 } = {}) {\n"
     "  for (let i = 0; i < retries; i++) {\n    const res = await fetch(url);\n"
     "    if (res.ok) return res.json();\n  }\n  throw new Error(`failed: ${url}`);\n}\n"
     "const re = /^\\d{3}-\\d{4}$/g;\nclass View extends Base { render() { return this.el; } }\n"},
    {"typescript",
     "interface User { id: number; name: string }\nexport class Repo<T extends User> {\n"
     "  private items = new Map<number, T>();\n  add(item: T): void { this.items.set(item.id, item); }\n"
     "  find(id: number): T | undefined { return this.items.get(id); }\n}\ntype Id = string | number;\n"},
    {"go",
     "package main\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n)\n\n// Point is a place.\ntype Point struct{ X, Y "
     "float64 }\n\n"
     "func (p *Point) String() string {\n\treturn fmt.Sprintf(\"(%g, %g)\\n\", p.X, p.Y)\n}\n\nfunc main() "
     "{\n"
     "\tfor i := 0; i < 10; i++ {\n\t\tfmt.Println(strings.Repeat(\"x\", i), 0xFF, 'r')\n\t}\n}\n"},
    {"rust",
     "use std::collections::HashMap;\n\n/// Counts words.\npub fn count(text: &str) -> HashMap<&str, usize> "
     "{\n"
     "    let mut map = HashMap::new();\n    for word in text.split_whitespace() {\n"
     "        *map.entry(word).or_insert(0) += 1;\n    }\n    map\n}\n\n#[derive(Debug, Clone)]\n"
     "struct Point<'a> { name: &'a str, x: f64 }\nfn main() { println!(\"{:?}\", count(\"a b a\")); }\n"},
    {"cpp",
     "#include <vector>\n#include \"util.h\"\n\nnamespace geo {\n// A 2D point.\nstruct Point {\n  double x "
     "= 0, y = 0;\n"
     "  double norm() const { return std::sqrt(x * x + y * y); }\n};\n\ntemplate <typename T>\n"
     "T sum(const std::vector<T>& v) {\n  T total{};\n  for (const auto& e : v) total += e;\n  return "
     "total;\n}\n"
     "}  // namespace geo\n"},
    {"c",
     "#include <stdio.h>\n\n/* Entry point. */\nint main(int argc, char **argv) {\n"
     "  for (int i = 1; i < argc; ++i) {\n    printf(\"%d: %s\\n\", i, argv[i]);\n  }\n  return 0;\n}\n"},
    {"java",
     "package demo;\n\nimport java.util.List;\n\n@Service\npublic final class Greeter {\n"
     "  private final String name;\n  public Greeter(String name) { this.name = name; }\n"
     "  public String greet(List<String> others) {\n    return \"Hi \" + name + \", \" + others.size() + "
     "1L;\n  }\n}\n"},
    {"csharp",
     "using System;\n\nnamespace Demo {\n  public class Greeter {\n    public string Greet(string name) {\n"
     "      var path = @\"C:\\dir\";\n      return $\"Hi {name} from {path}\";\n    }\n  }\n}\n"},
    {"kotlin",
     "package app\n\ndata class User(val id: Int, val name: String)\n\nfun greet(user: User): String {\n"
     "    val n = user.id * 2\n    return \"Hi ${user.name}, $n\\n\"\n}\n"},
    {"swift",
     "import Foundation\n\nstruct User {\n  let name: String\n  func greet() -> String {\n"
     "    return \"Hi \\(name)\\n\"\n  }\n}\nlet n = 0b1010\n"},
    {"ruby",
     "# greeter\nmodule Greet\n  class Person < Base\n    attr_reader :name\n    def initialize(name)\n"
     "      @name = name\n    end\n    def to_s = \"Hi #{@name}\\n\"\n  end\nend\nopts = { verbose: true "
     "}\n"},
    {"php",
     "<?php\nnamespace App;\n\nfunction greet(string $name): string {\n  return \"Hello $name\\n\" . "
     "'x';\n}\n"},
    {"bash",
     "#!/bin/bash\nset -euo pipefail\n# build all\nfor f in src/*.c; do\n  echo \"compiling ${f}\"\n"
     "  gcc -c \"$f\" -o \"${f%.c}.o\" || exit 1\ndone\nVERSION=$(git describe --tags)\n"},
    {"console", "$ ls -la\ntotal 8\ndrwxr-xr-x 2 user user 4096 .\n$ echo \"done\"\ndone\n"},
    {"sql",
     "-- top users\nSELECT u.name, COUNT(*) AS n\nFROM users u\nJOIN orders o ON o.user_id = u.id\n"
     "WHERE u.created_at > '2024-01-01'\nGROUP BY u.name\nORDER BY n DESC\nLIMIT 10;\n"},
    {"perl", "use strict;\nmy @items = qw(a b c);\nsub total { my ($x) = @_; return $x =~ s/\\d+/N/gr; }\n"},
    {"lua", "-- module\nlocal function add(a, b)\n  return a + b\nend\nprint(\"sum\", add(1, 2.5))\n"},
    {"r", "square <- function(x) {\n  x^2\n}\nv <- c(1, 2.5, NA)\nprint(mean(v, na.rm = TRUE))\n"},
    {"powershell",
     "function Get-Big {\n  param([int]$Size = 100)\n  Get-ChildItem | Where-Object { $_.Length -gt $Size "
     "}\n}\n"},
    {"html",
     "<!DOCTYPE html>\n<html lang=\"ko\">\n<head><title>Demo</title>\n<style>p { color: red; "
     "}</style></head>\n"
     "<body>\n  <p class=\"intro\">Fish &amp; chips</p>\n  <script>const n = "
     "1;</script>\n</body>\n</html>\n"},
    {"xml", "<?xml version=\"1.0\"?>\n<config>\n  <item key=\"a\" value='1'/>\n  <!-- note -->\n</config>\n"},
    {"css",
     ".card > h1:hover, a[href] {\n  color: #ff0000;\n  margin: 0 1.5em;\n  font-family: \"Noto Sans\", "
     "sans-serif;\n}\n"},
    {"scss", "$base: 16px;\n@mixin card($pad) {\n  padding: $pad;\n  .title { font-size: $base * 2; }\n}\n"},
    {"json",
     "{\n  \"name\": \"tolva\",\n  \"version\": \"0.4.0\",\n  \"tags\": [\"a\", \"b\"],\n  \"size\": "
     "1.5e3,\n  \"ok\": true\n}\n"},
    {"yaml", "name: web\nports:\n  - 8080\n  - \"9090\"\nenv:\n  DEBUG: true\nscript: |\n  echo hi\n"},
    {"toml",
     "[package]\nname = \"tolva\"\nversion = \"0.4.0\"\n[dependencies]\nserde = { version = \"1\", features "
     "= [\"derive\"] }\n"},
    {"ini", "; settings\n[server]\nport = 8080\nhost = localhost\n"},
    {"diff", "--- a/x\n+++ b/x\n@@ -1,3 +1,3 @@\n keep\n-old line\n+new line\n"},
    {"dockerfile",
     "FROM golang:1.22 AS build\nWORKDIR /src\nCOPY . .\nRUN go build -o /app . && echo \"done\"\nCMD "
     "[\"/app\"]\n"},
    {"makefile", "CC := gcc\nall: main.o util.o\n\t$(CC) -o app $^ # link\n%.o: %.c\n\t$(CC) -c $< -o $@\n"},
    {"markdown", "# Title\n\nSome **bold** and *em* with `code` and [a link](http://x).\n\n- item\n"},
    {"text", "Plain text is not tokenised further.\n"},
};

// Process CPU time in seconds: on a shared machine wall time mostly measures
// the neighbours, so the figures are taken from CPU time.
double cpuSeconds() {
  // The cast comes before the division so that fractions of a second survive where CLOCKS_PER_SEC
  // is an integer: with 1,000,000 ticks per second, 1,500,000 ticks give 1.5, not 1.
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Callers divide by this result. The clock moves in ticks, so a short run can start and end on the
// same reading; the floor of one nanosecond then gives an absurdly high but finite speed instead
// of a division by zero.
double secondsSince(double start) {
  return std::max(cpuSeconds() - start, 1e-9);
}

// Each language's share of the mix: its snippet repeated to `bytesEach`.
struct Piece {
  // Never null in a piece that buildMix returns, so the timing loops dereference it without a
  // check.
  const Lexer* lexer;
  std::string language;
  std::string code;
};

// Gives each snippet an equal share by whole-number division and appends complete copies until the
// share is reached, so a piece can overshoot by less than one snippet. For 1 << 20 bytes and 33
// snippets the share is 31,775 bytes; the 37-byte "text" snippet is repeated 859 times and ends at
// 31,783.
std::vector<Piece> buildMix(std::size_t totalBytes) {
  std::vector<Piece> pieces;
  // Taken from the array itself, so adding a language shrinks every share and leaves the total
  // about the same. The measured mix changes with it, so totals from before and after such an
  // addition do not compare directly.
  const std::size_t count = sizeof kSnippets / sizeof kSnippets[0];
  for (const Snippet& snippet : kSnippets) {
    Piece piece{findLexer(snippet.language), snippet.language, {}};
    // A missing lexer ends the run instead of being skipped: a skipped language would quietly
    // change the mix that the totals describe.
    if (piece.lexer == nullptr) {
      std::fprintf(stderr, "no lexer for %s\n", snippet.language);
      std::exit(1);
    }
    while (piece.code.size() < totalBytes / count) piece.code += snippet.code;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and max raises that and negative values to 1.
  // Without at least one pass, the best times would keep their 1e9 starting value and the speeds
  // would print as almost zero.
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<Piece> mix = buildMix(1 << 20);
  // The real size of the mix, summed because the pieces overshoot their shares; the speeds below
  // are computed from this and not from the requested 1 << 20.
  std::size_t mixBytes = 0;
  for (const Piece& piece : mix) mixBytes += piece.code.size();

  // Tokenising the whole mix; best of the iterations.
  double best = 1e9;
  std::size_t tokens = 0;
  for (int i = 0; i < iterations; ++i) {
    const double start = cpuSeconds();
    // Reset on every pass, so the printed count belongs to one pass over the mix and does not grow
    // with the number of iterations.
    tokens = 0;
    for (const Piece& piece : mix) tokens += tolva::highlight::tokenize(*piece.lexer, piece.code)->size();
    best = std::min(best, secondsSince(start));
  }
  // Megabytes here are 1e6 bytes, and best is in seconds: 1.05 MB in 0.0105 s prints as 10.5 ms
  // and 100.0 MB/s.
  std::printf("tokenise mix: %.2f MB in %.1f ms = %.1f MB/s (%zu tokens)\n", mixBytes / 1e6, best * 1e3,
              mixBytes / 1e6 / best, tokens);

  // Tokenising and writing HTML for the mix, block by block.
  best = 1e9;
  // Summing the sizes gives the volume of HTML written. Each rendered string is a temporary that
  // dies within its own statement, so freeing it is part of the measured time.
  std::size_t htmlBytes = 0;
  for (int i = 0; i < iterations; ++i) {
    const double start = cpuSeconds();
    htmlBytes = 0;
    for (const Piece& piece : mix)
      htmlBytes += tolva::highlight::renderFencedCode(piece.language, piece.code).size();
    best = std::min(best, secondsSince(start));
  }
  // The speed is source bytes per second, so it can be set beside the tokenising figure above; the
  // HTML size is reported separately and does not enter into it.
  std::printf("render mix to HTML: %.1f ms = %.1f MB/s (%.1f MB of HTML)\n", best * 1e3,
              mixBytes / 1e6 / best, htmlBytes / 1e6);

  // One 1 MB block per language family, rendered whole.
  for (const char* language : {"python", "cpp", "javascript", "json", "html"}) {
    // Starts from the language's piece of the mix and doubles it until it holds at least 1 << 20
    // bytes; a piece of about 31.8 KB needs six doublings. Each name in the list must also occur
    // in kSnippets: with no match the string stays empty, and doubling an empty string would never
    // end the loop.
    std::string code;
    for (const Piece& piece : mix) {
      if (piece.language == language) code = piece.code;
    }
    while (code.size() < (1 << 20)) code += code;
    // Cuts every block to exactly 1,048,576 bytes, so the milliseconds compare directly between
    // languages. The cut ignores syntax and may fall inside a token or a string.
    code.resize(1 << 20);
    // The variable is shared with the earlier measurements, so it must be reset for each language,
    // or a faster earlier result would be kept.
    best = 1e9;
    for (int i = 0; i < iterations; ++i) {
      const double start = cpuSeconds();
      // Held in a named variable that outlives the reading of the clock on the next line, so
      // freeing the HTML is not counted here, unlike in the mix measurement.
      const std::string html = tolva::highlight::renderFencedCode(language, code);
      best = std::min(best, secondsSince(start));
    }
    std::printf("1 MB %s block: %.1f ms\n", language, best * 1e3);
  }

  // Per-language tokenising speed, slowest first.
  std::vector<std::pair<double, std::string>> speeds;
  // Times each piece by itself with its own best. A piece is only about 32 KB, so these figures
  // feel the clock's tick more than the totals do: 0.0318 MB in 0.0002 s is 159 MB/s, and one tick
  // more or less shifts that noticeably.
  for (const Piece& piece : mix) {
    double bestPiece = 1e9;
    for (int i = 0; i < iterations; ++i) {
      const double start = cpuSeconds();
      (void)tolva::highlight::tokenize(*piece.lexer, piece.code);
      bestPiece = std::min(bestPiece, secondsSince(start));
    }
    // The speed comes first in the pair because the sort below uses the pair's default order:
    // ascending speed, then language name for equal speeds.
    speeds.emplace_back(piece.code.size() / 1e6 / bestPiece, piece.language);
  }
  std::sort(speeds.begin(), speeds.end());
  for (const auto& [speed, language] : speeds) std::printf("  %-12s %8.1f MB/s\n", language.c_str(), speed);
  return 0;
}
