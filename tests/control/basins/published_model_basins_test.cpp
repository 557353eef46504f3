// The strong basins of published models, printed by runs of the program: over the whole
// network and block by block they are the same sets, and on the small models they are the
// exhaustive search's. Skips when the shared collection is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "dd/dd.h"
#include "support/scratch_dir.h"
#include "support/bnet_reader.h"
#include "support/paths.h"
#include "support/random_network.h"
#include "support/talven_run.h"

using test_networks::state_set;

namespace {

// The cube of a printed line ("0-1-  1"), or an empty text when the line is no cube.
std::string cube_of(const std::string& line) {
  const bool cube = line.size() > 3 && line.compare(line.size() - 3, 3, "  1") == 0 &&
                    line.find_first_not_of("01-") == line.size() - 3;
  return cube ? line.substr(0, line.size() - 3) : "";
}

// The cubes printed after each line that starts with `label`, in report order.
std::vector<std::vector<std::string>> printed_basins(const std::string& out, const std::string& label) {
  std::vector<std::vector<std::string>> basins;
  bool inside = false;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label, 0) == 0) {
      basins.emplace_back();
      inside = true;
    } else if (inside && !cube_of(line).empty()) {
      basins.back().push_back(cube_of(line));
    } else {
      inside = false;
    }
  }
  return basins;
}

// The set of printed cubes (column i is variable i).
BDD set_of(Cudd& manager, const std::vector<std::string>& cubes) {
  BDD set = manager.bddZero();
  for (const std::string& cube : cubes) {
    BDD term = manager.bddOne();
    for (size_t i = 0; i < cube.size(); ++i)
      if (cube[i] != '-')
        term &= cube[i] == '1' ? manager.bddVar(static_cast<int>(i)) : !manager.bddVar(static_cast<int>(i));
    set |= term;
  }
  return set;
}

// The program's variable of each node of a network read from a file: the k-th node in name
// order is state bit k, variable 2k.
std::vector<int> program_variables(const test_networks::boolean_network& net) {
  std::vector<int> variable(net.size());
  for (int i = 0; i < net.size(); ++i)
    variable[i] =
        2 * static_cast<int>(std::count_if(net.names.begin(), net.names.end(),
                                           [&](const std::string& name) { return name < net.names[i]; }));
  return variable;
}

// Sets of states of a network read from a file (bit i is node i), in the program's layout.
std::vector<BDD> program_sets(Cudd& manager, const test_networks::boolean_network& net,
                              const std::vector<state_set>& sets) {
  const std::vector<int> variable = program_variables(net);
  std::vector<BDD> out;
  for (const state_set& states : sets) {
    BDD set = manager.bddZero();
    for (uint32_t s : states) {
      BDD state = manager.bddOne();
      for (int i = 0; i < net.size(); ++i)
        state &= (s >> i & 1u) ? manager.bddVar(variable[i]) : !manager.bddVar(variable[i]);
      set |= state;
    }
    out.push_back(set);
  }
  return out;
}

// The program's initial states: a node whose function is written as the constant 0 or 1 keeps
// its value, starting from the constant.
BDD constants_held(Cudd& manager, const std::string& path, const test_networks::boolean_network& net) {
  const std::vector<int> variable = program_variables(net);
  BDD held = manager.bddOne();
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove_if(line.begin(), line.end(), ::isspace), line.end());
    const size_t comma = line.find(',');
    if (line.empty() || line[0] == '#' || comma == std::string::npos) continue;
    const std::string function = line.substr(comma + 1);
    if (function != "0" && function != "1") continue;
    const int i = static_cast<int>(std::find(net.names.begin(), net.names.end(), line.substr(0, comma)) -
                                   net.names.begin());
    held &= function == "1" ? manager.bddVar(variable[i]) : !manager.bddVar(variable[i]);
  }
  return held;
}

