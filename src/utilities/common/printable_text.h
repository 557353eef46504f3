#pragma once
// Text read from outside (a file's bytes, a file name) as a message or a comment line shows it.
#include <string>

// `text` with every control byte but those in `kept` written as a C escape ("\n", "\t", "\r",
// else "\x1b" and the like), so that a terminal that shows it takes no byte for a command, and
// so is every byte that is not part of a well-formed UTF-8 character ("\xff"), so that the
// message itself is UTF-8. Other bytes stay as they are; escaping twice changes nothing more.
std::string printable(const std::string& text, const std::string& kept = "");
