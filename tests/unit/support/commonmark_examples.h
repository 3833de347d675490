#pragma once
// The examples of a text in the CommonMark suite's format: each between a
// line of 32 backticks and " example" and a line of 32 backticks, Markdown
// and HTML parted by a line holding ".", tabs written as "→".

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::testing {

struct CommonMarkExample {
  int number = 0;  // counted from 1, as the suite counts them
  std::string markdown;
  std::string html;
};

inline std::string withTabs(std::string_view written) {
  std::string text(written);
  const std::string_view arrow = "\xE2\x86\x92";  // →
  for (std::size_t at = text.find(arrow); at != std::string::npos; at = text.find(arrow, at + 1)) {
    text.replace(at, arrow.size(), "\t");
  }
  return text;
}

inline std::vector<CommonMarkExample> parseCommonMarkExamples(std::string_view text) {
  const std::string fence(32, '`');
  const std::string opening = fence + " example";
  enum class Place { outside, markdown, html };
  std::vector<CommonMarkExample> examples;
  CommonMarkExample current;
  Place place = Place::outside;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (place == Place::outside) {
      if (line == opening) {
        current = CommonMarkExample{static_cast<int>(examples.size()) + 1, "", ""};
        place = Place::markdown;
      }
    } else if (place == Place::markdown && line == ".") {
      place = Place::html;
    } else if (place == Place::html && line == fence) {
      current.markdown = withTabs(current.markdown);
      current.html = withTabs(current.html);
      examples.push_back(current);
      place = Place::outside;
    } else {
      std::string& into = place == Place::markdown ? current.markdown : current.html;
      into.append(line);
      into += '\n';
    }
  }
  return examples;
}

// The examples of the suite's spec.txt (the commonmark-spec package under
// TOLVA_SOURCE_DIR); none when it cannot be read.
inline std::vector<CommonMarkExample> commonMarkSuiteExamples() {
  const char* root = std::getenv("TOLVA_SOURCE_DIR");
  std::ifstream file(std::string(root != nullptr ? root : ".") + "/node_modules/commonmark-spec/spec.txt",
                     std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return parseCommonMarkExamples(text.str());
}

}  // namespace tolva::testing
