/*
 * Checks the containment test on path text and the resolving of real locations on disk. The
 * containment cases need no files, while the others run in a temporary folder that the fixture
 * builds afresh for each test and removes afterwards. Links, chains and loops are created there,
 * and each result holds either a path or a failure reason.
 */
#include "platform/real_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace tolva::platform {
namespace {

namespace fs = std::filesystem;

// A plain prefix comparison would put "/a/bc" inside "/a/b"; the match must end at a separator or
// at the end of the path. A folder contains itself, case counts, and an empty folder contains
// nothing.
TEST(LiesWithin, ComparesWholeElements) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  };
  constexpr char kSeparator = kNativePathStyle == PathStyle::windows ? '\\' : '/';
  // The table is written with slashes and turned into the native form, so the same cases serve
  // both manners.
  const auto native = [](std::string text) {
    for (char& c : text) {
      if (c == '/') c = kSeparator;
    }
    return text;
  };
  const Case cases[] = {
      {"/a/b", "/a/b", true},    {"/a/b/c.md", "/a/b", true}, {"/a/b/c/d", "/a/b", true},
      {"/a/bc", "/a/b", false},  {"/a/b.md", "/a/b", false},  {"/a", "/a/b", false},
      {"/x/b/c", "/a/b", false}, {"/a/b/c", "/", true},       {"/A/b/c", "/a/b", false},
      {"/a/b/c", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(liesWithin(native(c.path), native(c.folder)), c.inside) << c.path << " in " << c.folder;
  }
}

class RealPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this fixture do not share a
    // folder.
    root_ = fs::temp_directory_path() /
            ("tolva-real-path-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run would make the creation of links fail, so they go first.
    fs::remove_all(root_);
    fs::create_directories(root_ / "folder");
    std::ofstream(root_ / "folder" / "file.md") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(RealPathTest, ResolvesLinksToTheirTargets) {
  // A relative link target counts from the folder that holds the link, which is why the targets
  // are given without root_.
  fs::create_symlink("folder/file.md", root_ / "link.md");
  fs::create_symlink("link.md", root_ / "chain.md");
  fs::create_directory_symlink("folder", root_ / "dir");
  // The expected value is itself resolved, because the temporary folder may lie behind a link;
  // comparing with the plain text of the path would then fail.
  const std::string real = realPath(at("folder/file.md")).path;
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(realPath(at("link.md")).path, real);
  EXPECT_EQ(realPath(at("chain.md")).path, real);
  EXPECT_EQ(realPath(at("dir/file.md")).path, real);
  EXPECT_EQ(realPath(at("dir/../folder/file.md")).path, real);
}

TEST_F(RealPathTest, TellsWhyThereIsNoRealLocation) {
  // The first link dangles until the second exists, which symlinks allow; together they never
  // reach a file.
  fs::create_symlink("loop-b", root_ / "loop-a");
  fs::create_symlink("loop-a", root_ / "loop-b");
  fs::create_symlink("nowhere", root_ / "dangling");
  // A file used as a folder and a link to nowhere both count as missing. The name of 303 bytes
  // exceeds the 255 that common file systems allow. The explicit length 3 keeps the zero byte
  // inside the string, which would otherwise end at "a".
  const struct {
    std::string path;
    RealPath::Failure failure;
  } cases[] = {
      {at("missing.md"), RealPath::Failure::missing},
      {at("missing/x.md"), RealPath::Failure::missing},
      {at("folder/file.md/x"), RealPath::Failure::missing},
      {at("dangling"), RealPath::Failure::missing},
      {at("loop-a"), RealPath::Failure::loop},
      {at("loop-a/x"), RealPath::Failure::loop},
      {at(std::string(300, 'a') + ".md"), RealPath::Failure::nameTooLong},
      {std::string("a\0b", 3), RealPath::Failure::missing},
  };
  for (const auto& c : cases) {
    const RealPath real = realPath(c.path);
    EXPECT_EQ(real.failure, c.failure) << c.path;
    EXPECT_TRUE(real.path.empty()) << c.path;
  }
}

}  // namespace
}  // namespace tolva::platform