// Runs the model with -basin in both modes: the basins printed by blocks are those printed over the
// whole network and, when `exhaustive`, those of the exhaustive search.
void check_model(const std::string& source, bool exhaustive) {
  scratch_dir folder;
  std::ifstream in(source);
  std::stringstream text;
  text << in.rdbuf();
  const std::string model = folder.write("model.bnet", text.str());
  const auto global = test_runs::run_talven({"-basin", "-compositional", "0", model});
  const auto blocks = test_runs::run_talven({"-basin", "-compositional", "2", model});
  ASSERT_EQ(global.status, 0);
  ASSERT_EQ(blocks.status, 0);
  const auto global_cubes = printed_basins(global.out, "The strong basin of attractor ");
  const auto block_cubes = printed_basins(blocks.out, "The basin of attractor ");
  ASSERT_EQ(global_cubes.size(), test_runs::printed_attractor_texts(global.out).size());
  ASSERT_EQ(block_cubes.size(), global_cubes.size());
  Cudd manager;
  std::vector<BDD> basins;
  for (size_t k = 0; k < global_cubes.size(); ++k) {
    basins.push_back(set_of(manager, global_cubes[k]));
    EXPECT_EQ(set_of(manager, block_cubes[k]), basins.back()) << "attractor " << k + 1;
  }
  if (!exhaustive) return;
  const test_networks::boolean_network net = test_networks::read_bnet(source);
  const auto attractors = program_sets(manager, net, test_networks::exhaustive_attractors(net));
  const auto strong = program_sets(
      manager, net, test_networks::exhaustive_strong_basins(net, test_networks::exhaustive_attractors(net)));
  ASSERT_EQ(attractors.size(), basins.size());
  std::vector<BDD> printed_attractors;
  for (const std::string& text : test_runs::printed_attractor_texts(global.out)) {
    std::vector<std::string> cubes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (!cube_of(line).empty()) cubes.push_back(cube_of(line));
    printed_attractors.push_back(set_of(manager, cubes));
  }
  for (size_t k = 0; k < basins.size(); ++k) {
    const size_t i =
        std::find(attractors.begin(), attractors.end(), printed_attractors[k]) - attractors.begin();
    ASSERT_LT(i, attractors.size()) << "attractor " << k + 1;
    EXPECT_EQ(basins[k], strong[i] & constants_held(manager, source, net)) << "attractor " << k + 1;
  }
}

}  // namespace

// Published models of the collection on which both detectors finish within seconds.
TEST(Collection, GlobalAndBlockWiseBasinsAgreeAndMatchSearch) {
  if (!std::filesystem::is_directory(test_paths::collection_dir()))
    GTEST_SKIP() << "the model collection " << test_paths::collection_dir() << " is absent";
  struct model_case {
    const char* path;  // below the collection's folder
    bool exhaustive;   // small enough for the exhaustive search
  };
  const model_case models[] = {
      {"pyboolnet/raf.bnet", true},
      {"pyboolnet/arellano_rootstem.bnet", true},
      {"pyboolnet/davidich_yeast.bnet", true},
      {"pyboolnet/krumsiek_myeloid.bnet", true},
      {"pyboolnet/tournier_apoptosis.bnet", true},
      {"pyboolnet/n12c5.bnet", true},
      {"pyboolnet/randomnet_n7k3.bnet", true},
      {"bbm-inputs-true/bbm-133.bnet", true},
      {"bbm-inputs-true/bbm-208.bnet", true},
      {"bbm-inputs-true/bbm-034.bnet", false},
      {"pyboolnet/dahlhaus_neuroplastoma.bnet", false},
      {"pyboolnet/klamt_tcr.bnet", false},
  };
  for (const model_case& c : models) {
    SCOPED_TRACE(c.path);
    check_model(test_paths::collection_dir() + "/" + c.path, c.exhaustive);
  }
}

namespace {

// A run's output without the lines that differ between two runs of the same analysis: the
// timings and the command line.
std::string without_run_lines(const std::string& out) {
  const char* const varying[] = {"time for attractor detection=", "time for basin computation",
                                 "execution time", "Command line:"};
  std::string kept;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (std::none_of(std::begin(varying), std::end(varying),
                     [&](const char* start) { return line.rfind(start, 0) == 0; }))
      kept += line + "\n";
  return kept;
}

}  // namespace

// Automatic reordering fires during these runs and leaves the variables in another order when
// the sets are printed; the printed bytes are those of a run without it.
TEST(PublishedModelBasins, AutomaticReorderingMovesNoPrintedByte) {
  scratch_dir folder;
  std::ifstream in(test_paths::models_dir() + "/pyboolnet/dahlhaus_neuroplastoma.bnet");
  std::stringstream text;
  text << in.rdbuf();
  const std::string model = folder.write("model.bnet", text.str());
  for (const char* mode : {"0", "2"}) {
    SCOPED_TRACE(mode);
    const auto reordered = test_runs::run_talven({"-basin", "-compositional", mode, model});
    const auto fixed = test_runs::run_talven({"-dao", "1", "-basin", "-compositional", mode, model});
    ASSERT_EQ(reordered.status, 0);
    ASSERT_EQ(fixed.status, 0);
    EXPECT_NE(reordered.out.find("basin of attractor"), std::string::npos);
    EXPECT_EQ(without_run_lines(reordered.out), without_run_lines(fixed.out));
  }
}
