#include "http/query.h"
#include "platform/clock.h"
#include "server/containment.h"
#include "server/handlers.h"
#include "server/stamps.h"

namespace tolva::server {

http::Handler statusHandler(const Server& server, Heartbeat& heartbeat) {
  return [&server, &heartbeat](http::Response& response, const http::Request& request) {
    // Every poll is a sign of life, whatever else it carries.
    heartbeat.store(platform::wallClockNanos());
    const std::string path = http::QueryValues::parse(request.rawQuery).first("p");
    const std::optional<std::string> resolved = server.resolve(path);
    // A path that leads outside the folder is refused here as by its page.
    const bool refused =
        !resolved || (path != "/" && reachOf(server.document().baseDir, *resolved) == Reach::outside);
    const std::string stamp = refused ? std::string(kHelpStamp) : fileStamp(*resolved);
    response.setStatus(200);
    response.setHeader("Content-Type", "application/json");
    response.setBody(statusBody(stamp));
  };
}

}  // namespace tolva::server
