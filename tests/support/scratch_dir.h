/*
 * Each object creates its own uniquely named folder under the system temporary directory through
 * mkdtemp and deletes the folder with all its files when destroyed. Copying is deleted so two
 * objects cannot remove the same folder.
 */
#pragma once
// A temporary folder for files a test writes, removed with its content.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class scratch_dir {
 public:
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talven-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why the pattern is held in a writable
    // string.
    path_ = mkdtemp(pattern.data());
  }
  ~scratch_dir() { std::filesystem::remove_all(path_); }
  scratch_dir(const scratch_dir &) = delete;
  scratch_dir &operator=(const scratch_dir &) = delete;

  std::string file(const std::string &name) const { return (path_ / name).string(); }

  // Returns the full path so a test can hand it straight to the program.
  std::string write(const std::string &name, const std::string &text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }

  std::string read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path path_;
};
