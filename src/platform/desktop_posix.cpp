// The desktop on Linux and other Unix systems: $BROWSER or xdg-open for the
// browser, zenity or kdialog for the dialogs when a display is there.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/desktop.h"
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

void fatalUI(const std::string& text) {
  if (!hasDisplay()) return;
  std::string ignored;
  if (runAndCapture({"zenity", "--error", "--no-markup", "--title=tolva", "--text=" + text}, ignored)) return;
  runAndCapture({"kdialog", "--title", "tolva", "--error", text}, ignored);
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

void openBrowser(const std::string& url) {
  const char* browser = std::getenv("BROWSER");
  if (browser != nullptr && *browser != '\0') {
    std::string_view entries = browser;
    while (true) {
      const std::size_t colon = entries.find(':');
      const std::vector<std::string> argv = browserCommand(entries.substr(0, colon), url);
      if (!argv.empty() && spawnDetached(argv)) return;
      if (colon == std::string_view::npos) break;
      entries.remove_prefix(colon + 1);
    }
  }
  if (spawnDetached({"xdg-open", url})) return;
  // No way to start a browser: leave the address where a user can find it.
  std::fprintf(stderr, "tolva: open %s in a browser\n", url.c_str());
}

}  // namespace tolva::platform
