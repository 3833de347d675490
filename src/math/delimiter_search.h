#pragma once
// Searches for closing math delimiters within one line of inline text.
// Offsets are into the whole document text; `stop` is the end of the line as
// the inline text holds it (the end of a table cell, or the end of the
// document), so no search ever reaches into the next cell.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolva::math {

// The closing "$" of a "$...$" formula, searching [start, stop). A line feed
// or carriage return ends the search. A "$" closes when the backslash run in
// front of it is even and neither neighbour in the document is "$".
std::optional<std::size_t> findSingleDollarClose(std::string_view source, std::size_t start,
                                                 std::size_t stop);

// The backslash of the closing pair "\" + `closing` of a "\(...\)" formula,
// searching [start, stop); a line feed or carriage return ends the search.
// The pair closes when the backslash run in front of its backslash is even.
std::optional<std::size_t> findBackslashClose(std::string_view source, std::size_t start, std::size_t stop,
                                              char closing);

// The first "$" of the first "$$" in [start, stop) whose backslash run is
// even. Line breaks do not end this search (no pair spans one).
std::optional<std::size_t> findDoubleDollarPair(std::string_view source, std::size_t start, std::size_t stop);

// The backslash of the first "\" + `closing` pair in [start, stop) whose
// backslash run is even. Line breaks do not end this search.
std::optional<std::size_t> findBackslashPair(std::string_view source, std::size_t start, std::size_t stop,
                                             char closing);

}  // namespace tolva::math
