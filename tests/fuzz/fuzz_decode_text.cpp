// Document decoding: always valid UTF-8 out, and valid UTF-8 without a byte
// order mark comes back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/decode.h"
#include "text/utf8.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps its length to the text, so a text shorter than the prefix just compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Sends each input through decodeText, decodeUtf16 in both byte orders and decodeEucKr; a broken
// promise aborts, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolva;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string decoded = text::decodeText(bytes);
  if (!text::isValidUtf8(decoded)) std::abort();
  // A byte order mark is dropped or changes the decoding, so marked inputs are exempt from the
  // comparison below.
  const bool marked = startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF") ||
                      (bytes.size() >= 3 && startsWith(bytes, "\xEF\xBB\xBF"));
  if (!marked && text::isValidUtf8(bytes) && decoded != bytes) std::abort();
  for (const bool bigEndian : {false, true}) {
    if (!text::isValidUtf8(text::decodeUtf16(bytes, bigEndian))) std::abort();
  }
  if (!text::isValidUtf8(text::decodeEucKr(bytes))) std::abort();
  return 0;
}
