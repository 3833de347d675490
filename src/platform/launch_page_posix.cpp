/*
 * Builds the page in memory, writes it under a random name and hands the path to a LaunchPage,
 * which deletes it at the latest when destroyed. The runtime folder is tried first; if it is
 * unsuitable or the write there fails, a new temporary folder takes its place and is remembered
 * for removal.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/launch_page.h"
#include "platform/random.h"
#include "text/html_escape.h"
#include "text/percent_encoding.h"

namespace tolva::platform {
namespace {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of ours that no
// one else may enter (lstat: a link there could lead anywhere).
std::optional<std::string> privateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
  struct stat info {};
  // Any permission bit for group or others refuses the folder: 0700 passes, while 0750 leaves 050
  // under the mask.
  if (::lstat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return std::string(runtime);
}

// A fresh folder of mode 0700 in the temporary directory.
std::optional<std::string> freshTemporaryFolder(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored. "/var/tmp/" loses its last slash and gives
  // "/var/tmp/tolva-XXXXXX".
  std::string pattern = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += "/tolva-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return std::string(name.data());
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the rest goes out in the next round.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates `folder`/tolva-RANDOM.html with the page; its path, or nothing.
std::optional<std::string> writeIn(const std::string& folder, std::string_view page, std::string& error) {
  constexpr int kAttempts = 4;
  // Only a name already in use leads to another attempt; other errors end the search at once.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::optional<std::string> random = secureRandomBytes(8);
    if (!random) {
      error = "no random source";
      return std::nullopt;
    }
    // Hex digits make a name that needs no quoting anywhere.
    std::string file = folder + "/tolva-";
    for (const char byte : *random) {
      constexpr const char* kHex = "0123456789abcdef";
      // The cast keeps bytes from 0x80 up from becoming a negative index where char is signed.
      // 0xA7 gives "a7", so 8 bytes make 16 digits.
      file += kHex[static_cast<unsigned char>(byte) >> 4];
      file += kHex[static_cast<unsigned char>(byte) & 15];
    }
    file += ".html";
    // O_EXCL refuses a name that exists, even as a link, so the page never lands in a file someone
    // else prepared.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = file + ": " + std::strerror(errno);
      return std::nullopt;
    }
    const bool written = writeAll(fd, page);
    // The close stands first so that it runs even after a failed write. A page that may be
    // incomplete is deleted.
    if (::close(fd) != 0 || !written) {
      error = file + ": " + std::strerror(errno);
      ::unlink(file.c_str());
      return std::nullopt;
    }
    return file;
  }
  error = folder + ": no free file name";
  return std::nullopt;
}

}  // namespace

std::string launchPageHtml(std::string_view address) {
  std::string page =
      "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=";
  // Both copies of the address sit inside quoted attributes, hence the escaping.
  text::appendHtmlEscaped(page, address, text::kServerText);
  page += "\">\n<title>tolva</title>\n<a href=\"";
  text::appendHtmlEscaped(page, address, text::kServerText);
  page += "\">tolva 문서 열기</a>\n";
  return page;
}

std::shared_ptr<LaunchPage> LaunchPage::write(std::string_view address, std::string& error) {
  const std::string page = launchPageHtml(address);
  // A failed attempt here may leave text in error although the fallback then succeeds, so callers
  // must go by the returned pointer.
  if (const std::optional<std::string> runtime = privateRuntimeFolder()) {
    if (std::optional<std::string> file = writeIn(*runtime, page, error)) {
      return std::make_shared<LaunchPage>(std::move(*file), std::string());
    }
  }
  const std::optional<std::string> folder = freshTemporaryFolder(error);
  if (!folder) return nullptr;
  std::optional<std::string> file = writeIn(*folder, page, error);
  // The new folder is still empty at this point and would otherwise stay behind.
  if (!file) {
    ::rmdir(folder->c_str());
    return nullptr;
  }
  return std::make_shared<LaunchPage>(std::move(*file), *folder);
}

std::string LaunchPage::fileUrl() const {
  // The slash is exempt from encoding so that the path keeps its separators; its own leading slash
  // makes the third one after "file:".
  return "file://" + text::percentEncoded(file_, {text::kUnreserved.with("/")});
}

bool LaunchPage::removed() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return removed_;
}

void LaunchPage::remove() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (removed_) return;
  // Set whether or not the deletion succeeds, so removed() tells of the call, not of the disk.
  removed_ = true;
  ::unlink(file_.c_str());
  // Comes after the unlink, because rmdir removes only an empty folder.
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

}  // namespace tolva::platform
