#include "http/file_server.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "http/conditionals.h"
#include "http/content.h"
#include "http/escaping.h"
#include "http/http_date.h"
#include "http/local_names.h"
#include "http/responses.h"
#include "platform/paths.h"
#include "platform/real_path.h"

namespace tolva::http {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIndexPage = "/index.html";

// A listing is the handler's own markup (names escaped), not the folder's
// content: it keeps the server's origin, so that its links lead on with the
// browser's cookies, but nothing in it may run or load.
constexpr const char* kListingPolicy = "default-src 'none'; base-uri 'none'; form-action 'none'";

// Everything else it answers may come from anyone (a cloned repository):
// "sandbox" without allow-same-origin gives a page or an SVG an opaque
// origin and no scripts, so it can reach neither the server's own pages and
// endpoints nor other files, and sends no SameSite cookie. Images, fonts and
// media still load in the server's own pages; downloads still work.
constexpr const char* kFolderContentPolicy = "sandbox";

// Headers of every answer: no type guessed from the content (a file without
// an extension that begins with "<html>" stays what its extension says), and
// no embedding by other sites.
void markFolderContent(Response& response) {
  if (!response.header("Content-Security-Policy")) {
    response.setHeader("Content-Security-Policy", kFolderContentPolicy);
  }
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.setHeader("Cross-Origin-Resource-Policy", "same-origin");
}

// What making a listing may need before its size is known: a folder of
// 100,000 entries takes about this much (the names, sorted, and the page).
// Once made, the listing holds only its page's size until it is sent.
constexpr std::uint64_t kListingMemory = 24u << 20;

// Paths are UTF-8 inside; this keeps them UTF-8 on systems whose narrow
// file names are in another encoding.
fs::path toFsPath(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The counterpart of toFsPath for a single name: only the last path element, as UTF-8 bytes.
std::string fromFsName(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// The length test must come first: for a shorter text the subtraction would wrap around and substr
// would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The last element of a URL path, as path.Base-like helpers give it.
std::string urlBase(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return ".";
  if (path == "/") return "/";
  // Trailing slashes are gone by now, so "/docs/a/" arrives here as "/docs/a" and gives "a".
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Relative redirects keep working under any prefix the folder is served at.
// `location` is already a URL (escaped), so a "?" or "%" in a name stays in the path.
void localRedirect(Response& response, const Request& request, std::string location) {
  // The query is carried over as received; otherwise the redirect would lose it. "/docs?x=1" leads
  // to "docs/?x=1".
  if (!request.rawQuery.empty()) location += "?" + request.rawQuery;
  response.setHeader("Location", std::move(location));
  response.setStatus(301);
  response.setBody(std::string());
}

void writeFileError(Response& response, const std::error_code& error) {
  // A link loop or an overlong name names no file that could be served.
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
      error == std::errc::too_many_symbolic_link_levels || error == std::errc::filename_too_long) {
    writeError(response, 404, "404 page not found");
  } else if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    writeError(response, 403, "403 Forbidden");
  } else {
    writeError(response, 500, "500 Internal Server Error");
  }
}

// A time that cannot be read is no error: the answer then simply goes without one. The cast is
// needed because the file clock may tick in other units than FileTime.
std::optional<FileTime> modificationTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return std::chrono::time_point_cast<FileTime::duration>(std::chrono::file_clock::to_sys(time));
}

// A link's href in a listing: the name as a URL path, with "./" before a
// name whose first element holds a colon so it is not read as a scheme.
std::string listingHref(std::string_view name) {
  std::string href = escapeUrlPath(name);
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos && name.substr(0, colon).find('/') == std::string_view::npos) {
    href.insert(0, "./");
  }
  return href;
}

// Whether a folder entry may be listed: a link only when it really leads
// inside `inside` (no folder given: anywhere).
bool listable(const fs::directory_entry& entry, const std::string* inside) {
  if (inside == nullptr) return true;
  std::error_code error;
  const std::u8string utf8 = entry.path().u8string();
  const std::string name(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  if (!entry.is_symlink(error) && !platform::isReparsePoint(name)) return true;
  const platform::RealPath real = platform::realPath(name);
  return real.failure == platform::RealPath::Failure::none && platform::liesWithin(real.path, *inside);
}

void writeListing(Response& response, const Request& request, const fs::path& folder,
                  const std::string* inside, MemoryBudget* budget) {
  // Made within the budget, and held there until sent.
  const std::shared_ptr<MemoryBudget::Grant> grant = budget ? budget->reserve(kListingMemory) : nullptr;
  if (grant) response.keepUntilSent(grant);
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    writeFileError(response, error);
    return;
  }
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!listable(*it, inside)) continue;
    std::error_code typeError;
    std::string name = fromFsName(it->path());
    if (it->is_directory(typeError)) name += "/";
    names.push_back(std::move(name));
  }
  if (error) {
    writeError(response, 500, "500 Internal Server Error");
    return;
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Compare names without the folder mark, as the entries are sorted by name.
    std::string_view x = a, y = b;
    if (x.ends_with('/')) x.remove_suffix(1);
    if (y.ends_with('/')) y.remove_suffix(1);
    return x < y;
  });

  const auto modified = modificationTime(folder);
  if (isNotModifiedSince(request, modified)) {
    writeNotModified(response);
    return;
  }
  if (modified && modified->time_since_epoch().count() != 0) {
    response.setHeader("Last-Modified", formatHttpDate(*modified));
  }
  std::string body = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
  for (const std::string& name : names) {
    body += "<a href=\"";
    body += listingHref(name);
    body += "\">";
    body += escapeHtml(name);
    body += "</a>\n";
  }
  body += "</pre>\n";
  response.setHeader("Content-Type", "text/html; charset=utf-8");
  response.setHeader("Content-Security-Policy", kListingPolicy);
  response.setStatus(200);
  std::vector<std::string>().swap(names);
  body.shrink_to_fit();
  if (grant) grant->shrinkTo(body.capacity());
  response.setBody(std::move(body));
}

