// Random TOVL models with integer and enumeration variables and an Environment, and their
// attractors by exhaustive search.
#include "support/random_model.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "support/random_network.h"

namespace test_models {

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

int pick(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

const std::vector<std::vector<std::string>> value_sets = {{"blue", "green", "red"}, {"hi", "lo"}};

model_variable random_variable(const std::string& name, bool environment, std::mt19937& rng) {
  model_variable v;
  v.name = name;
  v.environment = environment;
  v.kind = static_cast<domain_kind>(pick(rng, 0, 2));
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
    if (!y.environment && y.kind == x.kind && y.values == x.values) sources.push_back(i);
  }
  return sources;
}

model_atom random_atom(const random_model& model, int variable, std::mt19937& rng) {
  const model_variable& v = model.variables[variable];
  if (v.kind == domain_kind::integer) {
    const char op = "=<>"[pick(rng, 0, 2)];
    const int value = op == '<'   ? pick(rng, 1, v.high)
                      : op == '>' ? pick(rng, 0, v.high - 1)
                                  : pick(rng, 0, v.high);
    return {variable, op, value};
  }
  const char op = v.kind == domain_kind::enumeration && pick(rng, 0, 2) == 0 ? '#' : '=';
  return {variable, op, pick(rng, 0, v.size() - 1)};
}

// The assignment and the atoms that keep source + offset within the target's range.
model_assignment random_assignment(const random_model& model, int target, std::vector<model_atom>* guard,
                                   std::mt19937& rng) {
  const model_variable& x = model.variables[target];
  const std::vector<int> sources = sources_for(model, target);
  if (pick(rng, 0, 4) == 0 || sources.empty()) return {target, -1, pick(rng, 0, x.size() - 1)};
  const int source = sources[pick(rng, 0, static_cast<int>(sources.size()) - 1)];
  if (x.kind != domain_kind::integer) return {target, source, 0};
  const int offset = pick(rng, -1, 1);
  const int high = model.variables[source].high;
  if (offset < 0) guard->push_back({source, '>', -offset - 1});
  if (high > x.high - offset) guard->push_back({source, '<', x.high - offset + 1});
  return {target, source, offset};
}

std::string atom_text(const random_model& model, const model_atom& atom) {
  const model_variable& v = model.variables[atom.variable];
  const std::string op = atom.op == '#' ? "<>" : std::string(1, atom.op);
  return v.name + op + v.text(atom.value);
}

std::string assignment_text(const random_model& model, const model_assignment& a) {
  const model_variable& x = model.variables[a.target];
  if (a.source < 0) return x.name + "=" + x.text(a.value);
  const std::string offset = a.value > 0 ? "+1" : a.value < 0 ? "-1" : "";
  return x.name + "=" + model.variables[a.source].name + offset;
}

std::string declaration(const model_variable& v) {
  std::string domain = "boolean";
  if (v.kind == domain_kind::integer) domain = "0 .. " + std::to_string(v.high);
  if (v.kind == domain_kind::enumeration) {
    domain = "{";
    for (const std::string& value : v.values) domain += (domain.size() > 1 ? ", " : "") + value;
    domain += "}";
  }
  return "    " + v.name + ": " + domain + ";\n";
}

std::string qualified(const model_variable& v) { return (v.environment ? "Environment." : "M.") + v.name; }

const char* const no_actions = "  Actions = {none};\n  Protocol:\n    Other: {none};\n  end Protocol\n";

bool holds(const model_atom& atom, const state& s) {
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

std::vector<state> successors(const random_model& model, const state& s) {
  std::vector<state> out;
  for (const model_line& line : model.lines) {
    if (!std::all_of(line.guard.begin(), line.guard.end(), [&](const model_atom& a) { return holds(a, s); }))
      continue;
    state t = s;
    bool in_range = true;
    for (const model_assignment& a : line.assignments) {
      const int value = a.source < 0 ? a.value : s[a.source] + a.value;
      in_range = in_range && value >= 0 && value < model.variables[a.target].size();
      t[a.target] = value;
    }
    if (in_range) out.push_back(t);
  }
  if (out.empty()) out.push_back(s);
  return out;
}

state_text text_of(const random_model& model, const state& s) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < s.size(); ++i)
    parts.push_back(model.variables[i].name + "=" + model.variables[i].text(s[i]));
  std::sort(parts.begin(), parts.end());
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

}  // namespace

