/*
 * Checks how a control option becomes an operation and how the controls treat the exclusion files.
 * The first test writes the control, allpairs, maxpert and optimise values into the global options
 * map. It then asks selected_control for an analysis_mode with only its detection set, so the
 * answer depends on that map and the mode alone. The second test writes networks and exclusion
 * files into a scratch folder and runs the whole program on them through run_talven. It judges
 * each run by its exit status and output.
 */
#include "utilities/run/control_selection.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scratch_dir.h"
#include "utilities/common/options.h"
#include "support/talven_run.h"

namespace {

using words = std::vector<std::string>;

// Two attractors (a toggling a over b = 0, and b = 1) and three blocks.
const char* const two_attractors = "targets, factors\na, (b & !a) | (!b & a)\nb, b | a\n";
// Three attractors over four blocks, with a grouping of the blocks into merged blocks.
const char* const three_attractors = "targets, factors\na, a\nb, a | b\nc, a & !d\nd, c\n";
// One merged block per line, holding block 2, then block 1, then block 0.
const char* const three_groups = "[2]\n[1]\n[0]\n";

// options is taken by value, so the model path can be appended last without changing the caller's
// list.
test_runs::run_result run_on(const scratch_dir& dir, const std::string& model, words options) {
  options.push_back(dir.file(model));
  return test_runs::run_talven(options);
}

// The operation of each mode and set of control options, as the dispatch runs it.
TEST(ControlSelection, OneOperationPerModeAndOptions) {
  using op = control_operation;
  // The four ints are the values written to the options keys control, allpairs, maxpert and
  // optimise. A nonzero maxpert turns blocks OT and OP into the bounded operations, while global
  // OT with maxpert 3 stays temporary_global. Optimise refuses OI by blocks but leaves OI over the
  // whole network as instant_global.
  const struct {
    detection_mode detection;
    int control, all_pairs, maxpert, optimise;
    op expected;
  } cases[] = {
      {detection_mode::global, 0, 0, 0, 0, op::none},
      {detection_mode::global, GSI, 0, 0, 0, op::none},
      {detection_mode::blocks, TTC, 1, 0, 0, op::none},
      {detection_mode::global, OI, 0, 0, 1, op::instant_global},
      {detection_mode::global, OI, 1, 0, 0, op::instant_global_all_pairs},
      {detection_mode::blocks, OI, 0, 0, 0, op::instant_blocks},
      {detection_mode::blocks, OI, 1, 0, 0, op::instant_blocks_all_pairs},
      {detection_mode::blocks, OI, 0, 0, 1, op::refused_instant},
      {detection_mode::merged_blocks, OI, 0, 0, 0, op::instant_merged},
      {detection_mode::merged_blocks, OI, 1, 0, 0, op::refused_instant},
      {detection_mode::none, OI, 0, 0, 0, op::refused_instant},
      {detection_mode::global, OT, 1, 3, 0, op::temporary_global},
      {detection_mode::blocks, OT, 0, 0, 0, op::temporary_blocks},
      {detection_mode::blocks, OT, 1, 2, 0, op::temporary_bounded},
      {detection_mode::global, OP, 0, 0, 0, op::permanent_global},
      {detection_mode::blocks, OP, 0, 0, 0, op::permanent_blocks},
      {detection_mode::blocks, OP, 0, 1, 0, op::permanent_bounded},
      {detection_mode::merged_blocks, OP, 0, 0, 0, op::refused_by_mode},
      {detection_mode::none, OT, 0, 0, 0, op::none},
      {detection_mode::blocks, ASI, 0, 0, 0, op::sequential_instant},
      {detection_mode::blocks, AST, 1, 0, 0, op::sequential_temporary},
      {detection_mode::blocks, ASP, 0, 0, 0, op::sequential_permanent},
      {detection_mode::global, ASI, 0, 0, 0, op::refused_by_mode},
      {detection_mode::merged_blocks, ASP, 0, 0, 0, op::refused_by_mode},
  };
  for (const auto& c : cases) {
    // All four keys are written for every case, so no value from an earlier case carries over.
    options["control"] = c.control;
    options["allpairs"] = c.all_pairs;
    options["maxpert"] = c.maxpert;
    options["optimise"] = c.optimise;
    // Only detection is set, and the rest of the mode keeps its defaults.
    analysis_mode mode;
    mode.detection = c.detection;
    // The streamed fields name a failing case, with maxpert and optimise printed with no separator
    // between them.
    EXPECT_EQ(selected_control(mode), c.expected)
        << static_cast<int>(c.detection) << " " << c.control << " " << c.all_pairs << c.maxpert << c.optimise;
  }
}

// Every control that computes an answer either reads each exclusion file the command line gives
// (a file forbidding every perturbation leaves no control; listed attractors are reported as
// left out) or refuses the run before anything else, naming itself and the option.
TEST(ExclusionFiles, EachControlReadsTheFileOrRefusesTheRun) {
  scratch_dir dir;
  dir.write("net.bnet", two_attractors);
  // The file lists both nodes of the network, so a control that reads it has nothing left to
  // perturb.
  dir.write("every_node.txt", "R: a, b\n");
  // Lists attractor 2 for -rmID.
  dir.write("second.txt", "2\n");
  const std::string pert = dir.file("every_node.txt"), ids = dir.file("second.txt");
  const struct {
    words options;
    std::string refused_method;  // empty: the method reads the file
  } perturbation_cases[] = {
      {{"-control", "OI"}, "-control OI over the whole network"},
      {{"-control", "OI", "-allpairs"}, "-control OI -allpairs over the whole network"},
      {{"-control", "OT"}, "-control OT over the whole network"},
      {{"-control", "OT", "-allpairs"}, "-control OT over the whole network"},
      {{"-control", "OP"}, "-control OP over the whole network"},
      {{"-control", "OT", "-compositional", "2", "-maxpert", "2"}, "-control OT with -maxpert"},
      {{"-control", "OP", "-compositional", "2", "-maxpert", "1"}, "-control OP with -maxpert"},
      {{"-control", "OI", "-compositional", "2"}, ""},
      {{"-control", "OI", "-compositional", "2", "-allpairs"}, ""},
      {{"-control", "OT", "-compositional", "2"}, ""},
      {{"-control", "OP", "-compositional", "2", "-allpairs"}, ""},
      {{"-control", "ASI", "-compositional", "2"}, ""},
      {{"-control", "AST", "-compositional", "2"}, ""},
      {{"-control", "ASP", "-compositional", "2"}, ""},
  };
  for (const auto& c : perturbation_cases) {
    words options = c.options;
    // The shared options follow the case's own words, and run_on appends the network path after
    // them.
    options.insert(options.end(), {"-q", "-sin", "1", "-tin", "2", "-rmPert", pert});
    const test_runs::run_result run = run_on(dir, "net.bnet", options);
    SCOPED_TRACE(testing::PrintToString(c.options) + "\n" + run.out);
    if (c.refused_method.empty()) {
      EXPECT_EQ(run.status, 0);
      // A control that read the file reports that no control exists and prints no control set.
      EXPECT_NE(run.out.find("There does not exist any"), std::string::npos);
      EXPECT_EQ(run.out.find("Control set: "), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 1);
      // A refusal is the whole output: one error line naming the method as the case gives it, with
      // nothing printed before it.
      EXPECT_EQ(run.out,
                "Error: " + c.refused_method +
                    " does not read the -rmPert file: the run is refused rather than answered without it.\n");
    }
  }

  const struct {
    words options;
    std::string refusal;  // empty: the method reads the file
  } attractor_cases[] = {
      {{"-control", "OI"}, "-control OI over the whole network does not read the -rmID file"},
      {{"-control", "OI", "-compositional", "2"},
       "-control OI by blocks for one pair does not read the -rmID file"},
      {{"-control", "OT"},
       "-control OT over the whole network for one pair does not read the -rmID file (only -allpairs does)"},
      {{"-control", "OP", "-compositional", "2"},
       "-control OP by blocks for one pair does not read the -rmID file (only -allpairs does)"},
      {{"-control", "OT", "-compositional", "2", "-maxpert", "1", "-allpairs"},
       "-control OT with -maxpert does not read the -rmID file"},
      {{"-control", "OI", "-compositional", "2", "-allpairs"}, ""},
      {{"-control", "OT", "-allpairs"}, ""},
      {{"-control", "OP", "-compositional", "2", "-allpairs"}, ""},
      {{"-control", "ASI", "-compositional", "2"}, ""},
      {{"-control", "ASP", "-compositional", "2", "-allpairs"}, ""},
  };
  for (const auto& c : attractor_cases) {
    words options = c.options;
    options.insert(options.end(), {"-q", "-sin", "1", "-tin", "2", "-rmID", ids});
    const test_runs::run_result run = run_on(dir, "net.bnet", options);
    SCOPED_TRACE(testing::PrintToString(c.options) + "\n" + run.out);
    if (c.refusal.empty()) {
      // An accepted case must mention the attractors left out and print no control set. Its exit
      // status is not checked.
      EXPECT_NE(run.out.find("ndesired attractors"), std::string::npos);
      EXPECT_EQ(run.out.find("Control set: "), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 1);
      // The refusal text differs by method and pairing, and the one-pair OT and OP messages add
      // that only -allpairs reads the file.
      EXPECT_EQ(run.out, "Error: " + c.refusal + ": the run is refused rather than answered without it.\n");
    }
  }

  // The merged-block control reads neither file; without a control, and where the dispatch
  // refuses the options anyway, the files are left to the earlier checks and refusals.
  dir.write("three.bnet", three_attractors);
  // write returns the file's path, which is then passed to -merge.
  const std::string groups = dir.write("groups.txt", three_groups);
  const test_runs::run_result merged = run_on(
      dir, "three.bnet", {"-q", "-control", "OI", "-compositional", "2", "-merge", groups, "-rmPert", pert});
  EXPECT_EQ(
      merged.out,
      "Error: -control OI over merged blocks does not read the -rmPert file: the run is refused rather than "
      "answered without it.\n");
  // Each of these runs gets both files at once and must still end with status 0.
  for (const words& options : {words{"-control", "ITC"}, words{"-control", "TTC"}, words{"-basin"}}) {
    words all = options;
    all.insert(all.end(), {"-q", "-rmPert", pert, "-rmID", ids});
    EXPECT_EQ(run_on(dir, "net.bnet", all).status, 0) << testing::PrintToString(options);
  }
  // -optimise with OI by blocks is the refused_instant case of the table above. The run exits 1,
  // and the last seven characters of its output are "ERROR." and a newline.
  const test_runs::run_result optimised =
      run_on(dir, "net.bnet", {"-q", "-control", "OI", "-compositional", "2", "-optimise", "-rmID", ids});
  EXPECT_EQ(optimised.status, 1);
  EXPECT_EQ(optimised.out.substr(optimised.out.size() - 7), "ERROR.\n");
}

}  // namespace
