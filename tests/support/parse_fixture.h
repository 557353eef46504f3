#pragma once
// Parses TOVL text into fresh model tables and releases them afterwards.
#include <gtest/gtest.h>

#include <string>

#include "parser/qorin_driver.h"
#include "support/scratch_dir.h"
#include "support/global_state.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"

class parse_fixture : public testing::Test {
 protected:
  void SetUp() override {
    options.clear();
    create_model_tables();
    is_istates = is_sstates = is_tstates = nullptr;
  }
  void TearDown() override { test_globals::release_model(); }

  // Parses the text as model.tovl; keeps what went to standard output and
  // standard error; true when the parse had no error.
  bool parse(const std::string &text) {
    const std::string file = dir.write("model.tovl", text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    qorin_driver driver;
    EXPECT_EQ(driver.parse(file), "");
    printed = testing::internal::GetCapturedStdout();
    diagnostics = testing::internal::GetCapturedStderr();
    // Locations name the file as given: shorten it to its base name.
    for (std::size_t at; (at = diagnostics.find(file)) != std::string::npos;)
      diagnostics.replace(at, file.size(), "model.tovl");
    return !driver.error_flag;
  }

  scratch_dir dir;
  std::string printed;
  std::string diagnostics;
};
