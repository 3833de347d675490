#pragma once
// Routes requests by path: exact patterns, and prefix patterns ending in "/".

#include <string>
#include <vector>

#include "http/request.h"
#include "http/response.h"

namespace tolva::http {

class Router {
 public:
  // A pattern ending in "/" matches every path that begins with it; any
  // other pattern matches that path only. The longest match wins.
  void handle(std::string pattern, Handler handler);

  // Before matching: a path that is not in canonical form (cleanUrlPath,
  // keeping a trailing slash) is redirected to the cleaned path with 307,
  // query kept; so is a path equal to a prefix pattern without its slash
  // ("/__tolva/assets" -> "/__tolva/assets/"). No match: 404.
  void serve(Response& response, const Request& request) const;

 private:
  struct Route {
    std::string pattern;
    Handler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace tolva::http
