#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_info.h"

namespace tolva::platform {
namespace {

// "open /x/a.md: no such file or directory": operation, file, system message.
std::string describeError(const char* operation, const std::string& path, int code) {
  std::string message = std::strerror(code);
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z')
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  return std::string(operation) + " " + path + ": " + message;
}

}  // namespace

std::optional<FileInfo> statFile(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  FileInfo result;
  result.modifiedNanos =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  result.isDirectory = S_ISDIR(info.st_mode);
  result.size = result.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
  return result;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = describeError("open", path, EINVAL);
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = describeError("open", path, errno);
    return std::nullopt;
  }
  std::string content;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = describeError("read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

}  // namespace tolva::platform
#endif
