#pragma once
// A private local page that leads the browser on to an address (Unix only).
// A command line can be read by every local user (/proc/PID/cmdline, ps),
// so an address that carries a secret must not be put on a browser's: the
// browser is given this page's file:// URL instead.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

class LaunchPage {
 public:
  // Writes the page, mode 0600 and created exclusively, in $XDG_RUNTIME_DIR
  // when that is a private folder of ours, else in a fresh 0700 folder of the
  // temporary directory. Nothing (and `error` says why) when neither works.
  static std::shared_ptr<LaunchPage> write(std::string_view address, std::string& error);

  LaunchPage(std::string file, std::string folder) : file_(std::move(file)), folder_(std::move(folder)) {}
  LaunchPage(const LaunchPage&) = delete;
  LaunchPage& operator=(const LaunchPage&) = delete;
  ~LaunchPage() { remove(); }

  // "file:///run/user/1000/tolva-….html".
  std::string fileUrl() const;

  // Removes the file (and the folder made for it); any thread, any number of times.
  void remove();

  // Whether remove() has been called.
  bool removed();

 private:
  std::mutex mutex_;
  bool removed_ = false;
  std::string file_;
  std::string folder_;  // empty when the file lies in the runtime folder
};

// The page: a meta refresh to the address and a plain link to it for a
// browser that ignores the refresh.
std::string launchPageHtml(std::string_view address);

}  // namespace tolva::platform
