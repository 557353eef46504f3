#pragma once
// TOVL text of the agents tests write: each with the one action `none`, allowed in every state.
#include <string>

namespace tovl_text {

// The actions and protocol sections of such an agent.
extern const char* const no_actions;

// Agent `name` with the variables `vars` (declaration lines such as "    x: boolean;\n"), the
// evolution `lines` (such as "    x=true if x=false;\n") and, between the variables and the
// actions, the sections `between` (such as RedStates).
std::string agent(const std::string& name, const std::string& vars, const std::string& lines,
                  const std::string& between = "");

// The InitStates section of the given condition.
std::string initial_states(const std::string& condition);

}  // namespace tovl_text
