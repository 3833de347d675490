// The endpoints that change what the server shows: the theme choice, and the
// current document (from the recent list or the open-file dialog).

#include "http/query.h"
#include "http/responses.h"
#include "platform/paths.h"
#include "server/handlers.h"
#include "settings/markdown_name.h"

namespace tolva::server {

http::Handler themeHandler(Server& server, const SettingsHooks& hooks) {
  return [&server, saveTheme = hooks.saveTheme](http::Response& response, const http::Request& request) {
    const std::string value = http::QueryValues::parse(request.rawQuery).first("set");
    if (value != "auto" && value != "light" && value != "dark") {
      http::writeError(response, 400, "invalid theme");
      return;
    }
    server.setTheme(value);
    if (saveTheme) saveTheme(value);  // best effort: the answer does not depend on it
    response.setStatus(204);
  };
}

http::Handler openRecentHandler(Server& server, const SettingsHooks& hooks) {
  return [&server, known = hooks.knownRecentFile](http::Response& response, const http::Request& request) {
    const std::string requested = http::QueryValues::parse(request.rawQuery).first("p");
    const std::optional<std::string> path = platform::makeAbsolute(requested);
    // Only listed files may be opened: the endpoint must not become a way to
    // open any file a page names.
    if (!path || !settings::isMarkdown(*path) || !known || !known(*path)) {
      http::writeError(response, 400, "invalid recent file");
      return;
    }
    server.openFile(*path);
    http::redirect(response, request, "/", 303);
  };
}

http::Handler pickFileHandler(Server& server, const SettingsHooks& hooks) {
  return
      [&server, choose = hooks.chooseMarkdownFile](http::Response& response, const http::Request& request) {
        std::string chosen;
        if (choose && choose(chosen)) {
          if (const std::optional<std::string> path = platform::makeAbsolute(chosen)) server.openFile(*path);
        }
        http::redirect(response, request, "/", 303);
      };
}

}  // namespace tolva::server
