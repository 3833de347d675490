#include "text/html_escape.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/byte_search.h"

namespace tolva::text {
namespace {

std::string_view replacement(char c, const HtmlEscaping& how) {
  const bool references = how.quotes == HtmlQuotes::bothAsReferences;
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return references ? "&#34;" : "&quot;";
    case '\'':
      return references ? "&#39;" : "'";
    case '+':
      return how.plusAsReference ? "&#43;" : "+";
    default:  // NUL
      return how.nulAsReplacement ? std::string_view("\xEF\xBF\xBD") : std::string_view("\0", 1);
  }
}

// Runs without anything to escape, the most of any text, go in one piece;
// only `Bytes` are searched for. Where there is something to escape, the
// short runs and the references are gathered in a small buffer and appended
// a block at a time: appending each piece to the string on its own costs
// more than its bytes.
template <char... Bytes, class Reference>
void escapeRuns(std::string& out, std::string_view text, Reference reference) {
  std::size_t i = findFirstOf<Bytes...>(text, 0);
  if (i == text.size()) {
    out.append(text);
    return;
  }
  constexpr std::size_t kLongRun = 128;
  char buffer[1024];
  std::size_t used = 0;
  const auto flush = [&] {
    out.append(buffer, used);
    used = 0;
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t run = i - start;
    if (run >= kLongRun) {
      flush();
      out.append(text.data() + start, run);
    } else {
      if (used + run > sizeof buffer) flush();
      std::memcpy(buffer + used, text.data() + start, run);
      used += run;
    }
    if (i == text.size()) break;
    const std::string_view written = reference(text[i]);
    if (used + written.size() > sizeof buffer) flush();
    std::memcpy(buffer + used, written.data(), written.size());
    used += written.size();
    start = i + 1;
    i = findFirstOf<Bytes...>(text, start);
  }
  flush();
}

// The references of the renderer's two variants, its hottest path, by
// byte: an index into `references` (0 for a byte written as it is). Each
// reference is copied eight bytes at a time, whatever its length.
struct Reference {
  char text[8];
  std::size_t size;
};
struct ReferenceTable {
  std::array<std::uint8_t, 256> index{};
  std::array<Reference, 6> references{};
};

constexpr ReferenceTable referenceTable(HtmlQuotes quotes) {
  ReferenceTable table;
  const auto add = [&table](std::uint8_t slot, char c, std::string_view reference) {
    table.index[static_cast<unsigned char>(c)] = slot;
    for (std::size_t i = 0; i < reference.size(); ++i) table.references[slot].text[i] = reference[i];
    table.references[slot].size = reference.size();
  };
  add(1, '&', "&amp;");
  add(2, '<', "&lt;");
  add(3, '>', "&gt;");
  if (quotes == HtmlQuotes::doubleAsQuot) {
    add(4, '"', "&quot;");
  } else {
    add(4, '"', "&#34;");
    add(5, '\'', "&#39;");
  }
  return table;
}

constexpr ReferenceTable kQuotTable = referenceTable(HtmlQuotes::doubleAsQuot);
constexpr ReferenceTable kReferencesTable = referenceTable(HtmlQuotes::bothAsReferences);

// Escapes `text`, which holds something to escape at `first`, sixteen bytes
// at a time: a block without anything to escape is copied whole, a block
// with something is written byte by byte from the table. Code and markup
// samples hold a byte to escape every few bytes, where searching from one
// to the next costs more than looking at each byte. Where blocks stay clean
// the next byte to escape is searched for, and a long run goes out in one
// piece. The rest gathers in a small buffer appended a block at a time.
template <char... Bytes>
void escapeBlocks(std::string& out, std::string_view text, std::size_t first, const ReferenceTable& table) {
  constexpr std::size_t kLongRun = 128;
  const char* const data = text.data();
  const std::size_t size = text.size();
  char buffer[2048];
  // Sixteen bytes can grow to 16 * 6; the flush leaves room for that.
  constexpr std::size_t kFlushAt = sizeof buffer - 16 * 8;
  std::size_t used = 0;
  if (first >= kLongRun) {
    out.append(data, first);
  } else {
    std::memcpy(buffer, data, first);
    used = first;
  }
  const auto writeByte = [&](char c, char* to) {
    const std::uint8_t index = table.index[static_cast<unsigned char>(c)];
    if (index == 0) {
      *to = c;
      return to + 1;
    }
    std::memcpy(to, table.references[index].text, sizeof(Reference::text));
    return to + table.references[index].size;
  };
  std::size_t i = first;
  bool lastClean = false;
  while (i + 16 <= size) {
    if (used > kFlushAt) {
      out.append(buffer, used);
      used = 0;
    }
    if (hitsIn16<Bytes...>(data + i) == 0) {
      if (lastClean) {
        const std::size_t next = findFirstOf<Bytes...>(text, i + 16);
        if (next - i >= kLongRun) {
          out.append(buffer, used);
          used = 0;
          out.append(data + i, next - i);
          i = next;
          lastClean = false;
          continue;
        }
      }
      std::memcpy(buffer + used, data + i, 16);
      used += 16;
      i += 16;
      lastClean = true;
      continue;
    }
    char* to = buffer + used;
    if (i + 32 <= size) {
      // Another block follows, so sixteen bytes can be read from anywhere in
      // this one: each run between the bytes to escape is copied sixteen
      // bytes at once, and the output moves on by the run's length.
      unsigned hits = hitsIn16<Bytes...>(data + i);
      std::size_t at = 0;
      while (hits != 0) {
        const auto hit = static_cast<std::size_t>(std::countr_zero(hits));
        hits &= hits - 1;
        std::memcpy(to, data + i + at, 16);
        to += hit - at;
        const std::uint8_t index = table.index[static_cast<unsigned char>(data[i + hit])];
        std::memcpy(to, table.references[index].text, sizeof(Reference::text));
        to += table.references[index].size;
        at = hit + 1;
      }
      std::memcpy(to, data + i + at, 16);
      to += 16 - at;
    } else {
      for (std::size_t k = 0; k < 16; ++k) to = writeByte(data[i + k], to);
    }
    used = static_cast<std::size_t>(to - buffer);
    i += 16;
    lastClean = false;
  }
  if (used > kFlushAt) {
    out.append(buffer, used);
    used = 0;
  }
  char* to = buffer + used;
  for (; i < size; ++i) to = writeByte(data[i], to);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
}

// The renderer's variants: text with nothing to escape, the most of any
// text, goes in one piece.
template <char... Bytes>
void escapeWithTable(std::string& out, std::string_view text, const ReferenceTable& table) {
  const std::size_t first = findFirstOf<Bytes...>(text, 0);
  if (first == text.size()) {
    out.append(text);
    return;
  }
  escapeBlocks<Bytes...>(out, text, first, table);
}

}  // namespace

void appendHtmlEscaped(std::string& out, std::string_view text, const HtmlEscaping& how) {
  if (!how.plusAsReference && !how.nulAsReplacement) {
    if (how.quotes == HtmlQuotes::doubleAsQuot) {
      escapeWithTable<'&', '<', '>', '"'>(out, text, kQuotTable);
    } else {
      escapeWithTable<'&', '<', '>', '"', '\''>(out, text, kReferencesTable);
    }
    return;
  }
  escapeRuns<'&', '<', '>', '"', '\'', '+', '\0'>(out, text, [&](char c) { return replacement(c, how); });
}

}  // namespace tolva::text
