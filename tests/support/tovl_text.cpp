// TOVL text of the agents tests write.
#include "support/tovl_text.h"

namespace tovl_text {

// Declares the single action none and a protocol whose Other entry allows it, indented two blanks
// to sit inside an agent.
const char* const no_actions = "  Actions = {none};\n  Protocol:\n    Other: {none};\n  end Protocol\n";

// Assembles the sections in order: variables, the caller's extra sections, actions and protocol,
// then evolution. Callers supply their own indentation and line ends.
std::string agent(const std::string& name, const std::string& vars, const std::string& lines,
                  const std::string& between) {
  return "Agent " + name + "\n  Vars:\n" + vars + "  end Vars\n" + between + no_actions + "  Evolution:\n" +
         lines + "  end Evolution\nend Agent\n";
}

std::string initial_states(const std::string& condition) {
  return "InitStates\n  " + condition + ";\nend InitStates\n";
}

}  // namespace tovl_text
