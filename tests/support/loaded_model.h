#pragma once
// A model read in-process from TOVL or bnet text into fresh model tables, with the agents'
// bits allocated and a manager and parameter record from encoding_fixture (state bit k is
// variables 2k and 2k + 1, the action bits follow). The record's relation vectors are left
// empty for the test to fill; the record is also the global `parameters`.
#include <string>
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "support/scratch_dir.h"
#include "support/encoding_fixture.h"

class basic_agent;

namespace test_models {

class loaded_model {
 public:
  // `file_name` ends in ".tovl" or ".bnet"; the text is written there in a scratch folder.
  loaded_model(const std::string& file_name, const std::string& text);
  ~loaded_model();
  loaded_model(const loaded_model&) = delete;
  loaded_model& operator=(const loaded_model&) = delete;

  basic_agent* agent(int i) const;
  // The folder of the model file, for files the test writes.
  const scratch_dir& folder() const { return scratch; }

 private:
  scratch_dir scratch;
  std::pair<int, int> bits;  // state and action bits of the model
  encoding_fixture fixture;

 public:
  Cudd* manager;
  bdd_parameters& params;
  std::vector<BDD>& state_vars;
  std::vector<BDD>& next_state_vars;
  std::vector<BDD>& action_vars;
  std::vector<ADD>& next_state_add_vars;
  std::vector<BDD> transition_parts, evolutions, protocols;
};

}  // namespace test_models
