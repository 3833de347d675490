// The math node kinds, their fields and their debugging dump.

#include "math/math_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/node.h"

namespace tolva::math {
namespace {

// Registration comes first because the name lookups below read what it enters. Extension kinds are
// numbered from CoreCount upwards, so they cannot collide with a core kind.
TEST(MathNodes, KindsAreRegisteredByName) {
  registerMathKinds();
  EXPECT_EQ(markdown::nodeKindName(mathKind()), "Math");
  EXPECT_EQ(markdown::nodeKindName(mathBlockKind()), "MathBlock");
  EXPECT_NE(mathKind(), mathBlockKind());
  EXPECT_GE(mathKind(), markdown::kinds::CoreCount);
  EXPECT_EQ(markdown::nodeKind("Math"), mathKind());
}

TEST(MathNodes, MathNodeOwnsItsTeX) {
  markdown::Document document("");
  std::string tex = "a+b";
  markdown::Node* node = newMathNode(document, tex, true);
  // Changing the caller's string after the node is built shows that the node holds its own copy
  // and not a view of this buffer.
  tex = "changed";
  EXPECT_EQ(node->kind, mathKind());
  EXPECT_EQ(mathValue(*node), "a+b");
  EXPECT_TRUE(mathDisplay(*node));
  EXPECT_EQ(node->firstChild, nullptr);
}

TEST(MathNodes, BlockTeXJoinsSegmentTexts) {
  const std::string source = "$$ a\n\tb\n$$";
  markdown::Document document(source);
  markdown::Node* block = newMathBlockNode(document, nullptr);
  EXPECT_FALSE(block->block->inlineContent);
  // The fields are start, end (exclusive), padding columns and the forced line break. Bytes 2 to 5
  // of the source are a space, "a" and the newline.
  block->block->lines.push_back({2, 5, 0, false});  // " a\n"
  block->block->lines.push_back({6, 7, 2, true});   // "b" after half a tab, line break forced
  // The second segment stops before its newline at byte 7, so the final "\n" comes from the flag,
  // and its padding of 2 becomes two spaces.
  EXPECT_EQ(mathBlockTeX(*block, source), " a\n  b\n");
}

TEST(MathNodes, Dump) {
  const std::string source = "$$\nx\n$$\n";
  markdown::Document document(source);
  markdown::Node* node = newMathNode(document, "x", false);
  // Level 1 shifts every line by four spaces, and fields sit one level deeper than their node.
  EXPECT_EQ(dumpMath(*node, source, 1), "    Math {\n        Value: x\n        Display: false\n    }\n");
  markdown::Node* block = newMathBlockNode(document, nullptr);
  block->block->lines.push_back({3, 5, 0, false});
  EXPECT_EQ(dumpMath(*block, source, 0), "MathBlock {\n    Lines: \"x\\n\"\n}\n");
  // A node of another kind, here the document root, dumps as an empty string.
  EXPECT_EQ(dumpMath(document.root(), source, 0), "");
}

}  // namespace
}  // namespace tolva::math
