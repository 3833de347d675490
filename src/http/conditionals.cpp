/*
 * Decides whether a request should proceed, be answered as not modified, or fail, by comparing its
 * conditional headers with the response's Etag and a modification time. Each header has a check
 * that returns a three-way Condition, and checkPreconditions combines them in a fixed order where
 * a tag condition displaces its date counterpart. The Etag therefore has to be on the response
 * before the checks run. A Range header survives only if If-Range does not rule it out.
 */
#include "http/conditionals.h"

#include "http/http_date.h"

namespace tolva::http {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The value none means the header is absent or cannot be applied, which lets the caller fall back
// to the next condition; isFalse is a real mismatch.
enum class Condition { none, isTrue, isFalse };

std::string_view trimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isGetOrHead(const Request& request) {
  return request.method == "GET" || request.method == "HEAD";
}

// Dates carry whole seconds, so the time is compared at that precision.
std::chrono::sys_seconds toSeconds(TimePoint time) {
  return std::chrono::floor<std::chrono::seconds>(time);
}

// A weak tag starts with W, not a quote, so it fails here even against an identical weak tag.
bool strongMatch(std::string_view a, std::string_view b) {
  return a == b && !a.empty() && a.front() == '"';
}

// Ignores the weakness mark on either side: W/"a" matches "a".
bool weakMatch(std::string_view a, std::string_view b) {
  if (a.substr(0, 2) == "W/") a.remove_prefix(2);
  if (b.substr(0, 2) == "W/") b.remove_prefix(2);
  return a == b;
}

std::string_view responseEtag(const Response& response) {
  return response.header("Etag").value_or("");
}

// Whether an If-Match / If-None-Match list ("*" or comma-separated entity
// tags) names the response's tag under `match`. A malformed tag ends the list.
bool etagListNames(std::string_view list, const Response& response,
                   bool (*match)(std::string_view, std::string_view)) {
  // Each pass consumes a comma or a whole tag, so the text shrinks and the loop ends.
  while (true) {
    list = trimSpace(list);
    if (list.empty()) return false;
    if (list.front() == ',') {
      list.remove_prefix(1);
      continue;
    }
    // A star matches without looking at the response's tag, even when there is none.
    if (list.front() == '*') return true;
    const ScannedEtag scanned = scanEtag(list);
    if (scanned.etag.empty()) return false;
    if (match(scanned.etag, responseEtag(response))) return true;
    list = scanned.rest;
  }
}

Condition checkIfMatch(const Request& request, const Response& response) {
  const std::string_view list = request.header("If-Match").value_or("");
  if (list.empty()) return Condition::none;
  return etagListNames(list, response, strongMatch) ? Condition::isTrue : Condition::isFalse;
}

Condition checkIfUnmodifiedSince(const Request& request, std::optional<TimePoint> modified) {
  const std::string_view value = request.header("If-Unmodified-Since").value_or("");
  if (value.empty() || !modified) return Condition::none;
  const auto since = parseHttpDate(value);
  if (!since) return Condition::none;
  // A file changed at 12:00:00.7 counts as 12:00:00 and so still satisfies a header date of
  // 12:00:00; without the rounding it would look newer than the date sent for it.
  return toSeconds(*modified) <= *since ? Condition::isTrue : Condition::isFalse;
}

Condition checkIfNoneMatch(const Request& request, const Response& response) {
  const std::string_view list = request.header("If-None-Match").value_or("");
  if (list.empty()) return Condition::none;
  // The result is inverted: a tag that matches makes the condition false, because the client
  // already holds that content.
  return etagListNames(list, response, weakMatch) ? Condition::isFalse : Condition::isTrue;
}

Condition checkIfModifiedSince(const Request& request, std::optional<TimePoint> modified) {
  if (!isGetOrHead(request)) return Condition::none;
  const std::string_view value = request.header("If-Modified-Since").value_or("");
  if (value.empty() || !modified) return Condition::none;
  const auto since = parseHttpDate(value);
  if (!since) return Condition::none;
  return toSeconds(*modified) <= *since ? Condition::isFalse : Condition::isTrue;
}

Condition checkIfRange(const Request& request, const Response& response, std::optional<TimePoint> modified) {
  if (!isGetOrHead(request)) return Condition::none;
  const std::string_view value = request.header("If-Range").value_or("");
  if (value.empty()) return Condition::none;
  const ScannedEtag scanned = scanEtag(value);
  // No valid tag at the start means the value is tried as a date below.
  if (!scanned.etag.empty()) {
    return strongMatch(scanned.etag, responseEtag(response)) ? Condition::isTrue : Condition::isFalse;
  }
  // Unlike the other date checks, an unknown time or unreadable date gives isFalse, not none, so
  // the range is dropped and the whole content is served.
  if (!modified) return Condition::isFalse;
  const auto date = parseHttpDate(value);
  if (!date) return Condition::isFalse;
  // Equality is required, not "at or before": parts may be joined only if they come from the same
  // state of the content.
  return *date == toSeconds(*modified) ? Condition::isTrue : Condition::isFalse;
}

// The Unix epoch itself stands for "no time", as zero times commonly do.
std::optional<TimePoint> knownTime(std::optional<TimePoint> modified) {
  if (modified && modified->time_since_epoch().count() == 0) return std::nullopt;
  return modified;
}

}  // namespace

