// The end of the process after a message.
#include "utilities/common/stop.h"

#include <cstdlib>

void stop_with_message(const std::string& message, int status, std::ostream& stream) {
  stream << message << std::endl;
  std::exit(status);
}
