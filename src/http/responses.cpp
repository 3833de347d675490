/*
 * Fills in a response for two common outcomes, an error and a redirect. Both replace any body set
 * earlier, but only the error also overrides an existing Content-Type.
 */
#include "http/responses.h"

#include <string>

#include "http/escaping.h"

namespace tolva::http {

void writeError(Response& response, int status, std::string_view message) {
  // A length set for the earlier body would not fit the message.
  response.removeHeader("Content-Length");
  response.setHeader("Content-Type", "text/plain; charset=utf-8");
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.setStatus(status);
  std::string body;
  body.reserve(message.size() + 1);
  body.append(message);
  body.push_back('\n');
  response.setBody(std::move(body));
}

void redirect(Response& response, const Request& request, std::string_view location, int status) {
  const std::string target = escapeNonAscii(location);
  // Must be read before Content-Type is set below, or the type added here would suppress the body.
  const bool hadType = response.header("Content-Type").has_value();
  response.setHeader("Location", target);
  response.setStatus(status);
  const bool get = request.method == "GET";
  if (!hadType && (get || request.method == "HEAD")) {
    response.setHeader("Content-Type", "text/html; charset=utf-8");
  }
  // Only GET gets the body: HEAD has none, and other methods' clients don't show it.
  if (!hadType && get) {
    std::string body = "<a href=\"";
    body += escapeHtml(target);
    body += "\">";
    body += statusText(status);
    body += "</a>.\n";
    response.setBody(std::move(body));
  } else {
    // Clears any body set earlier, which would otherwise go out with the redirect.
    response.setBody(std::string());
  }
}

}  // namespace tolva::http
