#pragma once

// Writes the program's five-line banner on standard output.
void print_banner_talven();
