// One edge of an explicit state graph.
#include "utilities/report/transition.h"

#include <iostream>

#include "utilities/model/basic_agent.h"
#include "utilities/model/globals.h"

// A temporal edge: from, to and label are copied into BDDs the transition owns, and both epistemic
// names stay empty.
transition::transition(BDD* from, int fromid, BDD* to, int toid, BDD* label)
    : from(new BDD(*from)),
      fromid(fromid),
      to(new BDD(*to)),
      toid(toid),
      temporal(true),
      label(new BDD(*label)) {}

// Delegates with an empty second name, so to_str writes the first name alone.
transition::transition(BDD* from, int fromid, BDD* to, int toid, std::string name, BDD* label)
    : transition(from, fromid, to, toid, std::move(name), std::string(), label) {}

// An epistemic edge, labelled by names rather than an action.
transition::transition(BDD* from, int fromid, BDD* to, int toid, std::string name1, std::string name2,
                       BDD* label)
    : from(new BDD(*from)),
      fromid(fromid),
      to(new BDD(*to)),
      toid(toid),
      temporal(false),
      epistemic1(std::move(name1)),
      epistemic2(std::move(name2)),
      label(new BDD(*label)) {}

// Empty BDDs, not null pointers, so the destructor and the setters can delete without checks.
transition::transition()
    : from(new BDD()), fromid(-1), to(new BDD()), toid(-1), temporal(false), label(new BDD()) {}

// The transition owns all three BDDs, whichever constructor made them.
transition::~transition() {
  delete from;
  delete to;
  delete label;
}

namespace {
// replace takes ownership of given. Passing the pointer already held keeps it rather than deleting
// it and then holding a dangling pointer.
void replace(BDD*& held, BDD* given) {
  if (held != given) delete held;
  held = given;
}
}  // namespace

void transition::setfrom(BDD* f) { replace(from, f); }
void transition::setto(BDD* t) { replace(to, t); }
void transition::setlabel(BDD* l) { replace(label, l); }

void transition::to_str(std::ofstream* out, std::vector<BDD>* a) const {
  *out << "    " << fromid << " -> " << toid;
  // Temporal edges show the joint action as "<...>". Agents whose action text is empty are left
  // out, so agents A and B acting x and y give "<x;y>".
  if (temporal) {
    *out << "[label=\"<";
    for (size_t i = 0; i < agents->size(); ++i) {
      std::string action = (*agents)[i]->action_to_str(*label, *a);
      if (action.empty()) continue;
      *out << action;
      // The separator is written only after an agent that is not last.
      if (i + 1 < agents->size()) *out << ";";
    }
    *out << ">\"]\n";
  } else {
    *out << "[label=\"" << epistemic1 << (epistemic2.empty() ? "" : ", ") << epistemic2
         << "\", arrowhead=none, style=dotted]\n";
  }
}

void transition::to_str_nolabel(std::ofstream* out) const {
  *out << "    " << fromid << " -> " << toid << ";\n";
}

std::string transition::index_to_string(std::vector<BDD>* a) const {
  std::string key;
  // Every agent adds its action text and ";", then the endpoint ids follow. write_graph uses this
  // key to write each distinct edge once.
  for (basic_agent* agent : *agents) key += agent->action_to_str(*label, *a) + ";";
  return key + std::to_string(fromid) + "->" + std::to_string(toid);
}

void transition::print(std::vector<BDD>* v, std::vector<BDD>* a) const {
  auto print_agents = [&](const BDD& state) {
    for (basic_agent* agent : *agents) {
      std::cout << "    Agent " << agent->get_name() << "\n";
      agent->print_state("  ", state, *v);
    }
  };
  std::cout << "------- Transition --------\n"
            << " From (id): " << fromid << "\n";
  print_agents(*from);
  std::cout << " To (id): " << toid << "\n";
  print_agents(*to);
  // Only temporal edges have a joint action to print.
  if (temporal) {
    std::cout << " Joint action: \n";
    for (size_t i = 0; i < agents->size(); ++i) {
      std::cout << (*agents)[i]->get_name() << " : ";
      (*agents)[i]->print_action(*label, *a);
      std::cout << (i + 1 < agents->size() ? "; " : "\n");
    }
  }
  std::cout << "---------------------------" << std::endl;
}

void transition::printXML(std::ofstream* out, std::vector<BDD>* v) const {
  auto write_agents = [&](const char* tag, const BDD& state) {
    *out << "    <" << tag << ">\n";
    for (basic_agent* agent : *agents) {
      *out << "      <agent name=\"" << agent->get_name() << "\">\n";
      agent->print_stateXML(out, state, *v);
      *out << "      </agent>\n";
    }
    *out << "    </" << tag << ">\n";
  };
  *out << "  <transition>\n"
       << "    <from-id>" << fromid << "</from-id>\n"
       << "    <to-id>" << toid << "</to-id>\n";
  // Each endpoint state is written as one XML block with an element per agent.
  write_agents("from", *from);
  write_agents("to", *to);
  *out << "  </transition>\n";
}
