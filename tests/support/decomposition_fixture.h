#pragma once
// A test fixture that reads bnet networks in-process under given options, decomposes and
// encodes them as a run does, over the first state bits of one manager shared by the suite
// (the engine allows one at a time and starts slowly). State bit k is the current-state
// variable 2k and the next-state variable 2k + 1; nodes take state bits in name order. The
// manager also has a hold variable per state bit (`hold`, in the record and the dynamics), as a
// run whose control holds nodes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "support/scratch_dir.h"
#include "support/encoding_fixture.h"
#include "support/random_network.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

class decomposition_fixture : public testing::Test {
 protected:
  static constexpr int max_bits = 12;

  static void SetUpTestSuite() { variables = std::make_unique<encoding_fixture>(max_bits, 0, true); }
  static void TearDownTestSuite() { variables.reset(); }

  void TearDown() override { unload(); }

  // Reads the bnet text under the options `words` (with the merge file `merge_text` when given),
  // decomposes it when they ask and encodes it: `relation` gets every agent's part (its lines in
  // `part_lines`), `protocols` true per agent, `initial` the initial states.
  void load(const std::string& bnet, std::vector<std::string> words = {"-compositional", "2"},
            const std::string& merge_text = "");
  // Releases what an earlier load left and loads the network, its nodes renamed so that
  // node k is state bit k (with_ordered_names).
  void load_network(const test_networks::boolean_network& net, std::vector<std::string> words);
  // Loads the bnet text under `words` with "-merge" once per grouping of its SCCs that
  // test_merges::groupings gives, calls visit with the merge file's text, and unloads.
  void for_each_grouping(const std::string& bnet, const std::vector<std::string>& words,
                         const std::function<void(const std::string& merge_text)>& visit);
  // Releases the decomposition, the model and every diagram of the last load.
  void unload();

  Cudd& manager() { return variables->manager(); }

  // The network's dynamics from the record, as the run builds them (the relation with the lines
  // of its parts), searched as the options say now.
  dynamics network();
  // The block-wise attractors (merged when the options say so), their report swallowed; the
  // record keeps the blocks as the detection leaves them.
  attractor_list detect();

  // The states of a set, over the network's bits, ascending.
  test_networks::state_set decode(const BDD& set);
  // The set of the listed states.
  BDD encode(const test_networks::state_set& states);

  static std::unique_ptr<encoding_fixture> variables;
  scratch_dir folder;
  std::vector<BDD> v, pv, a, hold, relation, protocols;
  std::vector<std::shared_ptr<const union_form>> part_lines;
  bdd_parameters record;
  BDD initial;
  bool loaded = false;
};

// The options of a run that controls by blocks: they also fill the relation of every block
// with its ancestors.
const std::vector<std::string> control_by_blocks{"-compositional", "2", "-control", "OT"};

// Node names that sort in declaration order (na, nb, ...), so node k is state bit k.
test_networks::boolean_network with_ordered_names(test_networks::boolean_network net);
