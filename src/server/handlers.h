#pragma once
// The handlers of the program's routes. Each factory returns a handler bound
// to the shared state it needs; the settings files are reached through
// hooks so that tests can run without touching a real configuration.

#include <cstdint>
#include <functional>
#include <string>

#include "http/response.h"
#include "server/heartbeat.h"
#include "server/server.h"
#include "server/stamps.h"

namespace tolva::server {

struct SettingsHooks {
  std::function<std::string()> helpSource;                  // the help page's Markdown
  std::function<void(const std::string&)> saveTheme;        // stores a valid theme word
  std::function<bool(const std::string&)> knownRecentFile;  // is the path in the recent list?
  std::function<bool(std::string&)> chooseMarkdownFile;     // the open-file dialog
};

// "/": the document, the folder's Markdown files as pages, other files as they are.
http::Handler rootHandler(const Server& server, RetryStamps& retries, const SettingsHooks& hooks);
// "/__tolva/status": refreshes the heartbeat and answers the stamp of "p".
http::Handler statusHandler(const Server& server, Heartbeat& heartbeat);
// "/__tolva/assets/": the embedded files.
http::Handler assetHandler();
// "/__tolva/theme": stores the theme choice of "set".
http::Handler setThemeHandler(Server& server, const SettingsHooks& hooks);
// "/__tolva/open": opens the recent file "p".
http::Handler openRecentHandler(Server& server, const SettingsHooks& hooks);
// "/__tolva/pick": opens the file chosen in the dialog.
http::Handler pickFileHandler(Server& server, const SettingsHooks& hooks);

// Renders one Markdown file as the page for the request path, or its error
// page when it cannot be read; its images may come from `images`. With a
// folder, a file that really lies outside it (links resolved, judged on the
// opened file) answers 404. The page carries `opening`, the number of the
// document's opening (Server::opening).
void renderFile(const Server& server, RetryStamps& retries, http::Response& response,
                const std::string& requestPath, const std::string& file, ImageSources images,
                const std::string* folder, std::uint64_t opening);

}  // namespace tolva::server
