#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/fatal.h"
#include "app/messages.h"
#include "app/usage.h"
#include "app/watchdog.h"
#include "highlight/theme_css.h"
#include "http/listener.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process_limits.h"
#include "platform/random.h"
#include "platform/threads.h"
#include "server/access_key.h"
#include "server/embedded_files.h"
#include "server/help_source.h"
#include "server/loopback_address.h"
#include "server/markdown_converter.h"
#include "server/page.h"
#include "server/recent_documents.h"
#include "server/routes.h"
#include "settings/recent_files.h"
#include "settings/theme_file.h"

namespace tolva::app {
namespace {

std::string_view embedded(std::string_view name) {
  const std::optional<std::string_view> data = server::findEmbeddedFile(name);
  if (!data) fatal(missingBuiltInFile(name));
  return *data;
}

// 32 hex digits of 128 random bits: the page nonce and the access secrets.
std::string randomSecret() {
  const std::optional<std::string> random = platform::secureRandomBytes(16);
  if (!random) fatal(noRandomSource());
  return server::nonceFromBytes(*random);
}

// A loopback address of this run (see loopback_address.h).
std::string randomLoopbackAddress() {
  while (true) {
    const std::optional<std::string> random = platform::secureRandomBytes(server::kLoopbackAddressBytes);
    if (!random) fatal(noRandomSource());
    if (std::optional<std::string> address = server::loopbackAddressFrom(*random)) return std::move(*address);
  }
}

server::PageShell preparePageShell(const server::AccessSecrets& secrets) {
  std::string error;
  std::optional<server::PageShell> shell = server::PageShell::create(
      embedded("web/page.html"), randomSecret(), secrets.endpointToken, server::viewerConverter(), error);
  if (!shell) fatal(badPageTemplate(error));
  return std::move(*shell);
}

server::SettingsHooks settingsHooks(const server::AccessSecrets& secrets) {
  server::SettingsHooks hooks;
  hooks.helpSource = [token = secrets.endpointToken] { return server::helpSource(token); };
  hooks.saveTheme = [](const std::string& theme) { settings::saveTheme(theme); };
  hooks.knownRecentFile = [](const std::string& path) {
    return settings::knownRecentFile(server::recentDocuments(), path);
  };
  hooks.chooseMarkdownFile = [](std::string& path) { return platform::chooseMarkdownFile(path); };
  return hooks;
}

// The address always goes to standard error, so that a user whose browser
// did not come up can open it by hand; a launch seen to fail is said there
// too, and in a box whose text can be copied. The box waits on a thread of
// its own while the server runs.
// Returns the call that removes what the launch left for the browser.
std::function<void()> openBrowserOrSayWhere(const std::string& url) {
  platform::writeStandardError(addressLine(url));
  return platform::openBrowser(url, [url] {
    platform::writeStandardError(browserFailedLine());
    std::thread([url] { platform::noticeUI(browserFailedNotice(url)); }).detach();
  });
}

}  // namespace

int run(int argc, char** argv) {
  platform::attachConsole();
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  if (arguments.size() > 1 && (arguments[1] == "--version" || arguments[1] == "-v")) {
    std::printf("%s %s\n", kProductName, kVersion);
    return 0;
  }
  if (arguments.size() > 1 && isHelpFlag(arguments[1])) {
    platform::writeStandardOutput(usageText(settings::themeFile(), settings::recentFile()));
    return 0;
  }
  // One descriptor per connection: the default soft limit would stop all
  // service at about a thousand idle ones.
  platform::raiseDescriptorLimit();
  // One thread per connection: without a limit each could bring a heap of
  // its own and use up the address space that the threads' stacks need.
  platform::limitHeapArenas();

  static const server::AccessSecrets secrets{randomSecret(), randomSecret()};
  static const server::PageShell shell = preparePageShell(secrets);
  server::StyleSheets sheets{
      std::string(embedded("web/base.css")),
      highlight::buildThemeCSS("github", embedded("sheets/github-markdown-light.css")),
      highlight::buildThemeCSS("github-dark", embedded("sheets/github-markdown-dark.css")),
  };
  static server::Server documentServer(
      std::move(sheets), settings::loadTheme(), shell,
      [](const std::string& path) { settings::rememberRecentFile(server::recentDocuments(), path); });

  std::string documentPath;
  if (arguments.size() > 1) {
    documentPath = arguments[1];
  } else {
    platform::chooseMarkdownFile(documentPath);
  }
  if (!documentPath.empty()) {
    const std::optional<std::string> absolute = platform::makeAbsolute(documentPath);
    if (!absolute) fatal(noAbsolutePath(documentPath));
    documentServer.openFile(*absolute);
  }

  static server::Heartbeat heartbeat{0};
  std::string address = randomLoopbackAddress();
  std::string error;
  std::unique_ptr<http::Listener> listener = http::Listener::open(address, 0, error);
  if (!listener) {
    // Some systems route 127.0.0.1 alone; there the cookie is shared with the
    // address's other ports again, but the viewer still works.
    address = server::kFallbackLoopbackAddress;
    listener = http::Listener::open(address, 0, error);
  }
  if (!listener) fatal(listenFailed(error));
  heartbeat.store(platform::wallClockNanos());
  // The address carries the access key: only the browser opened here, and
  // whoever reads standard error (the user who started the viewer), get in.
  // Whatever led the browser to it goes once the key has come back, or on
  // the way out. Requests wait in the listener's queue until serving starts.
  static const std::function<void()> forgetLaunch =
      openBrowserOrSayWhere(server::openingAddress(address, listener->port(), secrets.key));
  static server::RetryStamps retries;
  static const server::SettingsHooks hooks = settingsHooks(secrets);
  http::Handler routes = server::buildRoutes(documentServer, heartbeat, retries, hooks, secrets, address,
                                             listener->port(), [] { forgetLaunch(); });

  std::thread([] {
    const WatchdogClock clock{platform::wallClockNanos,
                              [](std::chrono::nanoseconds tick) { std::this_thread::sleep_for(tick); }};
    runWatchdog(heartbeat, clock, [] {
      forgetLaunch();
      std::fflush(nullptr);
      std::_Exit(0);
    });
  }).detach();

  const std::string failure = serveFailed(listener->serve(std::move(routes)));
  forgetLaunch();
  fatal(failure);
}

}  // namespace tolva::app
