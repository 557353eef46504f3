// Cutting a line of the small input files into its comma-separated pieces.
#include "utilities/common/text_split.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// Each search starts one past the last delimiter, and the rest after the last one is always
// appended: "a,,b" gives "a", then "" (start 2, found at 2), then "b".
void split(const std::string& text, char delimiter, std::vector<std::string>& out) {
  size_t start = 0;
  for (size_t end = text.find(delimiter); end != std::string::npos; end = text.find(delimiter, start)) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  out.push_back(text.substr(start));
}

std::string without_blanks(const std::string& line) {
  std::string text;
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') text += c;
  return text;
}

bool read_decimal(const std::string& text, int* value) {
  // A leading sign is skipped before the digit check, so a lone "+" or "-" leaves no digits and
  // fails at the next line.
  size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  // strtoll sets errno only on overflow, so it is cleared first. A digit run beyond long long
  // fails here, as does one beyond int.
  errno = 0;
  const long long number = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}
