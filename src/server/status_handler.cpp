/*
 * Answers a page's poll with the current stamp of its document and records when the poll came.
 */
#include "http/query.h"
#include "platform/clock.h"
#include "server/handlers.h"
#include "server/stamps.h"

namespace tolva::server {

http::Handler statusHandler(const Server& server, Heartbeat& heartbeat) {
  return [&server, &heartbeat](http::Response& response, const http::Request& request) {
    // Every poll is a sign of life, whatever else it carries.
    heartbeat.store(platform::wallClockNanos());
    const std::string path = http::QueryValues::parse(request.rawQuery).first("p");
    const std::optional<std::string> resolved = server.resolve(path);
    // A path that does not resolve gets the help page's own stamp, so that page stays as it is
    // until a document is opened.
    const std::string stamp = resolved ? fileStamp(*resolved) : kHelpStamp;
    response.setStatus(200);
    response.setHeader("Content-Type", "application/json");
    response.setBody(statusBody(stamp));
  };
}

}  // namespace tolva::server
