// Random TOVL models with integer and enumeration variables and an Environment, and their
// attractors by exhaustive search.
#include "support/random_model.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "support/random_network.h"
#include "support/tovl_text.h"

namespace test_models {

// An integer ranges over 0 .. high, so it has high + 1 values. A value of any kind is an index
// below this size. The final return is reached only for a kind outside the three cases.
int model_variable::size() const {
  switch (kind) {
    case domain_kind::boolean:
      return 2;
    case domain_kind::integer:
      return high + 1;
    case domain_kind::enumeration:
      return static_cast<int>(values.size());
  }
  return 0;
}

// `value` is an index: 0 or 1 for a Boolean, the number itself for an integer, and the position in
// `values` for an enumeration, which must be below size().
std::string model_variable::text(int value) const {
  switch (kind) {
    case domain_kind::boolean:
      return value ? "true" : "false";
    case domain_kind::integer:
      return std::to_string(value);
    case domain_kind::enumeration:
      return values[value];
  }
  return "";
}

namespace {

using state = std::vector<int>;

// Both bounds are inclusive, so pick(rng, 0, 2) yields 0, 1 or 2.
int pick(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Each set is in sorted order, as model_variable asks. Two enumerations that draw the same set
// compare equal in sources_for and may copy each other.
const std::vector<std::vector<std::string>> value_sets = {{"blue", "green", "red"}, {"hi", "lo"}};

model_variable random_variable(const std::string& name, bool environment, bool boolean, std::mt19937& rng) {
  model_variable v;
  v.name = name;
  v.environment = environment;
  // The cast relies on the enumerator order boolean, integer, enumeration, so each kind has a
  // one-in-three chance unless `boolean` forces it.
  v.kind = boolean ? domain_kind::boolean : static_cast<domain_kind>(pick(rng, 0, 2));
  if (v.kind == domain_kind::integer) v.high = pick(rng, 1, 3);
  if (v.kind == domain_kind::enumeration) v.values = value_sets[pick(rng, 0, 1)];
  return v;
}

// The variables of M that can give their value to `target`: of the same kind, and for an
// enumeration with the same values.
std::vector<int> sources_for(const random_model& model, int target) {
  const model_variable& x = model.variables[target];
  std::vector<int> sources;
  for (int i = 0; i < static_cast<int>(model.variables.size()); ++i) {
    const model_variable& y = model.variables[i];
    // Environment variables are never sources, but the target itself may be one. Integers of
    // different ranges still match because both `values` are empty, and random_assignment guards
    // the range difference.
    if (!y.environment && y.kind == x.kind && y.values == x.values) sources.push_back(i);
  }
  return sources;
}

model_atom random_atom(const random_model& model, int variable, std::mt19937& rng) {
  const model_variable& v = model.variables[variable];
  if (v.kind == domain_kind::integer) {
    // The constant ranges keep every comparison satisfiable. With high 2, '<' compares with 1 or 2
    // and '>' with 0 or 1, so some value in 0 .. high always meets it.
    const char op = "=<>"[pick(rng, 0, 2)];
    const int value = op == '<'   ? pick(rng, 1, v.high)
                      : op == '>' ? pick(rng, 0, v.high - 1)
                                  : pick(rng, 0, v.high);
    return {variable, op, value};
  }
  // Only an enumeration uses '#', one time in three; a Boolean always uses '='.
  const char op = v.kind == domain_kind::enumeration && pick(rng, 0, 2) == 0 ? '#' : '=';
  return {variable, op, pick(rng, 0, v.size() - 1)};
}

// The assignment and the atoms that keep source + offset within the target's range.
model_assignment random_assignment(const random_model& model, int target, std::vector<model_atom>* guard,
                                   std::mt19937& rng) {
  const model_variable& x = model.variables[target];
  const std::vector<int> sources = sources_for(model, target);
  // One assignment in five, and every one without a same-kind source, sets a constant drawn from
  // the whole range.
  if (pick(rng, 0, 4) == 0 || sources.empty()) return {target, -1, pick(rng, 0, x.size() - 1)};
  const int source = sources[pick(rng, 0, static_cast<int>(sources.size()) - 1)];
  // Booleans and enumerations copy a source of identical values unchanged, so the copy is always
  // in range.
  if (x.kind != domain_kind::integer) return {target, source, 0};
  // The offset is -1, 0 or +1. The atoms pushed below join the caller's line guard, so the line
  // fires only when source + offset fits the target.
  const int offset = pick(rng, -1, 1);
  const int high = model.variables[source].high;
  // Offset -1 needs source > 0, so the result is not negative.
  if (offset < 0) guard->push_back({source, '>', -offset - 1});
  // An upper atom is needed only when the source can exceed x.high - offset. Example: target high
  // 2, source high 3 and offset +1 give 3 > 1, which adds source < 2, so the result is at most 2.
  if (high > x.high - offset) guard->push_back({source, '<', x.high - offset + 1});
  return {target, source, offset};
}

std::string atom_text(const random_model& model, const model_atom& atom) {
  // An action atom names the action by its index into model.actions. Other atoms print the
  // variable, the operator ('#' written as "<>") and the value's text.
  if (atom.variable == model_atom::action) return "Environment.Action=" + model.actions[atom.value];
  const model_variable& v = model.variables[atom.variable];
  const std::string op = atom.op == '#' ? "<>" : std::string(1, atom.op);
  return v.name + op + v.text(atom.value);
}

std::string assignment_text(const random_model& model, const model_assignment& a) {
  const model_variable& x = model.variables[a.target];
  if (a.source < 0) return x.name + "=" + x.text(a.value);
  // Offsets come from random_assignment only as -1, 0 or +1, so the sign alone picks the suffix.
  const std::string offset = a.value > 0 ? "+1" : a.value < 0 ? "-1" : "";
  return x.name + "=" + model.variables[a.source].name + offset;
}

std::string declaration(const model_variable& v) {
  std::string domain = "boolean";
  if (v.kind == domain_kind::integer) domain = "0 .. " + std::to_string(v.high);
  if (v.kind == domain_kind::enumeration) {
    domain = "{";
    // domain is just "{" before the first value, so its size of 1 suppresses the leading comma,
    // giving {blue, green, red}.
    for (const std::string& value : v.values) domain += (domain.size() > 1 ? ", " : "") + value;
    domain += "}";
  }
  return "    " + v.name + ": " + domain + ";\n";
}

std::string qualified(const model_variable& v) { return (v.environment ? "Environment." : "M.") + v.name; }

std::string name_list(const std::vector<std::string>& names, const std::vector<int>& chosen) {
  std::string list;
  for (int i : chosen) list += (list.empty() ? "" : ", ") + names[i];
  return "{" + list + "}";
}

// The Environment's actions and protocol as the model writes them.
std::string actions_text(const random_model& model) {
  // With actions, the protocol lists the guarded rule and then the empty-guarded rule, written as
  // Other. Each allows its chosen subset of the full action list.
  if (model.actions.empty()) return tovl_text::no_actions;
  std::vector<int> all(model.actions.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  std::string text = "  Actions = " + name_list(model.actions, all) + ";\n  Protocol:\n";
  for (const protocol_rule& rule : model.protocol) {
    std::string guard;
    for (const model_atom& atom : rule.guard)
      guard += (guard.empty() ? "" : " and ") + atom_text(model, atom);
    text += "    " + (guard.empty() ? std::string("Other") : guard) + ": " +
            name_list(model.actions, rule.actions) + ";\n";
  }
  return text + "  end Protocol\n";
}

// The conjunction that fixes the variables `fixed` gives a value (-1: free).
std::string subspace_text(const random_model& model, const std::vector<int>& fixed) {
  // Returns the empty string when no variable is fixed. random_model::text replaces that with a
  // condition true in every state.
  std::string text;
  for (size_t i = 0; i < model.variables.size(); ++i)
    if (fixed[i] >= 0)
      text += (text.empty() ? "" : " and ") + qualified(model.variables[i]) + "=" +
              model.variables[i].text(fixed[i]);
  return text;
}

bool holds(const model_atom& atom, const state& s, int action) {
  // An action atom is true only under the action of its index. Protocol guards are checked with
  // action -1 and contain no action atoms.
  if (atom.variable == model_atom::action) return action == atom.value;
  const int value = s[atom.variable];
  switch (atom.op) {
    case '=':
      return value == atom.value;
    case '#':
      return value != atom.value;
    case '<':
      return value < atom.value;
    default:
      return value > atom.value;
  }
}

// The states the model allows, each variable within its values.
std::vector<state> all_states(const random_model& model) {
  // Starts from one empty state and extends each state by every value of the next variable. The
  // result is the product of the sizes, with the last variable varying fastest: sizes 2 and 3 give
  // (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
  std::vector<state> states{{}};
  for (const model_variable& v : model.variables) {
    std::vector<state> grown;
    for (const state& s : states)
      for (int value = 0; value < v.size(); ++value) {
        grown.push_back(s);
        grown.back().push_back(value);
      }
    states.swap(grown);
  }
  return states;
}

bool all_hold(const std::vector<model_atom>& guard, const state& s, int action) {
  return std::all_of(guard.begin(), guard.end(), [&](const model_atom& a) { return holds(a, s, action); });
}

// The actions the protocol allows in the state; -1 alone when the Environment has no actions.
std::vector<int> allowed_actions(const random_model& model, const state& s) {
  // The single -1 makes successors run its loop once. No line compares with it, since action atoms
  // exist only when there are actions.
  if (model.actions.empty()) return {-1};
  std::vector<int> allowed;
  bool guarded = false;
  for (const protocol_rule& rule : model.protocol) {
    const bool other = rule.guard.empty();
    // A guarded rule contributes when its guard holds; the Other rule contributes only when no
    // earlier rule did. Rules may overlap, so the union is sorted and deduplicated. add_actions
    // always ends with a non-empty Other rule, so every state allows some action.
    if (other ? guarded : !all_hold(rule.guard, s, -1)) continue;
    guarded = true;
    allowed.insert(allowed.end(), rule.actions.begin(), rule.actions.end());
  }
  std::sort(allowed.begin(), allowed.end());
  allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
  return allowed;
}

// Under each allowed action: the moves of the lines whose guards hold, or the state itself when
// none holds.
std::vector<state> successors(const random_model& model, const state& s) {
  std::vector<state> out;
  for (int action : allowed_actions(model, s)) {
    size_t moved = out.size();
    for (const model_line& line : model.lines) {
      if (!all_hold(line.guard, s, action)) continue;
      state t = s;
      bool in_range = true;
      for (const model_assignment& a : line.assignments) {
        // Every assignment reads the old state s, so a line's assignments happen together: x = y
        // and y = x would swap the two values.
        const int value = a.source < 0 ? a.value : s[a.source] + a.value;
        in_range = in_range && value >= 0 && value < model.variables[a.target].size();
        t[a.target] = value;
      }
      // A state with an out-of-range value is dropped, so every successor is one of all_states and
      // state_graph's index_of.at finds it.
      if (in_range) out.push_back(t);
    }
    // When no line moved under this action, the state stays as a self-loop. Successors may repeat
    // across actions.
    if (out.size() == moved) out.push_back(s);
  }
  return out;
}

bool in_subspace(const std::vector<int>& fixed, const state& s) {
  for (size_t v = 0; v < fixed.size(); ++v)
    if (fixed[v] >= 0 && s[v] != fixed[v]) return false;
  return true;
}

bool is_initial(const random_model& model, const state& s) {
  // The emptiness check matters because in_subspace on an empty vector matches every state.
  return in_subspace(model.initial, s) ||
         (!model.other_initial.empty() && in_subspace(model.other_initial, s));
}

state_text text_of(const random_model& model, const state& s) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < s.size(); ++i)
    parts.push_back(model.variables[i].name + "=" + model.variables[i].text(s[i]));
  // Parts are sorted as strings, so the text matches the program's sorted state text whatever the
  // variable order.
  std::sort(parts.begin(), parts.end());
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

}  // namespace

namespace {

const std::vector<std::string> action_names = {"go", "stop", "wait", "hold", "turn"};

// `count` actions (0: two or three), and a protocol of one guarded line and an "Other" line,
// each allowing a random non-empty set of them.
void add_actions(random_model* model, int env_count, int count, std::mt19937& rng) {
  // action_count takes the first names directly, so it must be at most the five available; 0 draws
  // two or three.
  model->actions.assign(action_names.begin(), action_names.begin() + (count > 0 ? count : pick(rng, 2, 3)));
  const auto some_actions = [&] {
    std::vector<int> chosen;
    for (int a = 0; a < static_cast<int>(model->actions.size()); ++a)
      if (pick(rng, 0, 1) == 1) chosen.push_back(a);
    // Each action joins with probability one half. An empty draw falls back to one random action,
    // so no rule allows nothing.
    if (chosen.empty()) chosen.push_back(pick(rng, 0, static_cast<int>(model->actions.size()) - 1));
    return chosen;
  };
  // The guard reads one Environment variable (indices 0 .. env_count-1). This needs env_count of
  // at least 1, which random_tovl_model gives whenever actions are on.
  const model_atom guard = random_atom(*model, pick(rng, 0, env_count - 1), rng);
  model->protocol.push_back({{guard}, some_actions()});
  model->protocol.push_back({{}, some_actions()});
}

// Per variable a value, or -1; at least one variable fixed.
std::vector<int> random_subspace(const random_model& model, std::mt19937& rng) {
  std::vector<int> fixed(model.variables.size(), -1);
  for (size_t i = 0; i < fixed.size(); ++i)
    if (pick(rng, 0, 2) == 0) fixed[i] = pick(rng, 0, model.variables[i].size() - 1);
  // If no variable was fixed, one is fixed at random, so subspace_text of the result is never
  // empty.
  if (std::count(fixed.begin(), fixed.end(), -1) == static_cast<long>(fixed.size())) {
    const int i = pick(rng, 0, static_cast<int>(fixed.size()) - 1);
    fixed[i] = pick(rng, 0, model.variables[i].size() - 1);
  }
  return fixed;
}

}  // namespace

random_model random_tovl_model(const model_features& features, std::mt19937& rng) {
  random_model model;
  // Actions imply an Environment of one or two variables. Environment variables come first as e0
  // and e1, then M's as v0 .. v4; the index ranges below rely on this order.
  const int env_count = features.environment || features.actions ? pick(rng, 1, 2) : 0;
  for (int i = 0; i < env_count; ++i)
    model.variables.push_back(random_variable("e" + std::to_string(i), true, features.booleans_only, rng));
  const int count = pick(rng, 3, 5);
  for (int i = 0; i < count; ++i)
    model.variables.push_back(random_variable("v" + std::to_string(i), false,
                                              features.booleans_only || features.boolean_network, rng));
  if (features.actions) add_actions(&model, env_count, features.action_count, rng);
  const int line_count = pick(rng, 2, 6);
  for (int l = 0; l < line_count; ++l) {
    model_line line;
    // Targets and guard atoms use only M's indices, and sources exclude the Environment, so lines
    // see the Environment only through its action.
    const int first = pick(rng, env_count, env_count + count - 1);
    std::vector<int> targets{first};
    // A second target is tried one time in four and dropped if it repeats the first, so a line
    // assigns one or two distinct variables.
    if (pick(rng, 0, 3) == 0) {
      const int second = pick(rng, env_count, env_count + count - 1);
      if (second != first) targets.push_back(second);
    }
    for (int atoms = pick(rng, 1, 2); atoms > 0; --atoms)
      line.guard.push_back(random_atom(model, pick(rng, env_count, env_count + count - 1), rng));
    if (features.reads_action && !model.actions.empty() && pick(rng, 0, 1) == 1)
      line.guard.push_back(
          {model_atom::action, '=', pick(rng, 0, static_cast<int>(model.actions.size()) - 1)});
    // The guard is built before the assignments so random_assignment can append its range atoms to
    // it.
    for (int target : targets) line.assignments.push_back(random_assignment(model, target, &line.guard, rng));
    model.lines.push_back(line);
  }
  // Both subspaces fix at least one variable, so text() always writes two non-empty conditions
  // joined by or.
  if (features.initial_union) {
    model.initial = random_subspace(model, rng);
    model.other_initial = random_subspace(model, rng);
    return model;
  }
  // Otherwise half the models keep every state initial. The other half fix each variable with
  // chance one third, which may still fix none.
  model.initial.assign(model.variables.size(), -1);
  if (pick(rng, 0, 1) == 1)
    for (size_t i = 0; i < model.variables.size(); ++i)
      if (pick(rng, 0, 2) == 0) model.initial[i] = pick(rng, 0, model.variables[i].size() - 1);
  return model;
}

std::string random_model::text() const {
  std::string env_vars, vars;
  for (const model_variable& v : variables) (v.environment ? env_vars : vars) += declaration(v);
  std::string text;
  if (!env_vars.empty())
    text += "Agent Environment\n  Obsvars:\n" + env_vars + "  end Obsvars\n" + actions_text(*this) +
            "  Evolution:\n  end Evolution\nend Agent\n";
  std::string evolution;
  for (const model_line& line : lines) {
    std::string assignments, guard;
    for (const model_assignment& a : line.assignments)
      assignments += (assignments.empty() ? "" : " and ") + assignment_text(*this, a);
    for (const model_atom& atom : line.guard)
      guard += (guard.empty() ? "" : " and ") + atom_text(*this, atom);
    evolution += "    " + assignments + " if " + guard + ";\n";
  }
  std::string initial_states = subspace_text(*this, initial);
  if (!other_initial.empty())
    initial_states = "(" + initial_states + ") or (" + subspace_text(*this, other_initial) + ")";
  // When no variable is fixed, InitStates still needs a condition. It becomes the disjunction of
  // every value of the last variable (one of M's), which is true in every state.
  if (initial_states.empty()) {
    const model_variable& v = variables.back();
    for (int value = 0; value < v.size(); ++value)
      initial_states += (value ? " or " : "") + qualified(v) + "=" + v.text(value);
  }
  return text + tovl_text::agent("M", vars, evolution) + tovl_text::initial_states(initial_states);
}

namespace {

// The state graph of a model: every state, its successors, and which the initial states reach.
struct state_graph {
  std::vector<state> states;
  std::vector<std::vector<int>> next;
  std::vector<bool> reached;

