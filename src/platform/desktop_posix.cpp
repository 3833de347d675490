// The desktop on Linux and other Unix systems: $BROWSER or xdg-open for the
// browser, zenity or kdialog for the dialogs when a display is there.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/desktop.h"
#include "platform/launch_page.h"
#include "platform/process.h"

namespace tolva::platform {
namespace {

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// One entry of $BROWSER: an executable path as a whole, or a command line
// split at spaces; "%s" stands for the URL, else the URL is appended.
std::vector<std::string> browserCommand(std::string_view entry, const std::string& url) {
  std::vector<std::string> argv;
  if (findOnPath(std::string(entry))) {
    argv = {std::string(entry), url};
    return argv;
  }
  bool substituted = false;
  std::size_t pos = 0;
  while (pos < entry.size()) {
    while (pos < entry.size() && entry[pos] == ' ') ++pos;
    std::size_t end = pos;
    while (end < entry.size() && entry[end] != ' ') ++end;
    if (end > pos) {
      std::string word(entry.substr(pos, end - pos));
      if (const std::size_t at = word.find("%s"); at != std::string::npos) {
        word.replace(at, 2, url);
        substituted = true;
      }
      argv.push_back(std::move(word));
    }
    pos = end;
  }
  if (!argv.empty() && !substituted) argv.push_back(url);
  return argv;
}

}  // namespace

void attachConsole() {}

void writeStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void writeStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

namespace {

void messageBox(const char* zenityKind, const char* kdialogKind, const std::string& text) {
  if (!hasDisplay()) return;
  std::string ignored;
  if (runAndCapture({"zenity", zenityKind, "--no-markup", "--title=tolva", "--text=" + text}, ignored))
    return;
  runAndCapture({"kdialog", "--title", "tolva", kdialogKind, text}, ignored);
}

}  // namespace

void fatalUI(const std::string& text) {
  messageBox("--error", "--error", text);
}

void noticeUI(const std::string& text) {
  messageBox("--warning", "--sorry", text);
}

bool chooseMarkdownFile(std::string& path) {
  if (!hasDisplay()) return false;
  std::string output;
  std::optional<int> status;
  if (findOnPath("zenity")) {
    status = runAndCapture({"zenity", "--file-selection", std::string("--title=") + kOpenDialogTitle,
                            std::string("--file-filter=") + kMarkdownFilterName +
                                " | *.md *.markdown *.mdown *.mkd *.MD *.Markdown",
                            std::string("--file-filter=") + kAllFilesFilterName + " | *"},
                           output);
  } else if (findOnPath("kdialog")) {
    status = runAndCapture(
        {"kdialog", "--title", kOpenDialogTitle, "--getopenfilename", ".",
         std::string("*.md *.markdown *.mdown *.mkd|") + kMarkdownFilterName + "\n*|" + kAllFilesFilterName},
        output);
  }
  if (!status || *status != 0) return false;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return false;
  path = output;
  return true;
}

std::function<void()> openBrowser(const std::string& url, std::function<void()> whenFailed) {
  std::string error;
  const std::shared_ptr<LaunchPage> page = LaunchPage::write(url, error);
  if (!page) {
    // Better no browser than the secret on a command line: the address is
    // printed for the user to open by hand.
    // "Could not make the file for the browser".
    writeStandardError("tolva: 브라우저에 줄 파일을 만들지 못했습니다: " + error + "\n");
    if (whenFailed) whenFailed();
    return [] {};
  }
  // The commands to try in turn, each given the page and, as a last resort,
  // the address itself: each entry of $BROWSER, then xdg-open.
  std::vector<std::vector<std::string>> candidates;
  std::vector<std::vector<std::string>> direct;
  const auto add = [&](std::string_view entry) {
    std::vector<std::string> argv = browserCommand(entry, page->fileUrl());
    if (argv.empty()) return;
    candidates.push_back(std::move(argv));
    direct.push_back(browserCommand(entry, url));
  };
  const char* browser = std::getenv("BROWSER");
  if (browser != nullptr && *browser != '\0') {
    std::string_view entries = browser;
    while (true) {
      const std::size_t colon = entries.find(':');
      add(entries.substr(0, colon));
      if (colon == std::string_view::npos) break;
      entries.remove_prefix(colon + 1);
    }
  }
  candidates.push_back({"xdg-open", page->fileUrl()});
  direct.push_back({"xdg-open", url});
  // A launcher (xdg-open, a browser's remote call) ends soon and says by its
  // status whether a browser got the address; a browser started itself runs
  // on. Watched on a thread of its own, so that serving starts at once.
  std::thread([candidates = std::move(candidates), direct = std::move(direct),
               whenFailed = std::move(whenFailed), page] {
    constexpr std::chrono::seconds kPatience{10};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const LaunchOutcome outcome = launchAndWatch(candidates[i], kPatience);
      if (outcome != LaunchOutcome::succeeded && outcome != LaunchOutcome::stillRunning) continue;
      // A browser confined to files of its own (a snap or a flatpak) cannot
      // read the page and shows "file not found": when the address has not
      // been visited in time, the browser is given the address itself, on
      // its command line, and the user is told.
      constexpr std::chrono::seconds kVisitPatience{20};
      constexpr std::chrono::milliseconds kStep{100};
      for (auto waited = std::chrono::milliseconds{0}; waited < kVisitPatience && !page->removed();
           waited += kStep)
        std::this_thread::sleep_for(kStep);
      if (page->removed()) return;
      page->remove();
      // "The browser did not open the start page; it is given the address
      // itself, which other users of this computer can see".
      writeStandardError(
          "tolva: 브라우저가 시작 페이지를 열지 않아 주소를 직접 넘깁니다. 이 컴퓨터의 다른 사용자도 이 "
          "주소를 볼 수 "
          "있습니다.\n");
      launchAndWatch(direct[i], kPatience);
      return;
    }
    page->remove();
    if (whenFailed) whenFailed();
  }).detach();
  return [page] { page->remove(); };
}

}  // namespace tolva::platform
