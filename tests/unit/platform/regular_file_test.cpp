/*
 * Checks reading a file whole together with its metadata, and the refusal of what is not a regular
 * file. The tests work on real files in a folder made for each test and removed after it, apart
 * from a few under /dev and /proc. The outcome tells the cases apart, and the error text is
 * checked for the failures a user may see.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace tolva::platform {
namespace {

using Outcome = FileRead::Outcome;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep test processes that run side by side out of each
    // other's folders.
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("tolva-regular-file-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void write(const std::string& name, const std::string& content) const {
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before the caller goes on.
    std::ofstream(path(name), std::ios::binary) << content;
  }

  std::filesystem::path folder_;
};

TEST_F(RegularFileTest, ReadsAFileWithItsMetadata) {
  write("a.md", "# hello\n");
  const FileRead read = readRegularFile(path("a.md"));
  ASSERT_EQ(read.outcome, Outcome::read) << read.error;
  EXPECT_EQ(read.content, "# hello\n");
  const std::optional<FileInfo> info = statFile(path("a.md"));
  ASSERT_TRUE(info);
  EXPECT_EQ(read.info.size, 8u);
  EXPECT_EQ(read.info.modifiedNanos, info->modifiedNanos);
}

TEST_F(RegularFileTest, TellsMissingFromUnreadable) {
  const FileRead missing = readRegularFile(path("none.md"));
  EXPECT_EQ(missing.outcome, Outcome::missing);
  EXPECT_EQ(missing.error, "open " + path("none.md") + ": no such file or directory");
  // A missing parent folder counts as a missing file.
  EXPECT_EQ(readRegularFile(path("none/a.md")).outcome, Outcome::missing);

  // A folder can be opened for reading on POSIX systems but not read, hence "read" and not "open"
  // in the message.
  std::filesystem::create_directory(path("folder.md"));
  const FileRead folder = readRegularFile(path("folder.md"));
  EXPECT_EQ(folder.outcome, Outcome::failed);
  EXPECT_EQ(folder.error, "read " + path("folder.md") + ": is a directory");
}

// A FIFO without a writer, a device and a link to one are refused at once,
// without waiting and without reading.
TEST_F(RegularFileTest, RefusesPipesAndDevices) {
  // A plain blocking open of this pipe would wait for a writer that never comes, and /dev/zero
  // would never reach an end.
  ASSERT_EQ(::mkfifo(path("pipe.md").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero.md"));
  for (const std::string& special : {path("pipe.md"), path("zero.md"), std::string("/dev/null")}) {
    const FileRead read = readRegularFile(special);
    EXPECT_EQ(read.outcome, Outcome::notRegular) << special;
    EXPECT_EQ(read.error, "open " + special + ": not a regular file");
    EXPECT_TRUE(read.content.empty());
  }
}

TEST_F(RegularFileTest, ALinkToARegularFileIsRead) {
  write("target.md", "linked");
  std::filesystem::create_symlink(path("target.md"), path("link.md"));
  EXPECT_EQ(readRegularFile(path("link.md")).content, "linked");
}

TEST_F(RegularFileTest, ALimitRefusesLargerFilesUnread) {
  write("big.md", std::string(1000, 'x'));
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. The refusal still
  // reports the size.
  EXPECT_EQ(readRegularFile(path("big.md"), 1000).outcome, Outcome::read);
  const FileRead tooLarge = readRegularFile(path("big.md"), 999);
  EXPECT_EQ(tooLarge.outcome, Outcome::tooLarge);
  EXPECT_EQ(tooLarge.info.size, 1000u);
  EXPECT_TRUE(tooLarge.content.empty());
}

// Files that report no size, such as those under /proc, are read up to the
// growth margin at most.
TEST_F(RegularFileTest, AFileReportingNoSizeStopsAtTheMargin) {
  const FileRead read = readRegularFile("/proc/self/status");
  ASSERT_EQ(read.outcome, Outcome::read) << read.error;
  EXPECT_EQ(read.info.size, 0u);
  EXPECT_FALSE(read.content.empty());
  EXPECT_LE(read.content.size(), kGrowthMargin);
}

// The metadata is taken from the open file before it is read, so it names
// the version read: a file replaced (renamed over) in a tight loop never
// gives one version's content with another version's size.
TEST_F(RegularFileTest, MetadataNamesTheVersionRead) {
  const std::string doc = path("doc.md");
  // Sizes grow by 331 bytes a version and repeat after 500, so versions close in time differ in
  // length: version 1 has 1331 bytes, version 2 has 1662.
  const auto version = [](int k) {
    return std::string(1000 + (k % 500) * 331, static_cast<char>('a' + k % 26));
  };
  write("doc.md", version(0));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int k = 1; !stop; ++k) {
      // The new version is written under another name and then renamed over the old one. The
      // rename is atomic, so the reader finds a whole file under this name, old or new.
      write("doc.tmp", version(k));
      std::filesystem::rename(path("doc.tmp"), doc);
    }
  });
  int mismatches = 0;
  for (int i = 0; i < 3000; ++i) {
    const FileRead read = readRegularFile(doc);
    ASSERT_EQ(read.outcome, Outcome::read) << read.error;
    if (read.info.size != read.content.size()) ++mismatches;
  }
  // The writer loops until it sees this flag, so it must be set before the join.
  stop = true;
  writer.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tolva::platform
