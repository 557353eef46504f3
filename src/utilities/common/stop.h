#pragma once
// Ends the process after a one-line message on standard output: the exit of accessors that find
// a required name or operand missing, which a parsed model never reaches.
#include <string>

[[noreturn]] void stop_with_message(const std::string& message, int status = 1);