// For W/"a", "b" the tag is W/"a", with its mark and quotes, and the rest begins at the comma. An
// unclosed quote or a forbidden character such as a space gives two empty views.
ScannedEtag scanEtag(std::string_view text) {
  text = trimSpace(text);
  std::size_t start = 0;
  if (text.substr(0, 2) == "W/") start = 2;
  if (text.size() - start < 2 || text[start] != '"') return {};
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') return {text.substr(0, i + 1), text.substr(i + 1)};
    if (!(c == 0x21 || (c >= 0x23 && c <= 0x7E) || c >= 0x80)) return {};
  }
  return {};
}

PreconditionResult checkPreconditions(const Request& request, const Response& response,
                                      std::optional<TimePoint> modified) {
  modified = knownTime(modified);
  Condition condition = checkIfMatch(request, response);
  // The date counts only when If-Match gave no verdict; a matching tag is enough even if the date
  // would fail.
  if (condition == Condition::none) condition = checkIfUnmodifiedSince(request, modified);
  if (condition == Condition::isFalse) return {Precondition::failed, {}};

  switch (checkIfNoneMatch(request, response)) {
    case Condition::isFalse:
      // A matching tag means "use your copy" for reads, but for other methods it means the request
      // must not be carried out.
      return {isGetOrHead(request) ? Precondition::notModified : Precondition::failed, {}};
    case Condition::none:
      // Reached only without If-None-Match, so a tag that differs is not overruled by a date that
      // says unchanged.
      if (checkIfModifiedSince(request, modified) == Condition::isFalse)
        return {Precondition::notModified, {}};
      break;
    case Condition::isTrue:
      break;
  }

  std::string_view range = request.header("Range").value_or("");
  if (!range.empty() && checkIfRange(request, response, modified) == Condition::isFalse) range = {};
  return {Precondition::proceed, range};
}

// Looks at the date alone; If-None-Match is not consulted here.
bool isNotModifiedSince(const Request& request, std::optional<TimePoint> modified) {
  return checkIfModifiedSince(request, knownTime(modified)) == Condition::isFalse;
}

void writeNotModified(Response& response) {
  response.removeHeader("Content-Type");
  response.removeHeader("Content-Length");
  response.removeHeader("Content-Encoding");
  if (response.header("Etag")) response.removeHeader("Last-Modified");
  response.setStatus(304);
  response.setBody(std::string());
}

}  // namespace tolva::http
