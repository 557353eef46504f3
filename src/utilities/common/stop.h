#pragma once
// The one way the program fails: a one-line message and the end of the process with the given
// status.
#include <iostream>
#include <string>

// Writes `message` and a line end on `stream` (standard output unless said otherwise) and ends
// the process with `status`. The message may quote a file's bytes: its control bytes other than
// line ends and tabs are written escaped (printable_text.h), so that a terminal shows them as
// they are.
[[noreturn]] void stop_with_message(const std::string& message, int status = 1,
                                    std::ostream& stream = std::cout);

// A refusal whose message is prescribed: writes `reason`, what is wrong and how to mend it, on
// standard error (escaped as a message is), then stops with `fixed_line` on standard output and status 1.
[[noreturn]] void stop_with_reason(const std::string& reason, const std::string& fixed_line);
