#include "utilities/common/file_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Every name the folder allows is written, the longest ones too, whose temporary name is cut
// short (at a character boundary for a name of two-byte characters); nothing else stays behind.
TEST(FileReplacement, NamesUpToTheLongestAllowedAreWritten) {
  for (const std::string& name : {std::string("net.tovl"), std::string(248, 'n'), std::string(249, 'n'),
                                  std::string(255, 'n'), repeated("\xC3\xA9", 127) + "n"}) {
    SCOPED_TRACE(name.size());
    scratch_dir folder;
    folder.write(name, "earlier");
    EXPECT_EQ(replace_file(folder.file(name), "text"), "");
    EXPECT_EQ(folder.read(name), "text");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.file(""))) ++files;
    EXPECT_EQ(files, 1);
  }
}

TEST(FileReplacement, ANameTooLongForTheFolderIsAFailure) {
  scratch_dir folder;
  EXPECT_EQ(replace_file(folder.file(std::string(256, 'n')), "text"), "File name too long");
  EXPECT_TRUE(std::filesystem::is_empty(folder.file("")));
}

}  // namespace
