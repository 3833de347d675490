// The theme endpoint: the page's theme button stores the new choice here.

#include "http/query.h"
#include "http/responses.h"
#include "server/handlers.h"

namespace tolva::server {

http::Handler setThemeHandler(Server& server, const SettingsHooks& hooks) {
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

}  // namespace tolva::server
