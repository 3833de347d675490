#pragma once
// Escaping of values for the places the page puts them.

#include <string>
#include <string_view>

namespace tolva::server {

// HTML text and attribute values: & < > " ' become &amp; &lt; &gt; &#34;
// &#39;, and a NUL byte U+FFFD; with `escapePlus` also + as &#43;.
void appendHtmlEscaped(std::string& out, std::string_view text, bool escapePlus = false);
std::string htmlEscaped(std::string_view text, bool escapePlus = false);

// A double-quoted JSON string literal that is safe inside a script element:
// < > & are written \u003c \u003e \u0026, and U+2028 / U+2029 as escapes.
void appendScriptString(std::string& out, std::string_view text);

}  // namespace tolva::server
