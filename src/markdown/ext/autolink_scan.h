#pragma once
// Recognition of the bare autolinks of GitHub Flavored Markdown on plain
// strings: www. addresses, http/https/ftp URLs and e-mail addresses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::markdown::ext {

enum class AutolinkKind { www, url, email };

// An autolink found at the start of a text: its length in bytes and kind.
struct AutolinkMatch {
  std::size_t length = 0;
  AutolinkKind kind = AutolinkKind::url;
};

// True when a bare autolink may start right after this byte: white space
// and the delimiters "*", "_", "~", "(". (The start of a line also may.)
bool canPrecedeAutolink(char byte);

// Recognises a bare autolink that starts exactly at the beginning of `text`
// and returns it with its trailing punctuation, unbalanced ")" and a trailing
// entity-like "&name;" already excluded. The caller checks what precedes it.
std::optional<AutolinkMatch> scanAutolink(std::string_view text);

// The two halves of scanAutolink: www. and scheme addresses, and e-mail
// addresses (with an optional "mailto:" in any letter case in front).
std::optional<AutolinkMatch> scanWebAutolink(std::string_view text);
std::optional<AutolinkMatch> scanEmailAutolink(std::string_view text);

// True for the bytes an e-mail address may have before its "@".
bool isEmailLocalByte(char byte);

// The link destination for the matched text, before URL escaping: "http://"
// in front of a www. address, "mailto:" in front of an e-mail address unless
// it already starts with it in any letter case.
std::string autolinkDestination(std::string_view linkText, AutolinkKind kind);

}  // namespace tolva::markdown::ext