random_model random_tovl_model(bool environment, std::mt19937& rng) {
  random_model model;
  const int env_count = environment ? pick(rng, 1, 2) : 0;
  for (int i = 0; i < env_count; ++i)
    model.variables.push_back(random_variable("e" + std::to_string(i), true, rng));
  const int count = pick(rng, 3, 5);
  for (int i = 0; i < count; ++i)
    model.variables.push_back(random_variable("v" + std::to_string(i), false, rng));
  const int line_count = pick(rng, 2, 6);
  for (int l = 0; l < line_count; ++l) {
    model_line line;
    const int first = pick(rng, env_count, env_count + count - 1);
    std::vector<int> targets{first};
    if (pick(rng, 0, 3) == 0) {
      const int second = pick(rng, env_count, env_count + count - 1);
      if (second != first) targets.push_back(second);
    }
    for (int atoms = pick(rng, 1, 2); atoms > 0; --atoms)
      line.guard.push_back(random_atom(model, pick(rng, env_count, env_count + count - 1), rng));
    for (int target : targets) line.assignments.push_back(random_assignment(model, target, &line.guard, rng));
    model.lines.push_back(line);
  }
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
    text += "Agent Environment\n  Obsvars:\n" + env_vars + "  end Obsvars\n" + no_actions +
            "  Evolution:\n  end Evolution\nend Agent\n";
  text += "Agent M\n  Vars:\n" + vars + "  end Vars\n" + no_actions + "  Evolution:\n";
  for (const model_line& line : lines) {
    std::string assignments, guard;
    for (const model_assignment& a : line.assignments)
      assignments += (assignments.empty() ? "" : " and ") + assignment_text(*this, a);
    for (const model_atom& atom : line.guard)
      guard += (guard.empty() ? "" : " and ") + atom_text(*this, atom);
    text += "    " + assignments + " if " + guard + ";\n";
  }
  std::string initial_states;
  for (size_t i = 0; i < variables.size(); ++i)
    if (initial[i] >= 0)
      initial_states += (initial_states.empty() ? "" : " and ") + qualified(variables[i]) + "=" +
                        variables[i].text(initial[i]);
  if (initial_states.empty()) {
    const model_variable& v = variables.back();
    for (int value = 0; value < v.size(); ++value)
      initial_states += (value ? " or " : "") + qualified(v) + "=" + v.text(value);
  }
  return text + "  end Evolution\nend Agent\nInitStates\n  " + initial_states + ";\nend InitStates\n";
}

std::vector<attractor_text> exhaustive_model_attractors(const random_model& model) {
  const std::vector<state> states = all_states(model);
  std::map<state, int> index_of;
  for (size_t i = 0; i < states.size(); ++i) index_of[states[i]] = static_cast<int>(i);
  const int n = static_cast<int>(states.size());
  std::vector<std::vector<int>> next(n);
  for (int i = 0; i < n; ++i)
    for (const state& t : successors(model, states[i])) next[i].push_back(index_of.at(t));
  // The states the initial ones reach.
  std::vector<bool> reached(n, false);
  std::vector<int> work;
  for (int i = 0; i < n; ++i) {
    bool initial = true;
    for (size_t v = 0; v < model.initial.size(); ++v)
      initial = initial && (model.initial[v] < 0 || states[i][v] == model.initial[v]);
    if (initial) {
      reached[i] = true;
      work.push_back(i);
    }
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
  // The bottom components of the reached states.
  std::vector<attractor_text> attractors;
  const auto moves = [&](uint32_t s) { return std::vector<uint32_t>(next[s].begin(), next[s].end()); };
  for (const test_networks::state_set& component :
       test_networks::bottom_components(static_cast<uint32_t>(n), moves, reached)) {
    attractor_text attractor;
    for (uint32_t s : component) attractor.push_back(text_of(model, states[s]));
    std::sort(attractor.begin(), attractor.end());
    attractors.push_back(attractor);
  }
  std::sort(attractors.begin(), attractors.end());
  return attractors;
}

}  // namespace test_models
