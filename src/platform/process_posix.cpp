/*
 * Starts programs with posix_spawn after findOnPath has resolved the name, so an unknown program
 * is refused before a process exists. A started child has to be waited for: spawnDetached leaves
 * that to a background thread, launchAndWatch polls first and hands over only a child that still
 * runs, and runAndCapture waits itself once it has stopped reading the output.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/process.h"

extern char** environ;

namespace tolva::platform {
namespace {

// The pointers borrow the strings of argv, which must stay alive and unchanged until the spawn
// call returns; the closing null marks the end of the list.
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Folders usually carry the execute permission too, so access alone would accept them.
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reaps the child whenever it ends, so that no zombie stays behind.
void reapInBackground(pid_t pid) {
  // The pid is captured by value because the thread outlives this call.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

std::optional<std::string> findOnPath(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty PATH element means the current folder: "/usr/bin::/bin" tries "/usr/bin/x", "./x"
    // and then "/bin/x".
    if (dir.empty()) dir = ".";
    dir += '/';
    dir += name;
    if (isExecutableFile(dir)) return dir;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

namespace {

// The child sees argv[0] as the caller wrote it, while the resolved path selects the file to run.
// Whoever takes the pid must also see to its reaping.
std::optional<pid_t> spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  const std::optional<std::string> program = findOnPath(argv[0]);
  if (!program) return std::nullopt;
  std::vector<char*> pointers = argvPointers(argv);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program->c_str(), nullptr, nullptr, pointers.data(), environ) != 0)
    return std::nullopt;
  return pid;
}

}  // namespace

bool spawnDetached(const std::vector<std::string>& argv) {
  const std::optional<pid_t> pid = spawn(argv);
  if (!pid) return false;
  reapInBackground(*pid);
  return true;
}

LaunchOutcome launchAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds patience) {
  const std::optional<pid_t> pid = spawn(argv);
  if (!pid) return LaunchOutcome::notStarted;
  constexpr std::chrono::milliseconds kPoll{20};
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(*pid, &status, WNOHANG);
    if (ended == *pid) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? LaunchOutcome::succeeded : LaunchOutcome::failed;
    }
    if (ended < 0 && errno != EINTR) return LaunchOutcome::succeeded;  // reaped elsewhere: nothing to tell
    // Checked after the poll, so even a patience of zero looks at the child once. With 50 ms the
    // polls fall at about 0, 20, 40 and 60 ms.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  reapInBackground(*pid);
  return LaunchOutcome::stillRunning;
}

std::optional<int> runAndCapture(const std::vector<std::string>& argv, std::string& output) {
  if (argv.empty()) return std::nullopt;
  const std::optional<std::string> program = findOnPath(argv[0]);
  if (!program) return std::nullopt;
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
  // output does not inherit the flag and stays open there.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> pointers = argvPointers(argv);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return std::nullopt;
  }
  // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
  // would never end.
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolva::platform
