// The endpoints that switch the current document: to a file of the recent
// list, or to the file chosen in the open-file dialog.

#include "http/query.h"
#include "http/responses.h"
#include "platform/paths.h"
#include "server/handlers.h"
#include "server/markdown_name.h"

namespace tolva::server {

http::Handler openRecentHandler(Server& server, const SettingsHooks& hooks) {
  return [&server, known = hooks.knownRecentFile](http::Response& response, const http::Request& request) {
    const std::string requested = http::QueryValues::parse(request.rawQuery).first("p");
    const std::optional<std::string> path = platform::makeAbsolute(requested);
    // Only listed files may be opened: the endpoint must not become a way to
    // open any file a page names.
    if (!path || !isMarkdown(*path) || !known || !known(*path)) {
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
