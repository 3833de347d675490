#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/file_info.h"
#include "platform/real_path.h"
#include "platform/regular_file.h"

namespace tolva::platform {
namespace {

// "open /x/a.md: no such file or directory": operation, file, system message.
std::string describeError(const char* operation, const std::string& path, int code) {
  std::string message = std::strerror(code);
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z')
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  return std::string(operation) + " " + path + ": " + message;
}

FileInfo fileInfoOf(const struct stat& info) {
  FileInfo result;
  result.modifiedNanos =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  result.isDirectory = S_ISDIR(info.st_mode);
  result.size = result.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
  return result;
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Appends what the descriptor gives until its end or `limit` bytes in all;
// the errno of a failed read, or 0.
int readUpTo(int fd, std::uint64_t limit, std::string& content) {
  char buffer[65536];
  while (content.size() < limit) {
    const std::uint64_t room = limit - content.size();
    const ssize_t got =
        ::read(fd, buffer, room < sizeof buffer ? static_cast<std::size_t>(room) : sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return 0;
}

bool isMissing(int code) {
  return code == ENOENT || code == ENOTDIR;
}

// The real path of the open file: through /proc where there is one, else
// resolved from the path again (which a link swapped in meanwhile could
// mislead, so the file's identity is compared too).
std::string locationOf(int fd, const std::string& path, const struct stat& opened) {
  char link[PATH_MAX + 1];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(proc.c_str(), link, PATH_MAX);
  if (length > 0 && link[0] == '/') return std::string(link, static_cast<std::size_t>(length));
  const RealPath real = realPath(path);
  struct stat found {};
  if (real.failure != RealPath::Failure::none || ::stat(real.path.c_str(), &found) != 0) return {};
  if (found.st_dev != opened.st_dev || found.st_ino != opened.st_ino) return {};
  return real.path;
}

}  // namespace

std::optional<FileInfo> statFile(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return fileInfoOf(info);
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = describeError("open", path, EINVAL);
    return std::nullopt;
  }
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = describeError("open", path, errno);
    return std::nullopt;
  }
  std::string content;
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
    content.reserve(static_cast<std::size_t>(info.st_size));
  if (const int code = readUpTo(fd.get(), std::numeric_limits<std::uint64_t>::max(), content)) {
    error = describeError("read", path, code);
    return std::nullopt;
  }
  return content;
}

FileRead readRegularFile(const std::string& path, std::uint64_t maxBytes) {
  FileRead result;
  const auto refuse = [&](FileRead::Outcome outcome, std::string error) {
    result.outcome = outcome;
    result.error = std::move(error);
    return std::move(result);
  };
  const auto failure = [&](const char* operation, int code) {
    const auto outcome = isMissing(code) ? FileRead::Outcome::missing : FileRead::Outcome::failed;
    return refuse(outcome, describeError(operation, path, code));
  };
  // Judges the kind of file; a folder fails as reading one does.
  const auto unreadableKind = [&](const struct stat& info) -> std::optional<FileRead> {
    if (S_ISDIR(info.st_mode)) return failure("read", EISDIR);
    if (!S_ISREG(info.st_mode))
      return refuse(FileRead::Outcome::notRegular, "open " + path + ": not a regular file");
    return std::nullopt;
  };

  if (path.find('\0') != std::string::npos) return failure("open", EINVAL);
  // A device is better not opened at all (opening some has effects of its
  // own); the check of the open descriptor below is the one that counts.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failure("open", errno);
  if (std::optional<FileRead> refused = unreadableKind(info)) return std::move(*refused);
  // Without O_NONBLOCK, opening a FIFO put there since the check above would
  // wait for a writer for good.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return failure("open", errno);
  if (::fstat(fd.get(), &info) != 0) return failure("stat", errno);
  if (std::optional<FileRead> refused = unreadableKind(info)) return std::move(*refused);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags != -1) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  result.info = fileInfoOf(info);
  result.location = locationOf(fd.get(), path, info);
  if (result.info.size > maxBytes) {
    return refuse(FileRead::Outcome::tooLarge, "read " + path + ": " + std::to_string(result.info.size) +
                                                   " bytes, more than " + std::to_string(maxBytes));
  }
  // Files that report no size (those under /proc) still stop at the margin.
  result.content.reserve(static_cast<std::size_t>(result.info.size));
  if (const int code = readUpTo(fd.get(), result.info.size + kGrowthMargin, result.content)) {
    result.content.clear();
    return failure("read", code);
  }
  result.outcome = FileRead::Outcome::read;
  return result;
}

}  // namespace tolva::platform
