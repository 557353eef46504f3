// Whole runs print the same bytes in one process and with worker processes (times aside).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/paths.h"
#include "support/scratch_dir.h"
#include "support/talven_run.h"

namespace {

// The run's timings and memory, the only text that differs between two runs.
std::string masked(const std::string& out) {
  static const std::regex seconds("[0-9][0-9.e+-]* seconds");
  static const std::regex timed_line(
      "^(time for attractor detection=|execution time = |memory in use: |total time costs=|time for basin "
      "computation = |time cost  = ).*$",
      std::regex::multiline);
  std::string text = std::regex_replace(std::regex_replace(out, timed_line, "$1T"), seconds, "T seconds");
  // The cells of the time table.
  const std::size_t from = text.find("print all the time costs:");
  const std::size_t to = text.find("print the number of driver nodes:");
  if (from != std::string::npos && to != std::string::npos && from < to) {
    static const std::regex cell("[0-9][0-9.e+-]*\t");
    text = text.substr(0, from) + std::regex_replace(text.substr(from, to - from), cell, "T\t") +
           text.substr(to);
  }
  return text;
}

test_runs::run_result run_with_jobs(const char* jobs, const std::vector<std::string>& words) {
  setenv("TALVEN_JOBS", jobs, 1);
  setenv("TALVEN_EAGER_WORKERS", "1", 1);
  test_runs::run_result r = test_runs::run_talven(words);
  unsetenv("TALVEN_JOBS");
  unsetenv("TALVEN_EAGER_WORKERS");
  return r;
}

// Detection on models whose searches go by regions of unchanged bits (inputs held at their
// values), globally and by blocks, under the options that change what a run prints (the
// verbosity, the variable orders); the all-pairs controls of each method; the strong basins.
// The workers start at once, however short the parts.
TEST(WorkerRuns, PrintTheSameBytesWithOneAndWithEightWorkers) {
  scratch_dir dir;
  std::vector<std::pair<std::string, std::vector<std::string>>> cases;
  for (const char* verbosity : {"0", "1", "2", "3"})
    cases.push_back({"pyboolnet/klamt_tcr.bnet", {"-compositional", "0", "-v", verbosity}});
  for (const char* order : {"1", "2", "3", "4"})
    cases.push_back({"pyboolnet/klamt_tcr.bnet", {"-compositional", "0", "-o", order}});
  for (const char* verbosity : {"1", "3"})
    cases.push_back({"pyboolnet/dahlhaus_neuroplastoma.bnet", {"-compositional", "2", "-v", verbosity}});
  for (const char* control : {"OI", "OT", "OP"})
    cases.push_back(
        {"bbm-inputs-true/bbm-028.bnet", {"-compositional", "2", "-control", control, "-allpairs"}});
  cases.push_back(
      {"bbm-inputs-true/bbm-028.bnet", {"-compositional", "0", "-control", "OP", "-allpairs", "-v", "2"}});
  // The all-pairs controls through intermediate attractors, and the strong basins in both modes.
  const std::string sequential = "../golden/models/sequential_attractors.bnet";
  cases.push_back({sequential, {"-compositional", "2", "-control", "ASI", "-allpairs", "-maxpert", "2"}});
  cases.push_back({sequential, {"-compositional", "2", "-control", "AST", "-allpairs", "-v", "1"}});
  cases.push_back({sequential, {"-compositional", "0", "-control", "ASP", "-allpairs"}});
  // At verbosity 0 the steps between attractors are found ahead in workers, then the pairs read
  // them: steps held or not, bounded or not, with attractors left out.
  for (const char* control : {"ASI", "AST", "ASP"})
    cases.push_back({"pyboolnet/klamt_tcr.bnet", {"-compositional", "2", "-control", control, "-allpairs"}});
  cases.push_back(
      {"pyboolnet/klamt_tcr.bnet", {"-compositional", "2", "-control", "ASP", "-allpairs", "-maxpert", "3"}});
  cases.push_back(
      {sequential,
       {"-compositional", "2", "-control", "AST", "-allpairs", "-rmID", dir.write("ids.txt", "5\n")}});
  cases.push_back({sequential,
                   {"-compositional", "2", "-control", "AST", "-allpairs", "-rmPert",
                    dir.write("pert.txt", "R: a,b,c\n")}});
  cases.push_back({"../golden/models/held_bit_outside_initial.tovl",
                   {"-compositional", "2", "-control", "ASP", "-allpairs", "-maxpert", "1"}});
  cases.push_back({"pyboolnet/klamt_tcr.bnet", {"-compositional", "0", "-basin"}});
  cases.push_back({"pyboolnet/klamt_tcr.bnet", {"-compositional", "2", "-basin", "-v", "1"}});
  for (auto [model, words] : cases) {
    const std::string file = dir.file(std::filesystem::path(model).filename().string());
    std::filesystem::copy_file(test_paths::models_dir() + "/" + model, file,
                               std::filesystem::copy_options::overwrite_existing);
    words.push_back(file);
    std::string shown;
    for (const std::string& word : words) shown += word + " ";
    SCOPED_TRACE(shown);
    const test_runs::run_result one = run_with_jobs("1", words);
    const test_runs::run_result eight = run_with_jobs("8", words);
    EXPECT_EQ(one.status, eight.status);
    EXPECT_EQ(masked(one.out), masked(eight.out));
  }
}

}  // namespace
