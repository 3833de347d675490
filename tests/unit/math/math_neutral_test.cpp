// A document without "$", "\(" or "\[" renders exactly as without the math
// extension. Checked over the CommonMark suite's examples (spec.txt in the
// commonmark-spec package; tabs there are written as "→").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_engine.h"
#include "unit/support/commonmark_examples.h"

namespace tolva::math {
namespace {

// Deliberately broad: a dollar in a code span or behind a backslash also excludes the example.
bool mentionsMath(const std::string& markdown) {
  return markdown.find('$') != std::string::npos || markdown.find("\\(") != std::string::npos ||
         markdown.find("\\[") != std::string::npos;
}

TEST(MathNeutral, CommonMarkExamplesWithoutMathRenderAsInCore) {
  const std::vector<tolva::testing::CommonMarkExample> examples = tolva::testing::commonMarkSuiteExamples();
  ASSERT_FALSE(examples.empty()) << "spec.txt not found (TOLVA_SOURCE_DIR)";
  const markdown::Engine core = testing::coreEngine();
  const markdown::Engine withMath = testing::mathEngine();
  for (const tolva::testing::CommonMarkExample& example : examples) {
    if (mentionsMath(example.markdown)) continue;
    EXPECT_EQ(testing::render(withMath, example.markdown), testing::render(core, example.markdown))
        << "example " << example.number << ":\n"
        << example.markdown;
  }
}

}  // namespace
}  // namespace tolva::math
