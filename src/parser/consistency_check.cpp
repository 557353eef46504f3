// The semantic checks of a parsed model.
#include "parser/consistency_check.h"

#include <iostream>
#include <memory>
#include <set>

#include "utilities/model/assignment.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/model/protocol_line.h"

namespace {

// Progress lines need verbosity above 4, and the per-agent header in check_agent needs above 9.
bool verbose() { return options["verbosity"] > 4; }

void progress(const char *line) {
  if (verbose()) std::cout << line << "\n";
}

// Agent name -> its variables; the environment's observable variables take
// precedence over its state variables of the same name.
agent_variable_domains variables_by_agent() {
  agent_variable_domains table;
  // Agent 0 is the environment, the only one whose observable variables are merged in.
  for (std::size_t i = 0; i < agents->size(); ++i) {
    basic_agent *agent = (*agents)[i];
    variable_domains domains;
    if (i == 0 && agent->get_obsvars()) domains = *agent->get_obsvars();
    // insert keeps a key already present, which is how the domain of an observable variable wins
    // over a state variable of the same name.
    domains.insert(agent->get_vars()->begin(), agent->get_vars()->end());
    table.emplace(agent->get_name(), std::move(domains));
  }
  return table;
}

// Reports every state variable of the environment that is also declared observable, not just the
// first, and passes when there are no observables.
bool check_redefined_environment_variables(basic_agent *environment) {
  bool passed = true;
  const variable_domains *obsvars = environment->get_obsvars();
  for (const auto &entry : *environment->get_vars()) {
    if (obsvars && obsvars->count(entry.first)) {
      std::cout << "    error: variable " << entry.first << " has already been defined.\n";
      passed = false;
    }
  }
  return passed;
}

// The environment's observable variables, with the agent's local observables
// bound to the environment variables they name.
variable_domains observable_table(basic_agent *agent, basic_agent *environment) {
  variable_domains table;
  if (environment->get_obsvars()) table = *environment->get_obsvars();
  // An agent without local observables sees exactly the observables of the environment.
  if (!agent->get_lobsvars()) return table;
  for (const auto &entry : *agent->get_lobsvars()) {
    auto found = environment->get_vars()->find(entry.first);
    // Local observables that name no environment variable are left out of this table rather than
    // reported here.
    if (found != environment->get_vars()->end()) table[entry.first] = found->second;
  }
  return table;
}

// What the condition checks of one agent receive.
struct agent_scope {
  variable_domains *obsvars;  // null for the environment
  variable_domains *vars;
  std::string name;
};

bool check_protocol(basic_agent *agent, const agent_scope &scope) {
  bool passed = true;
  progress("  checking protocol ... ");
  int k = 0;
  // Each line may use only actions the agent declares, and its condition is checked against the
  // scope of the agent; lines are numbered from 1 in verbose output.
  for (protocol_line *line : *agent->get_protocol()) {
    if (verbose()) std::cout << "    NO. " << ++k << " ... \n";
    for (const std::string &action : *line->get_actions()) {
      if (!agent->get_actions()->count(action)) {
        std::cout << "      error: action " << action << " is not defined.\n";
        passed = false;
      }
    }
    // The &= evaluates its right side even after a failure, so every line is checked and every
    // error is printed.
    passed &=
        line->get_condition()->check_var_and_value_flat(scope.obsvars, scope.vars, scope.name, is_agents);
  }
  return passed;
}

bool check_evolution(basic_agent *agent, const agent_scope &scope, variable_domains *env_obsvars) {
  bool passed = true;
  progress("  checking evolution function ...");
  int k = 0;
  for (evolution_line *line : *agent->get_evolution()) {
    if (verbose()) std::cout << "    NO. " << ++k << ":\n";
    // A true result from check_double_assignment fails the line.
    if (line->check_double_assignment()) passed = false;
    // With the smv option set to 1, each evolution line may hold only a single assignment.
    if (options["smv"] == 1 && line->get_assignments()->size() > 1) {
      std::cout << "      only one assignment is allowed in smv style\n";
      passed = false;
    }
    // Assignments are checked against the observables of the environment and the variables of the
    // agent itself, not against the table built in check_agent.
    for (assignment *a : *line->get_assignments()) passed &= a->check_var_and_value(env_obsvars, scope.vars);
    passed &= line->get_condition()->check_evolution_flat(scope.obsvars, scope.vars, scope.name, is_agents);
  }
  return passed;
}

bool check_agent(basic_agent *agent, bool is_environment, agent_variable_domains &by_agent,
                 std::set<std::string> *env_enum_values) {
  // The agent list must not be empty, and its first entry is taken as the environment.
  basic_agent *environment = (*agents)[0];
  const std::string name = agent->get_name();
  bool passed = true;
  if (options["verbosity"] > 9) std::cout << "Check agent " << name << " ...... \n";
  if (is_environment) {
    if (options["verbosity"] > 9) std::cout << "  checking redefined variables ... \n";
    passed &= check_redefined_environment_variables(agent);
  }
  passed &= agent->check_var_against_enum_values(env_enum_values);
  progress("  checking local observable variables ... ");
  passed &= agent->check_lobsvars(environment->get_vars());
  variable_domains observables;
  // Left empty for the environment, whose scope passes null instead.
  if (!is_environment) observables = observable_table(agent, environment);
  const agent_scope scope{is_environment ? nullptr : &observables, &by_agent[name], name};
  progress("  checking red states ... ");
  // Red states are optional, and an agent without them skips this check.
  if (agent->get_redstates())
    passed &=
        agent->get_redstates()->check_var_and_value_flat(scope.obsvars, scope.vars, scope.name, is_agents);
  passed &= check_protocol(agent, scope);
  passed &= check_evolution(agent, scope, environment->get_obsvars());
  return passed;
}

}  // namespace

bool global_consistency_check() {
  agent_variable_domains by_agent = variables_by_agent();
  // Owns the set of enumeration values from the observables of the environment and frees it when
  // the check returns.
  std::unique_ptr<std::set<std::string>> env_enum_values((*agents)[0]->get_obs_enum_values());
  bool passed = true;
  for (std::size_t i = 0; i < agents->size(); ++i)
    passed &= check_agent((*agents)[i], i == 0, by_agent, env_enum_values.get());
  if (verbose()) std::cout << "\nChecking initial states ...\n";
  // With no initial states the check fails, and && then skips the call.
  passed &= is_istates && is_istates->check_global_consistency_flat(&by_agent);
  // Flushes so that all findings are out before the caller acts on the result.
  std::cout.flush();
  return passed;
}
