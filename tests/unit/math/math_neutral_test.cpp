// A document without "$", "\(" or "\[" renders exactly as without the math
// extension. Checked over the CommonMark suite's examples (spec.txt in the
// commonmark-spec package; tabs there are written as "→").

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math_engine.h"

namespace tolva::math {
namespace {

struct Example {
  // Counted from 1 in the order of the file, for use in failure messages.
  int number = 0;
  std::string markdown;
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::vector<Example> readExamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  const std::string fence(32, '`');
  const std::string opening = fence + " example\n";
  std::vector<Example> examples;
  for (std::size_t pos = text.find(opening); pos != std::string::npos; pos = text.find(opening, pos)) {
    pos += opening.size();
    // Starting one byte early takes in the line break of the opening line, so a "." directly below
    // it, an example with empty Markdown, is found too.
    const std::size_t separator = text.find("\n.\n", pos - 1);
    if (separator == std::string::npos) break;
    // The Markdown keeps its last line break. For an empty example the separator is at pos - 1, so
    // the length is 0.
    const std::size_t markdownEnd = separator + 1 == pos ? pos : separator + 1;
    examples.push_back({static_cast<int>(examples.size()) + 1,
                        replaceAll(text.substr(pos, markdownEnd - pos), "\xE2\x86\x92", "\t")});
    pos = separator;
  }
  return examples;
}

// Deliberately broad: a dollar in a code span or behind a backslash also excludes the example.
bool mentionsMath(const std::string& markdown) {
  return markdown.find('$') != std::string::npos || markdown.find("\\(") != std::string::npos ||
         markdown.find("\\[") != std::string::npos;
}

TEST(MathNeutral, CommonMarkExamplesWithoutMathRenderAsInCore) {
  const char* root = std::getenv("TOLVA_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/node_modules/commonmark-spec/spec.txt";
  const std::vector<Example> examples = readExamples(path);
  // A file that cannot be opened reads as empty text, and without this stop the loop would pass
  // having compared nothing.
  ASSERT_FALSE(examples.empty()) << "no examples in " << path;
  const markdown::Engine core = testing::coreEngine();
  const markdown::Engine withMath = testing::mathEngine();
  for (const Example& example : examples) {
    if (mentionsMath(example.markdown)) continue;
    EXPECT_EQ(testing::render(withMath, example.markdown), testing::render(core, example.markdown))
        << "example " << example.number << ":\n"
        << example.markdown;
  }
}

}  // namespace
}  // namespace tolva::math
