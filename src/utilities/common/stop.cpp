// The end of the process after a message.
#include "utilities/common/stop.h"

#include <cstdlib>
#include <iostream>

void stop_with_message(const std::string& message, int status) {
  std::cout << message << std::endl;
  std::exit(status);
}
