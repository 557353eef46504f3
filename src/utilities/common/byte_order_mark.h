#pragma once
// The byte-order mark that some editors put at the start of a UTF-8 text file: the readers of
// model files skip it there and name it wherever else it stands.
#include <string>

inline const std::string utf8_byte_order_mark = "\xEF\xBB\xBF";

// What the readers say of a mark that does not stand at the start of the file.
inline const std::string misplaced_byte_order_mark =
    "a UTF-8 byte-order mark, allowed only at the start of the file";

// Removes the mark from the start of text, when it begins with one.
inline void skip_byte_order_mark(std::string& text) {
  if (text.compare(0, utf8_byte_order_mark.size(), utf8_byte_order_mark) == 0)
    text.erase(0, utf8_byte_order_mark.size());
}
