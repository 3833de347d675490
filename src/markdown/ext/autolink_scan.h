#pragma once
// Recognition of the bare autolinks of GitHub Flavored Markdown as GitHub's
// renderer finds them (where that differs from the written GFM rules, the
// renderer wins): www. addresses and http, https and ftp URLs on the raw
// inline text, e-mail addresses on the text that inline parsing leaves.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::markdown::ext {

enum class AutolinkKind { www, url, email };

// Whether a www. address may start right after `byte`: ASCII white space and
// "*", "_", "~", "(". (The start of the text also may.)
bool canPrecedeWww(char byte);

// The length of the www. address at the start of `text`, which begins with
// "www.", with trailing punctuation, an unmatched ")" and a trailing
// entity-like "&name;" left out; 0 when there is none.
std::size_t matchWww(std::string_view text);

// The number of ASCII letters right before offset `colon` of `text` when they
// are exactly "http", "https" or "ftp" in any letter case, else 0.
std::size_t schemeBefore(std::string_view text, std::size_t colon);

// The length of the URL at the start of `text`, whose first `schemeLength`
// bytes are its scheme and which goes on with "://"; trimmed as matchWww
// trims; 0 when there is none.
std::size_t matchUrl(std::string_view text, std::size_t schemeLength);

// An e-mail address found in text[from...]: [start, end). A "mailto:"
// written in front is part of it (with what comes before it as far as an
// address reaches back), and then the text is the link's destination too.
struct EmailMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  bool mailto = false;
};
std::optional<EmailMatch> findEmail(std::string_view text, std::size_t from);

// The link destination for the matched text, before URL escaping: "http://"
// in front of a www. address, "mailto:" in front of an e-mail address
// written without it.
std::string autolinkDestination(std::string_view linkText, AutolinkKind kind);

}  // namespace tolva::markdown::ext
