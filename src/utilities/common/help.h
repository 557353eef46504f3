#pragma once

// Writes the short command summary on standard output.
void print_help();