  // All states are enumerated up front, and a map turns successor states into indices. reached is
  // then the forward closure of the initial states, built with a depth-first work list, so it
  // holds every successor of a reached state.
  explicit state_graph(const random_model& model) : states(all_states(model)) {
    std::map<state, int> index_of;
    for (size_t i = 0; i < states.size(); ++i) index_of[states[i]] = static_cast<int>(i);
    next.resize(states.size());
    for (size_t i = 0; i < states.size(); ++i)
      for (const state& t : successors(model, states[i])) next[i].push_back(index_of.at(t));
    reached.assign(states.size(), false);
    std::vector<int> work;
    for (size_t i = 0; i < states.size(); ++i)
      if (is_initial(model, states[i])) {
        reached[i] = true;
        work.push_back(static_cast<int>(i));
      }
    while (!work.empty()) {
      const int s = work.back();
      work.pop_back();
      for (int t : next[s])
        if (!reached[t]) {
          reached[t] = true;
          work.push_back(t);
        }
    }
  }

  // The bottom components of the reached states, each sorted by the texts of its states, in the
  // order of those texts.
  std::vector<test_networks::state_set> attractors(const random_model& model) const {
    // Restricting to reached satisfies bottom_components' rule that the successors of included
    // states are included. The result is re-sorted by state texts, so its order does not depend on
    // how all_states numbers states.
    const auto moves = [&](uint32_t s) { return std::vector<uint32_t>(next[s].begin(), next[s].end()); };
    std::vector<test_networks::state_set> found =
        test_networks::bottom_components(static_cast<uint32_t>(states.size()), moves, reached);
    std::sort(found.begin(), found.end(),
              [&](const auto& x, const auto& y) { return texts(model, x) < texts(model, y); });
    return found;
  }

