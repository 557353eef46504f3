#pragma once
// The one way the program fails: a one-line message on standard output and the end of the
// process with the given status.
#include <string>

[[noreturn]] void stop_with_message(const std::string& message, int status = 1);
