/*
 * Writes a small folder tree to disk, asks the file server for paths in it and compares status,
 * body and headers with fixed expectations. Requests go straight to the server as in-memory
 * objects, so no socket is involved. One file lies beside the served root and holds a marker
 * string, which the random-path test looks for in the answers. The 403 test gives up root rights
 * for its duration, since permission bits would not stop root.
 */
#include "http/file_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "http/request_target.h"
#include "support.h"

namespace tolva::http {
namespace {

namespace fs = std::filesystem;
using testing::headerOr;
using testing::makeRequest;
using testing::TempFolder;

class FileServerTest : public ::testing::Test {
 protected:
  FileServerTest() : server_((folder_.path() / "root").string()) {
    folder_.write("outside.txt", "SECRET");
    folder_.write("root/hello.txt", "hello world");
    folder_.write("root/notes.md", "# Notes\n");
    folder_.write("root/sub/index.html", "<h1>index</h1>");
    folder_.write("root/list/b.txt", "b");
    // The names here strain the listing: a space, HTML specials, URL delimiters, a non-ASCII
    // letter and a colon that could pass for the end of a URL scheme.
    folder_.write("root/list/a b.txt", "a");
    folder_.write("root/list/c&<\">.txt", "c");
    folder_.write("root/list/q?#%.txt", "q");
    folder_.write("root/list/\xC3\xA9.txt", "e");
    folder_.write("root/list/x:y", "colon");
    folder_.makeFolder("root/list/d");
    folder_.makeFolder("root/list/Z");
  }

  // The path is passed in decoded form, so a percent sign in it is a plain character of the name.
  Response get(std::string path, std::initializer_list<std::pair<std::string, std::string>> headers = {},
               std::string query = "", std::string method = "GET") const {
    Response response;
    server_.serve(response, makeRequest(std::move(method), std::move(path), headers, std::move(query)));
    return response;
  }