  // The states with a path into `set`, the set's own included.
  std::vector<bool> reaching(const test_networks::state_set& set) const {
    // Builds the reverse edges over all states and searches backward from the set, so a state is
    // marked when some run leads into the set.
    std::vector<std::vector<int>> previous(states.size());
    for (size_t s = 0; s < states.size(); ++s)
      for (int t : next[s]) previous[t].push_back(static_cast<int>(s));
    std::vector<bool> in(states.size(), false);
    std::vector<int> work(set.begin(), set.end());
    for (int s : work) in[s] = true;
    while (!work.empty()) {
      const int t = work.back();
      work.pop_back();
      for (int s : previous[t])
        if (!in[s]) {
          in[s] = true;
          work.push_back(s);
        }
    }
    return in;
  }

  attractor_text texts(const random_model& model, const test_networks::state_set& set) const {
    attractor_text out;
    for (uint32_t s : set) out.push_back(text_of(model, states[s]));
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

std::vector<attractor_text> exhaustive_model_attractors(const random_model& model) {
  const state_graph graph(model);
  std::vector<attractor_text> attractors;
  for (const test_networks::state_set& component : graph.attractors(model))
    attractors.push_back(graph.texts(model, component));
  return attractors;
}

model_state_space state_space_of(const random_model& model) {
  const state_graph graph(model);
  // The aggregate order is states, texts, next, initial. texts and initial are filled per state in
  // the same order as states.
  model_state_space space{graph.states, {}, graph.next, {}};
  for (const state& s : graph.states) {
    space.texts.push_back(text_of(model, s));
    space.initial.push_back(is_initial(model, s));
  }
  return space;
}

bool initial_states_closed(const random_model& model) {
  const state_graph graph(model);
  // reached holds the initial states and everything they lead to, so a reached state that is not
  // initial was entered by a move leaving the initial states.
  for (size_t s = 0; s < graph.states.size(); ++s)
    if (graph.reached[s] && !is_initial(model, graph.states[s])) return false;
  return true;
}

std::vector<std::vector<state_text>> exhaustive_model_basins(const random_model& model) {
  const state_graph graph(model);
  const std::vector<test_networks::state_set> attractors = graph.attractors(model);
  std::vector<std::vector<bool>> reaching;
  for (const test_networks::state_set& attractor : attractors) reaching.push_back(graph.reaching(attractor));
  std::vector<std::vector<state_text>> basins;
  for (size_t a = 0; a < attractors.size(); ++a) {
    test_networks::state_set basin = attractors[a];
    for (uint32_t s = 0; s < graph.states.size(); ++s) {
      // Only reached initial states are candidates.
      bool only_this = graph.reached[s] && is_initial(model, graph.states[s]);
      // Every run ends in a bottom component, and since reached is closed under moves, all such
      // components are among `attractors`. A state that reaches a and no other attractor therefore
      // ends in a on every run: (b == a) == reaching[b][s] requires reaching a and missing each
      // other b.
      for (size_t b = 0; b < attractors.size() && only_this; ++b) only_this = (b == a) == reaching[b][s];
      if (only_this) basin.push_back(s);
    }
    // An initial attractor state also passes the test, so the union with the attractor is
    // deduplicated; texts then sorts it by state text.
    std::sort(basin.begin(), basin.end());
    basin.erase(std::unique(basin.begin(), basin.end()), basin.end());
    basins.push_back(graph.texts(model, basin));
  }
  return basins;
}

}  // namespace test_models