// `name` is the name the file was asked by, which gives its type even when
// it is reached through a link.
void writeFile(Response& response, const Request& request, const fs::path& file, const std::string& name,
               std::uint64_t size) {
  errno = 0;
  // Shared: a streamed answer keeps reading the file after this returns.
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (!*in) {
    const int code = errno;
    writeFileError(response, std::error_code(code == 0 ? EIO : code, std::generic_category()));
    return;
  }
  const ContentReader read = [in](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
    std::string bytes(length, '\0');
    in->clear();
    in->seekg(static_cast<std::streamoff>(offset));
    in->read(bytes.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(in->gcount()) != length) return std::nullopt;
    return bytes;
  };
  serveReadableContent(response, request, name, modificationTime(file), size, read);
}

}  // namespace

FileServer::FileServer(std::string root, MemoryBudget* budget) : root_(std::move(root)), budget_(budget) {}

void FileServer::serve(Response& response, const Request& request, Reach reach) const {
  answer(response, request, reach);
  markFolderContent(response);
}

void FileServer::answer(Response& response, const Request& request, Reach reach) const {
  const std::string urlPath =
      (!request.path.empty() && request.path.front() == '/') ? request.path : "/" + request.path;

  if (endsWith(urlPath, kIndexPage)) {
    localRedirect(response, request, "./");
    return;
  }

  const std::string name = platform::cleanUrlPath(urlPath);
  if (!isServablePath(std::string_view(name).substr(1))) {
    writeError(response, 404, "404 page not found");
    return;
  }
  const std::string joined =
      platform::joinPath(platform::kNativePathStyle, root_, std::string_view(name).substr(1));
  fs::path target = toFsPath(joined);
  // Links may lead anywhere: what lies outside the root's real location is
  // missing. From here on the target is named by its real location, so a
  // link put in its way after this look leads nowhere else.
  std::string realRoot;
  if (reach == Reach::insideRoot) {
    const platform::RealPath real = platform::realPath(joined);
    if (real.failure == platform::RealPath::Failure::none) {
      const platform::RealPath root = platform::realPath(root_);
      if (root.failure != platform::RealPath::Failure::none || !platform::liesWithin(real.path, root.path)) {
        writeError(response, 404, "404 page not found");
        return;
      }
      realRoot = root.path;
      target = toFsPath(real.path);
    } else if (real.failure != platform::RealPath::Failure::other) {
      writeError(response, 404, "404 page not found");
      return;
    }
  }
  const std::string* inside = realRoot.empty() ? nullptr : &realRoot;

  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (error || !fs::exists(status)) {
    writeFileError(response, error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    return;
  }

  const bool isFolder = fs::is_directory(status);
  if (isFolder && urlPath.back() != '/') {
    localRedirect(response, request, escapeUrlPath(urlBase(urlPath)) + "/");
    return;
  }
  if (!isFolder && urlPath.back() == '/') {
    std::string base = urlBase(urlPath);
    if (base == "/" || base == ".") base.clear();
    localRedirect(response, request, "../" + escapeUrlPath(base));
    return;
  }

  fs::path file = target;
  fs::file_status fileStatus = status;
  if (isFolder) {
    const fs::path index = target / "index.html";
    std::error_code indexError;
    const fs::file_status indexStatus = fs::status(index, indexError);
    // An index that is a link leading outside is not there (nor listed).
    if (indexError || !fs::exists(indexStatus) || !listable(fs::directory_entry(index, indexError), inside)) {
      writeListing(response, request, target, inside, budget_);
      return;
    }
    file = index;
    fileStatus = indexStatus;
    if (fs::is_directory(indexStatus)) {
      writeListing(response, request, index, inside, budget_);
      return;
    }
  }

  // Devices, pipes and sockets could block or never end: they are not served.
  if (!fs::is_regular_file(fileStatus)) {
    writeError(response, 403, "403 Forbidden");
    return;
  }
  const std::uint64_t size = fs::file_size(file, error);
  if (error) {
    writeFileError(response, error);
    return;
  }
  writeFile(response, request, file, isFolder ? std::string("index.html") : fromFsName(toFsPath(joined)),
            size);
}

}  // namespace tolva::http
