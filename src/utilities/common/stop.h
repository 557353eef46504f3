#pragma once
// The one way the program fails: a one-line message and the end of the process with the given
// status.
#include <iostream>
#include <string>

// Writes `message` and a line end on `stream` (standard output unless said otherwise) and ends
// the process with `status`.
[[noreturn]] void stop_with_message(const std::string& message, int status = 1,
                                    std::ostream& stream = std::cout);