  // Must stay declared before server_: members are initialised in declaration order, and server_
  // is built from this folder's path.
  TempFolder folder_;
  FileServer server_;
};

TEST_F(FileServerTest, SendsFilesWithTypeLengthAndDate) {
  const Response response = get("/hello.txt");
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.body(), "hello world");
  EXPECT_EQ(headerOr(response, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(headerOr(response, "Content-Length"), "11");
  EXPECT_FALSE(headerOr(response, "Last-Modified").empty());
  // Markdown has no registered type: it is sniffed as text.
  EXPECT_EQ(headerOr(get("/notes.md"), "Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(FileServerTest, ConditionalsAndRangesApplyToFiles) {
  const std::string modified = headerOr(get("/hello.txt"), "Last-Modified");
  const Response notModified = get("/hello.txt", {{"If-Modified-Since", modified}});
  EXPECT_EQ(notModified.status(), 304);
  EXPECT_EQ(notModified.body(), "");
  // The file has 11 bytes, so an open range from 6 covers offsets 6 to 10; Content-Range counts
  // the last offset in and then gives the full size.
  const Response part = get("/hello.txt", {{"Range", "bytes=6-"}});
  EXPECT_EQ(part.status(), 206);
  EXPECT_EQ(part.body(), "world");
  EXPECT_EQ(headerOr(part, "Content-Range"), "bytes 6-10/11");
  const Response head = get("/hello.txt", {}, "", "HEAD");
  EXPECT_EQ(head.body(), "");
  EXPECT_EQ(headerOr(head, "Content-Length"), "11");
}

TEST_F(FileServerTest, LargeFilesAreStreamedFromTheFile) {
  std::string big(6u << 20, '\0');
  // The period 251 shares no factor with a power of two, so a piece read from an offset wrong by,
  // say, 4096 bytes would not match.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
  folder_.write("root/big.bin", big);
  const Response response = get("/big.bin");
  EXPECT_EQ(response.status(), 200);
  ASSERT_TRUE(response.streamedBody());
  EXPECT_EQ(response.streamedBody()->length, big.size());
  EXPECT_EQ(response.streamedBody()->read(5u << 20, 1000), big.substr(5u << 20, 1000));
  // Ten bytes remain at this offset, so asking for 20 yields no value instead of a short piece.
  EXPECT_FALSE(response.streamedBody()->read(big.size() - 10, 20));
}

TEST_F(FileServerTest, RelativeRedirects) {
  struct Case {
    std::string path;
    std::string query;
    std::string location;
  };
  // Locations are relative to the requested path: a browser resolves list/ against /list to
  // /list/, and ../hello.txt against /hello.txt/ to /hello.txt. The index.html rule goes by the
  // name alone, as /missing/index.html redirects though no such folder was made.
  const Case cases[] = {
      {"/list", "", "list/"},
      {"/list", "x=1", "list/?x=1"},
      {"/sub/index.html", "", "./"},
      {"/index.html", "", "./"},
      {"/missing/index.html", "", "./"},
      {"/hello.txt/", "", "../hello.txt"},
      {"/list/d", "", "d/"},
      {"/odd name?%", "", "odd%20name%3F%25/"},
      {"/list/a b.txt/", "", "../a%20b.txt"},
  };
  folder_.makeFolder("root/odd name?%");
  for (const Case& c : cases) {
    const Response response = get(c.path, {}, c.query);
    EXPECT_EQ(response.status(), 301) << c.path;
    EXPECT_EQ(headerOr(response, "Location"), c.location) << c.path;
  }
}

TEST_F(FileServerTest, FolderIndexPage) {
  const Response response = get("/sub/");
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.body(), "<h1>index</h1>");
  EXPECT_EQ(headerOr(response, "Content-Type"), "text/html; charset=utf-8");
}

TEST_F(FileServerTest, FolderListingIsSortedAndEscaped) {
  const Response response = get("/list/");
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(headerOr(response, "Content-Type"), "text/html; charset=utf-8");
  // Order is by byte value: Z (0x5A) precedes a (0x61), the name starting with 0xC3 comes last,
  // and folders are mixed in with files. Names are percent-encoded in the link but HTML-escaped in
  // the text. The link to x:y starts with ./ because a browser would otherwise take x for a URL
  // scheme.
  EXPECT_EQ(response.body(),
            "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n"
            "<a href=\"Z/\">Z/</a>\n"
            "<a href=\"a%20b.txt\">a b.txt</a>\n"
            "<a href=\"b.txt\">b.txt</a>\n"
            "<a href=\"c&%3C%22%3E.txt\">c&amp;&lt;&#34;&gt;.txt</a>\n"
            "<a href=\"d/\">d/</a>\n"
            "<a href=\"q%3F%23%25.txt\">q?#%.txt</a>\n"
            "<a href=\"./x:y\">x:y</a>\n"
            "<a href=\"%C3%A9.txt\">\xC3\xA9.txt</a>\n"
            "</pre>\n");
  const std::string modified = headerOr(response, "Last-Modified");
  EXPECT_FALSE(modified.empty());
  EXPECT_EQ(get("/list/", {{"If-Modified-Since", modified}}).status(), 304);
}

TEST_F(FileServerTest, MissingNamesAre404) {
  // These files are created for real, so their 404s come from refusing the name and not from an
  // absent file.
  folder_.write("root/CON.txt", "device");
  folder_.write("root/con", "device");
  folder_.write("root/a\\b.txt", "backslash");
  folder_.write("root/lpt1", "device");
  folder_.write("root/sub/Aux.md", "device");
  folder_.write("root/COM\xC2\xB9.log", "device");
  folder_.write("root/conout$", "device");
  folder_.write("root/nul .txt", "device");
  using namespace std::string_literals;
  // The s suffix on the last entry keeps its trailing NUL; without it the string would name the
  // existing /hello.txt. The file x:y is refused here even though the listing links to it.
  for (const std::string& path : std::vector<std::string>{
           "/missing.txt"s, "/hello.txt/more", "/CON.txt", "/con", "/a\\b.txt", "/lpt1", "/sub/Aux.md",
           "/COM\xC2\xB9.log", "/conout$", "/list/x:y", "/nul .txt", "/hello.txt\0"s}) {
    const Response response = get(path);
    EXPECT_EQ(response.status(), 404) << path;
    EXPECT_EQ(response.body(), "404 page not found\n") << path;
    EXPECT_EQ(headerOr(response, "Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(headerOr(response, "X-Content-Type-Options"), "nosniff");
  }
  // Names that merely resemble devices are ordinary.
  folder_.write("root/console.txt", "fine");
  // A second digit makes com10 an ordinary name, while lpt1 above is refused.
  folder_.write("root/com10", "fine");
  EXPECT_EQ(get("/console.txt").status(), 200);
  EXPECT_EQ(get("/com10").status(), 200);
}

// The superuser reads any file: as root, the request is served with the
// effective user "nobody" (the folders opened to it), as any other user
// would meet the file.
class UnprivilegedScope {
 public:
  // Takes the folders on the way to the file. Other users need the execute bit to pass through
  // them, and it has to be added before the switch, while the process still has root rights.
  explicit UnprivilegedScope(const std::vector<fs::path>& folders) {
    if (geteuid() != 0) return;
    for (const auto& folder : folders) fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    // Only the effective user changes; the saved user ID stays root, which lets the destructor
    // switch back.
    dropped_ = seteuid(kNobody) == 0;
  }
  ~UnprivilegedScope() {
    if (dropped_) static_cast<void>(seteuid(0));
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool dropped_ = false;
};

TEST_F(FileServerTest, UnreadableFilesAre403) {
  folder_.write("root/locked.txt", "locked");
  const fs::path locked = folder_.path() / "root/locked.txt";
  fs::permissions(locked, fs::perms::none);
  UnprivilegedScope unprivileged({folder_.path(), folder_.path() / "root"});
  // Checks the setup itself: if the file could still be opened, the status below would say nothing
  // about how the server treats unreadable files.
  ASSERT_FALSE(std::ifstream(locked).good()) << "the file should be unreadable to this user";
  const Response response = get("/locked.txt");
  EXPECT_EQ(response.status(), 403);
  EXPECT_EQ(response.body(), "403 Forbidden\n");
}

TEST_F(FileServerTest, FollowsLinksLikeOpening) {
  std::error_code error;
  fs::create_symlink(folder_.path() / "root/hello.txt", folder_.path() / "root/link.txt", error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(get("/link.txt").body(), "hello world");
}

// Thousands of hostile paths: none may reach the file beside the root.
TEST_F(FileServerTest, HostilePathsNeverLeaveTheRoot) {
  const std::vector<std::string> pieces = {
      "..",     ".",         "/",   "\\",    "%2e%2e", "%2E%2e", "%2f",  "%5c", "%5C",  "outside.txt",
      "root",   "hello.txt", "%00", "..%2f", "..%5c",  "%252e",  "....", "..;", ":",    "C:",
      "%c0%ae", "\xC0\xAE",  "~",   "list",  "sub",    "//",     "%",    "%2",  "?x=1", "#",
  };
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(1, 14);
  int served = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string target = "/";
    const int n = count(random);
    for (int i = 0; i < n; ++i) target += pieces[pick(random)];
    // Every 97th round adds an overlong run of dots, and every 89th puts a 300-letter folder and
    // two parent steps in front. Round 0 gets both.
    if (round % 97 == 0) target += std::string(5000, '.') + "/outside.txt";
    if (round % 89 == 0) target = "/" + std::string(300, 'a') + "/../../" + target;
    // Both the decoded form (as the listener delivers it) and the raw text.
    for (const bool decode : {true, false}) {
      std::string path = target;
      if (decode) {
        const auto parsed = parseRequestTarget(target);
        // A rejected target has no decoded form to try; its raw text still gets its turn in the
        // next pass.
        if (!parsed) continue;
        path = parsed->path;
      }
      const Response response = get(path);
      ASSERT_EQ(response.body().find("SECRET"), std::string_view::npos) << path;
      if (response.status() == 200) ++served;
    }
  }
  EXPECT_GT(served, 0);  // the generator does reach real files
}

}  // namespace
}  // namespace tolva::http
