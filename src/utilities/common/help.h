#pragma once
// The option help.
#include <string>

// The short command summary, one option per line, without a line end after the last.
std::string command_summary();

// Writes the command summary and a line end on standard output.
void print_help();
