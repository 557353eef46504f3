// The program's banner.
#include "utilities/common/banner.h"

#include <iostream>
#include <string>

// Prints a 75-star rule, the name and version indented by 23 spaces, two contact lines, then the
// rule again.
void print_banner_talven() {
  const std::string stars(75, '*');
  std::cout << stars << '\n'
            << std::string(23, ' ') << "TALVEN 1.0.2 \n"
            << " Please check https://talven.example.org for the latest release.\n"
            << " Please send any feedback to <talven@example.org>\n"
            << stars << std::endl;
}
