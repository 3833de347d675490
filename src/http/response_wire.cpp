/*
 * Writes a response's status line and headers, in one pass over the handler's headers followed by
 * the ones added here. That pass holds back the headers that govern body length and connection
 * reuse, and notes which others are present, so that the later steps fill gaps without duplicating
 * them. The length or chunked header is then chosen from the kind of body, and the connection
 * header from the options.
 */
#include "http/response_wire.h"

#include "http/media_type.h"

namespace tolva::http {

namespace {

void appendHeaderLine(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += ": ";
  // A line break in a value would let it forge headers of its own.
  for (const char c : value) out.push_back((c == '\r' || c == '\n') ? ' ' : c);
  out += "\r\n";
}

bool isHtmlType(std::string_view type) {
  constexpr std::string_view kHtml = "text/html";
  return type.size() >= kHtml.size() && sameHeaderName(type.substr(0, kHtml.size()), kHtml);
}

bool isDecimal(std::string_view text) {
  // Nineteen digits always fit an unsigned 64-bit integer; twenty may not.
  if (text.empty() || text.size() > 19) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool statusAllowsBody(int status) {
  return !(status >= 100 && status < 200) && status != 204 && status != 304;
}

void appendResponseHead(std::string& out, Response& response, const WireOptions& options) {
  int status = response.status();
  // Corrected before the body check below, and stored back so that the caller sees the status that
  // was written.
  if (status < 100 || status > 999) {
    status = 500;
    response.setStatus(status);
  }
  const bool bodyAllowed = statusAllowsBody(status);
  const std::string_view body = response.body();

  out += "HTTP/1.1 ";
  out += std::to_string(status);
  out += ' ';
  out += statusText(status);
  out += "\r\n";

  bool hasType = false, hasDate = false, hasNoSniff = false, hasFrameOptions = false;
  std::string_view givenLength, type;
  for (const Header& header : response.headers()) {
    if (sameHeaderName(header.name, "Content-Length")) {
      // Kept aside for the HEAD case below; with several such headers the last one counts.
      givenLength = header.value;
      continue;
    }
    if (sameHeaderName(header.name, "Transfer-Encoding") || sameHeaderName(header.name, "Connection"))
      continue;
    if (sameHeaderName(header.name, "Content-Type")) {
      hasType = true;
      type = header.value;
    }
    if (sameHeaderName(header.name, "Date")) hasDate = true;
    if (sameHeaderName(header.name, "X-Content-Type-Options")) hasNoSniff = true;
    if (sameHeaderName(header.name, "X-Frame-Options")) hasFrameOptions = true;
    appendHeaderLine(out, header.name, header.value);
  }
  // Declared outside the block because the view in "type" points into it until the frame check
  // below, which thus also covers a body sniffed as HTML.
  std::string sniffed;
  if (bodyAllowed && !hasType && !body.empty() && !response.streamedBody()) {
    sniffed = sniffMediaType(body);
    type = sniffed;
    appendHeaderLine(out, "Content-Type", sniffed);
  }
  // No browser guesses another type than the one given, and no other site
  // frames an HTML answer (and steers clicks onto it).
  if (!hasNoSniff) appendHeaderLine(out, "X-Content-Type-Options", "nosniff");
  if (!hasFrameOptions && isHtmlType(type)) appendHeaderLine(out, "X-Frame-Options", "DENY");
  if (!hasDate && !options.date.empty()) appendHeaderLine(out, "Date", options.date);
  if (bodyAllowed) {
    if (response.producedBody()) {
      // Without chunks no length is announced either, so only the end of the connection marks the
      // end of the body.
      if (options.chunked) appendHeaderLine(out, "Transfer-Encoding", "chunked");
    } else if (const auto& streamed = response.streamedBody()) {
      appendHeaderLine(out, "Content-Length", std::to_string(streamed->length));
    } else if (options.head && isDecimal(givenLength) && body.empty()) {
      appendHeaderLine(out, "Content-Length", givenLength);
    } else {
      appendHeaderLine(out, "Content-Length", std::to_string(body.size()));
    }
  }
  // Closing wins when both options are set.
  if (options.close) {
    out += "Connection: close\r\n";
  } else if (options.keepAliveHeader) {
    out += "Connection: keep-alive\r\n";
  }
  out += "\r\n";
}

}  // namespace tolva::http
