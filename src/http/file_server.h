#pragma once
// The static file handler for one folder, as users of a mainstream web
// platform's standard file server know it.

#include <string>

#include "http/memory_budget.h"
#include "http/request.h"
#include "http/response.h"

namespace tolva::http {

class FileServer {
 public:
  // `root` is an absolute, cleaned folder path of the native flavour.
  // Listings are made within `budget` when one is given (it must outlive
  // the handler and its responses).
  explicit FileServer(std::string root, MemoryBudget* budget = nullptr);

  // Where the files it serves may really lie, links resolved.
  enum class Reach {
    insideRoot,  // inside the root's real location; anything else is missing
    anywhere,    // for a file the caller vouches for (the document itself)
  };

  // Answers the request completely: cleans the URL path and maps it below
  // the root (a name with a backslash, a colon or a reserved device name
  // counts as missing); files with type, length, Last-Modified, conditionals
  // and ranges; relative 301 redirects for ".../index.html", for a folder
  // without its trailing slash and for a file with one; a folder's
  // index.html, else a sorted listing; plain-text 404 / 403 / 500. Links
  // that lead outside the root (`reach`), link loops and overlong names
  // are missing, and listings leave such links out. Every answer carries
  // "nosniff" and "Cross-Origin-Resource-Policy: same-origin"; all but
  // listings "Content-Security-Policy: sandbox" (the folder's files get an
  // opaque origin), listings a policy that lets nothing run or load.
  void serve(Response& response, const Request& request, Reach reach = Reach::insideRoot) const;

  const std::string& root() const { return root_; }

 private:
  void answer(Response& response, const Request& request, Reach reach) const;

  std::string root_;
  MemoryBudget* budget_;
};

}  // namespace tolva::http
