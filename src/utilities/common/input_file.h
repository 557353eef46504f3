#pragma once
// Reading an input file whole, or saying why it cannot be read.
#include <string>

struct input_file {
  std::string text;     // the whole file, when read
  std::string failure;  // empty when read, else the message that ends the run
};

// Reads the file `path` whole. The failure names the file as "the <kind> file <path>" and gives
// the system's reason: "Error: cannot open the model file m.tovl (No such file or directory)."
// when it cannot be opened or is a folder, "Error: cannot read ..." when reading it fails.
input_file read_input_file(const std::string& path, const std::string& kind);
