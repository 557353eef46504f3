// The program's attractors of published models, under each way of running the global detector,
// against the collection's counts and, for small models, the exhaustive search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/bnet_reader.h"
#include "support/paths.h"
#include "support/random_network.h"

using namespace test_networks;
namespace fs = std::filesystem;

namespace {

struct run_output {
  std::string text;
  int status;
};

// Runs talven on a copy of the model in a scratch folder (it writes the translation beside it).
run_output run_talven(const std::string& model, const std::string& words) {
  fs::path scratch = fs::temp_directory_path() / ("talven_models_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  fs::path copy = scratch / fs::path(model).filename();
  fs::copy_file(model, copy, fs::copy_options::overwrite_existing);
  std::string command = test_paths::talven_binary() + " -q " + words + " " + copy.string() + " 2>&1";
  run_output out{"", -1};
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
    out.status = ::pclose(pipe);
  }
  fs::remove_all(scratch);
  return out;
}

// The attractors of a report: each printed cube gives the k-th node in name order (the order of
// the translated model's variables) at column 2k, '-' when free. States use the file's order.
std::vector<state_set> reported_attractors(const std::string& text, const std::vector<std::string>& names) {
  std::vector<std::string> sorted(names);
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> file_position;
  for (const std::string& name : sorted)
    file_position.push_back(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
  std::vector<state_set> attractors;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("======================== find attractor #", 0) == 0) {
      attractors.emplace_back();
      continue;
    }
    if (attractors.empty() || line.empty() || line[0] == ':' || line[0] == '=' ||
        line.find("  1") == std::string::npos)
      continue;
    std::string cube = line.substr(0, line.find(' '));
    std::vector<uint32_t> states{0};
    for (size_t k = 0; 2 * k < cube.size(); ++k) {
      char c = cube[2 * k];
      std::vector<uint32_t> grown;
      for (uint32_t s : states) {
        if (c != '1') grown.push_back(s);
        if (c != '0') grown.push_back(s | (1u << file_position[k]));
      }
      states.swap(grown);
    }
    attractors.back().insert(attractors.back().end(), states.begin(), states.end());
  }
  // The final report is the last blocks; a limited search prints some attractors earlier.
  size_t at = text.find("number of attractors = ");
  size_t count = at == std::string::npos ? 0 : std::stoul(text.substr(at + 23));
  attractors.erase(attractors.begin(),
                   attractors.end() - static_cast<long>(std::min(count, attractors.size())));
  for (state_set& a : attractors) std::sort(a.begin(), a.end());
  std::sort(attractors.begin(), attractors.end());
  return attractors;
}

int known_count(const std::string& folder, const std::string& file) {
  std::ifstream index(test_paths::models_dir() + "/" + folder + "/index.csv");
  for (std::string line; std::getline(index, line);)
    if (line.rfind(file + ",", 0) == 0) return std::atoi(line.substr(line.rfind(',') + 1).c_str());
  return -1;
}

// The ways of running the global detector, each with the name its tests carry.
struct option_set {
  const char* name;
  const char* words;
};
const option_set option_sets[] = {{"plain", ""},
                                  {"selfloop", "-selfloop"},
                                  {"tarjanchoice", "-tarjanchoice 1 -maxdepth 5"},
                                  {"reduceRT1", "-reduceRT 1"},
                                  {"reduceRT2", "-reduceRT 2"}};

struct model_case {
  const char* folder;
  const char* file;
  bool exhaustive;  // small enough to compare the sets
};

// One model under one way of running: each is a test of its own, which keeps the longest
// models' runs apart.
class ModelAttractors : public ::testing::TestWithParam<std::tuple<model_case, option_set>> {};

TEST_P(ModelAttractors, MatchTheIndependentAnswer) {
  const model_case c = std::get<0>(GetParam());
  const char* const words = std::get<1>(GetParam()).words;
  const std::string path = test_paths::models_dir() + "/" + c.folder + "/" + c.file;
  const int known = known_count(c.folder, c.file);
  ASSERT_GE(known, 0);
  std::vector<state_set> expected;
  boolean_network net;
  if (c.exhaustive) {
    net = read_bnet(path);
    expected = exhaustive_attractors(net);
    ASSERT_EQ(static_cast<int>(expected.size()), known);
  }
  run_output out = run_talven(path, words);
  ASSERT_EQ(out.status, 0) << words << "\n" << out.text;
  EXPECT_NE(out.text.find("number of attractors = " + std::to_string(known) + "\n"), std::string::npos)
      << c.file << " " << words;
  if (c.exhaustive) {
    EXPECT_EQ(reported_attractors(out.text, net.names), expected) << c.file << " " << words;
  }
}

const model_case models[] = {
    model_case{"pyboolnet", "raf.bnet", true}, model_case{"pyboolnet", "randomnet_n7k3.bnet", true},
    model_case{"pyboolnet", "davidich_yeast.bnet", true},
    model_case{"pyboolnet", "krumsiek_myeloid.bnet", true},
    model_case{"pyboolnet", "tournier_apoptosis.bnet", true},
    model_case{"bbm-inputs-true", "bbm-208.bnet", true},
    model_case{"pyboolnet", "dahlhaus_neuroplastoma.bnet", false},
    // Above 16 nodes searches start from walks and attractors can be
    // recognised from their sets.
    model_case{"pyboolnet", "irons_yeast.bnet", true}, model_case{"bbm-inputs-true", "bbm-028.bnet", true},
    model_case{"bbm-inputs-true", "bbm-034.bnet", false},
    model_case{"bbm-inputs-true", "bbm-177.bnet", false}, model_case{"pyboolnet", "klamt_tcr.bnet", false}};

// "<model>_<option set>", as in klamt_tcr_selfloop.
std::string case_name(const ::testing::TestParamInfo<std::tuple<model_case, option_set>>& info) {
  std::string name = std::get<0>(info.param).file;
  name = name.substr(0, name.find('.'));
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(PublishedModels, ModelAttractors,
                         ::testing::Combine(::testing::ValuesIn(models), ::testing::ValuesIn(option_sets)),
                         case_name);

}  // namespace
