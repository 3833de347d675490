// Renders many Markdown documents with Debian's cmark-gfm library in one
// process, for the differential tests: the same framing as
// `tolva-render --examples` ("<byte count>\n" and the bytes, in and out).
//   cmark-gfm-batch [--core | --extensions NAME,NAME...]
// By default the table, strikethrough, autolink and tasklist extensions are
// on (as `cmark-gfm -e table -e strikethrough -e autolink -e tasklist`);
// --core turns them all off, --extensions names the ones to use. Raw HTML
// always passes (--unsafe).

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string render(std::string_view markdown, const std::vector<std::string>& extensions) {
  const int options = CMARK_OPT_UNSAFE;
  cmark_parser* parser = cmark_parser_new(options);
  for (const std::string& name : extensions) {
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name.c_str())) {
      cmark_parser_attach_syntax_extension(parser, extension);
    }
  }
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* document = cmark_parser_finish(parser);
  char* html = cmark_render_html(document, options, cmark_parser_get_syntax_extensions(parser));
  std::string result(html);
  std::free(html);
  cmark_node_free(document);
  cmark_parser_free(parser);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> extensions = {"table", "strikethrough", "autolink", "tasklist"};
  const std::string_view option = argc > 1 ? argv[1] : "";
  if (option == "--core") {
    extensions.clear();
  } else if (option == "--extensions" && argc > 2) {
    extensions.clear();
    std::string_view names = argv[2];
    while (!names.empty()) {
      const std::size_t comma = names.find(',');
      extensions.emplace_back(names.substr(0, comma));
      names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
    }
  }
  cmark_gfm_core_extensions_ensure_registered();
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string_view rest = input;
  std::string out;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    if (newline == std::string_view::npos) break;
    std::size_t length = 0;
    for (char c : rest.substr(0, newline)) {
      if (c < '0' || c > '9') {
        std::cerr << "cmark-gfm-batch: malformed framing\n";
        return 1;
      }
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    rest.remove_prefix(newline + 1);
    if (length > rest.size()) {
      std::cerr << "cmark-gfm-batch: truncated input\n";
      return 1;
    }
    const std::string html = render(rest.substr(0, length), extensions);
    rest.remove_prefix(length);
    out += std::to_string(html.size());
    out += '\n';
    out += html;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
