// Test helper: decodes many byte strings in one run so that a node test can
// compare the decoders with a browser's. Standard input and output hold
// records of a 4-byte little-endian length and that many bytes.
//   tolva-decode-probe text   -> text::decodeText
//   tolva-decode-probe euckr  -> text::decodeEucKr

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "text/decode.h"

namespace {

void writeRecord(std::string& out, std::string_view bytes) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((size >> shift) & 0xFF));
  out.append(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode != "text" && mode != "euckr") {
    std::cerr << "usage: tolva-decode-probe text|euckr < records\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string output;
  std::size_t pos = 0;
  while (pos < input.size()) {
    if (input.size() - pos < 4) {
      std::cerr << "tolva-decode-probe: truncated record header\n";
      return 1;
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
      size |= static_cast<std::uint32_t>(static_cast<unsigned char>(input[pos + i])) << (8 * i);
    pos += 4;
    if (input.size() - pos < size) {
      std::cerr << "tolva-decode-probe: truncated record\n";
      return 1;
    }
    const std::string_view bytes(input.data() + pos, size);
    pos += size;
    writeRecord(output, mode == "text" ? tolva::text::decodeText(bytes) : tolva::text::decodeEucKr(bytes));
  }
  std::cout.write(output.data(), static_cast<std::streamsize>(output.size()));
  return std::cout ? 0 : 1;
}
