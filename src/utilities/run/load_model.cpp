// Run phase: the model file read, parsed and checked.
#include "utilities/run/run_phases.h"

#include "parser/consistency_check.h"
#include "parser/qorin_driver.h"
#include "utilities/model/basic_agent.h"
#include "utilities/bnet/bnet_translation.h"
#include "utilities/model/globals.h"
#include "utilities/model/model_release.h"
#include "utilities/common/irregular_file.h"
#include "utilities/common/options.h"
#include "utilities/common/running_step.h"
#include "utilities/common/stop.h"

namespace {

[[noreturn]] void reject_model(const std::string &message) {
  free_qorin_memory(nullptr);
  stop_with_message(message, -1);
}

// The domain of an agent's variable; a missing agent or variable ends the run.
basictype *resolve_key_variable(const std::string &agent_name, const std::string &variable_name) {
  auto agent = is_agents->find(agent_name);
  if (agent == is_agents->end()) reject_model("Cannot find agent " + agent_name);
  basictype *definition = agent->second->get_var_def(variable_name);
  if (!definition) reject_model("Cannot find variable " + variable_name + " in agent " + agent_name);
  return definition;
}

// A model that is no regular file (a fifo, a device such as /dev/zero) would block the open or
// be read without end: the run stops with status 1. Missing files and folders are reported by
// the readers.
void refuse_irregular_model(const std::string &path) {
  if (!is_irregular_file(path, false)) return;
  stop_with_message("Error: the model file \"" + path + "\" is not a regular file.");
}

}  // namespace

std::string load_model(qorin_driver &driver, const std::string &model_argument) {
  refuse_irregular_model(model_argument);
  const std::string model_file = convert_model_format(model_argument);
  name_running_step("reading the model file " + model_file);
  const std::string unread = driver.parse(model_file);
  // Like the model's own diagnostics, a file that cannot be read is reported on standard error.
  if (!unread.empty()) stop_with_message(unread, 1, std::cerr);
  if (driver.error_flag) reject_model(model_file + " has syntax error(s).");
  if (!global_consistency_check()) reject_model(model_file + " has error(s).");
  if (!key_variable[0].empty()) key_var = resolve_key_variable(key_variable[0], key_variable[1]);
  if (key_variables) {
    key_vars = new std::vector<basictype *>;
    for (std::size_t i = 0; i + 1 < key_variables->size(); i += 2)
      key_vars->push_back(resolve_key_variable((*key_variables)[i], (*key_variables)[i + 1]));
  }
  reset_running_step();
  return model_file;
}
