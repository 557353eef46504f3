// Control bytes and bytes outside UTF-8 characters of outside text written as C escapes.
#include "utilities/common/printable_text.h"

namespace {

// The length of the well-formed UTF-8 character of several bytes that begins at `at`, or 0:
// the shortest encoding of a code point up to U+10FFFF that is not a surrogate.
std::size_t utf8_length(const std::string& text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // shorter encodings
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // shorter encodings
    if (lead == 0xf4) high = 0x8f;  // beyond U+10FFFF
  }
  if (length == 0 || at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = at + 2; i < at + length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

std::string escaped(unsigned char byte) {
  if (byte == '\n' || byte == '\t' || byte == '\r')
    return byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
  const char* const digits = "0123456789abcdef";
  return std::string("\\x") + digits[byte >> 4] + digits[byte & 0xf];
}

}  // namespace

std::string printable(const std::string& text, const std::string& kept) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7f) || kept.find(c) != std::string::npos) {
      shown += c;
      ++at;
    } else if (const std::size_t length = byte >= 0x80 ? utf8_length(text, at) : 0) {
      shown.append(text, at, length);
      at += length;
    } else {
      shown += escaped(byte);
      ++at;
    }
  }
  return shown;
}
