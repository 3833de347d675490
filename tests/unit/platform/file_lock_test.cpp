#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace tolva::platform {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("tolva-lock-test-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// Another process that asks for the lock gets it only once this one lets
// go: its mark appears after the release, never while the lock is held.
TEST(FileLock, AnotherProcessWaitsUntilTheLockIsReleased) {
  TempFolder folder;
  const std::string lockFile = (folder.path / "list.lock").string();
  const fs::path mark = folder.path / "child-had-it";
  std::string error;
  std::optional<FileLock> held = FileLock::acquire(lockFile, error);
  ASSERT_TRUE(held) << error;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The copy of this process's descriptor would hold the lock for the
    // child too: a process started afresh has none of them.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    std::string childError;
    const std::optional<FileLock> mine = FileLock::acquire(lockFile, childError);
    if (mine) std::ofstream(mark) << "x";
    ::_exit(mine ? 0 : 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(mark)) << "the other process got the lock while it was held";
  held.reset();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(mark));
}

TEST(FileLock, AMissingFolderIsAnErrorNamingTheFile) {
  TempFolder folder;
  const std::string lockFile = (folder.path / "no-such-folder" / "list.lock").string();
  std::string error;
  EXPECT_FALSE(FileLock::acquire(lockFile, error));
  EXPECT_NE(error.find(lockFile), std::string::npos) << error;
}

}  // namespace
}  // namespace tolva::platform
