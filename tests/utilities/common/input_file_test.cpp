#include "utilities/common/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace {

// A file is read whole, beyond one read block and through zero bytes.
TEST(InputFile, AFileIsReadWhole) {
  scratch_dir folder;
  std::string text;
  for (int i = 0; i < 70000; ++i) text += static_cast<char>(i % 251);
  const input_file read = read_input_file(folder.write("net.bnet", text), "bnet");
  EXPECT_EQ(read.failure, "");
  EXPECT_EQ(read.text, text);
}

// What cannot be opened is named with the system's reason and nothing is read.
TEST(InputFile, WhatCannotBeOpenedGivesTheReason) {
  scratch_dir folder;
  folder.write("plain", "a, a\n");
  std::filesystem::create_directory(folder.file("folder.tovl"));
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {{"missing.tovl", "No such file or directory"},
               {"folder.tovl", "Is a directory"},
               {"plain/net.tovl", "Not a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(c.name);
    const input_file read = read_input_file(path, "model");
    EXPECT_EQ(read.failure, "Error: cannot open the model file " + path + " (" + c.reason + ").");
    EXPECT_EQ(read.text, "");
  }
}

}  // namespace
