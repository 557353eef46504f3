// Control bytes of outside text written as C escapes.
#include "utilities/common/printable_text.h"

std::string printable(const std::string& text, const std::string& kept) {
  std::string shown;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7f) || kept.find(c) != std::string::npos) {
      shown += c;
    } else if (c == '\n' || c == '\t' || c == '\r') {
      shown += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
    } else {
      const char* const digits = "0123456789abcdef";
      shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xf];
    }
  }
  return shown;
}
