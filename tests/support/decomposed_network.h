#pragma once
// A Boolean network read in-process from its bnet text, decomposed into blocks and encoded by
// blocks as a run with "-compositional 2" and a control method does it, so that the control
// operations can be called directly. Node i of the network is state bit i.
#include <string>
#include <vector>

#include "dd/dd.h"
#include "parser/scratch_dir.h"
#include "support/encoding_fixture.h"
#include "support/random_network.h"
#include "utilities/common/bdd_parameters.h"

namespace test_networks {

class decomposed_network {
 public:
  // `variables` supplies the manager and at least net.size() state bits; `words` are the
  // options (they must ask for -compositional 2 and a control method or -basin).
  decomposed_network(encoding_fixture& variables, boolean_network net,
                     std::vector<std::string> words = {"-compositional", "2", "-control", "OT"});
  // Releases the decomposition, the model and the detectors' sets.
  ~decomposed_network();
  decomposed_network(const decomposed_network&) = delete;
  decomposed_network& operator=(const decomposed_network&) = delete;

  // The attractors, in the order the block-wise detector returns them (its report swallowed).
  std::vector<BDD> detect();
  BDD state(uint32_t s) const;           // the cube of one state
  BDD states(const state_set& s) const;  // the set of the listed states
  state_set decode(const BDD& set) const;

  boolean_network net;  // with node names that sort in declaration order
  scratch_dir folder;
  Cudd* manager;
  std::vector<BDD> v, pv, a, relation, protocols;
  bdd_parameters record;
  BDD initial;
};

}  // namespace test_networks
