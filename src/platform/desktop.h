#pragma once
// The calls into the desktop. Everything else in the program uses
// portable services, so start-up can run without a desktop at all.

#include <functional>
#include <string>
#include <string_view>

namespace tolva::platform {

// Routes standard output and error to the console of the process that
// started the program, if it has one. Never fails.
void attachConsole();

// Writes UTF-8 text to standard output. A Windows console is given it as
// UTF-16, so Korean shows whatever the console's code page; a file or pipe
// gets the UTF-8 bytes.
void writeStandardOutput(std::string_view text);

// Writes UTF-8 text to standard error, the same way.
void writeStandardError(std::string_view text);

// Shows an error message box with the text and waits until it is closed.
void fatalUI(const std::string& text);

// Shows a message box with a warning and the text (whose words the user can
// copy: on Windows Ctrl+C copies a message box's text) and waits until it
// is closed.
void noticeUI(const std::string& text);

// The system's open-file dialog for a Markdown file. Returns true and the
// chosen path, or false (path untouched) when cancelled or unavailable.
bool chooseMarkdownFile(std::string& path);

// Asks the system to open the URL in the default browser; does not wait.
// When the launch can be seen to fail (the handler cannot be started; on
// systems other than Windows, every candidate browser command ended with a
// failure), calls `whenFailed` once, maybe later and on another thread.
// The URL may carry a secret. On systems other than Windows every local
// user can read a process's command line, so the browser is given a private
// local page (a LaunchPage) that leads it on, never the URL itself.
// Returns a call that removes what the launch left for the browser: make it
// once the URL has been visited, and at the latest on the way out; it may be
// made from any thread, any number of times.
std::function<void()> openBrowser(const std::string& url, std::function<void()> whenFailed);

// The dialog's texts, shared by every desktop.
inline constexpr const char* kOpenDialogTitle = "마크다운 파일 열기";
inline constexpr const char* kMarkdownFilterName = "Markdown files (*.md;*.markdown;*.mdown;*.mkd)";
inline constexpr const char* kMarkdownFilterPattern = "*.md;*.markdown;*.mdown;*.mkd";
inline constexpr const char* kAllFilesFilterName = "All files (*.*)";
inline constexpr const char* kAllFilesFilterPattern = "*.*";

}  // namespace tolva::platform
