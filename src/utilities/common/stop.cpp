// The end of the process after a message.
#include "utilities/common/stop.h"

#include <cstdlib>

#include "utilities/common/printable_text.h"

namespace {

// The line ends and tabs of a message are its own layout (a usage text has both); every other
// control byte can only come from what it quotes.
const std::string message_layout = "\n\t";

}  // namespace

void stop_with_message(const std::string& message, int status, std::ostream& stream) {
  stream << printable(message, message_layout) << std::endl;
  std::exit(status);
}

void stop_with_reason(const std::string& reason, const std::string& fixed_line) {
  std::cerr << printable(reason, message_layout) << std::endl;
  stop_with_message(fixed_line);
}
