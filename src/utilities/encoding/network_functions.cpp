// The network's moves as per-line functions over the current-state variables, and the relation
// parts built from the agents on demand.
#include "utilities/encoding/network_functions.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/options.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/globals.h"

namespace {

bool moves_nothing(const basic_agent& agent) {
  return agent.state_BDD_length() == 0 &&
         (agent.get_evolution() == nullptr || agent.get_evolution()->empty());
}

// The lowest index of the variables, and per index from it to the highest, the position of its
// variable in `vars` or -1: a frame of a few bits has a table of a few entries, wherever they lie.
std::pair<unsigned, std::vector<int>> positions_by_index(const std::vector<BDD>& vars) {
  if (vars.empty()) return {0, {}};
  unsigned first = vars.front().NodeReadIndex(), end = 0;
  for (const BDD& var : vars) {
    first = std::min(first, var.NodeReadIndex());
    end = std::max(end, var.NodeReadIndex() + 1);
  }
  std::vector<int> at(end - first, -1);
  for (size_t k = 0; k < vars.size(); ++k) at[vars[k].NodeReadIndex() - first] = static_cast<int>(k);
  return {first, std::move(at)};
}

// The state bits the function of `move` reads (network_move::reads), in `f`'s frame.
std::vector<unsigned> bits_read(const network_functions& f, const network_move& move) {
  const BDD function =
      move.changes_one_bit() ? f.state_vars[move.bits.front()] ^ move.flip : move.line.relation;
  std::vector<unsigned> reads;
  for (unsigned index : function.SupportIndices())
    if (f.bit_of(index) >= 0) reads.push_back(static_cast<unsigned>(f.bit_of(index)));
  std::sort(reads.begin(), reads.end());
  return reads;
}

// The frame of `f` with `moves` as its moves, which hold what they read, and what they tell of each
// bit: whether one changes it (`fixed`) and which read it (`readers`).
network_functions with_moves(const network_functions& frame, std::vector<network_move> moves) {
  network_functions f{frame.state_vars, frame.next_state_vars, std::move(moves), frame.parameters, {}, {},
                      frame.bit_base,   frame.bit_at};
  f.fixed.assign(f.state_vars.size(), 1);
  f.readers.assign(f.state_vars.size(), {});
  for (size_t m = 0; m < f.moves.size(); ++m) {
    for (unsigned bit : f.moves[m].bits) f.fixed[bit] = 0;
    for (unsigned bit : f.moves[m].reads) f.readers[bit].push_back(m);
  }
  return f;
}

// The functions with each move's relation (its flip or its line's) replaced by `narrowed` of
// it; moves left with no firing are dropped, and the bits they alone changed fixed.
template <typename Narrowing>
network_functions narrowed_moves(const network_functions& functions, Narrowing narrowed) {
  std::vector<network_move> moves;
  for (const network_move& move : functions.moves) {
    network_move kept = move;
    BDD& relation = move.changes_one_bit() ? kept.flip : kept.line.relation;
    relation = narrowed(move, relation);
    if (relation.IsZero()) continue;
    kept.reads = bits_read(functions, kept);
    moves.push_back(std::move(kept));
  }
  return with_moves(functions, std::move(moves));
}

}  // namespace

network_functions functions_held_by(const network_functions& functions, const std::vector<BDD>& held) {
  const std::vector<BDD>& v = functions.state_vars;
  const std::vector<BDD>& pv = functions.next_state_vars;
  return narrowed_moves(functions, [&](const network_move& move, const BDD& relation) {
    if (move.changes_one_bit()) return relation & !held[move.bits.front()];
    BDD kept = relation;
    for (unsigned bit : move.bits) kept &= !held[bit] | !(v[bit] ^ pv[bit]);
    return kept;
  });
}

network_functions functions_within(const network_functions& functions, const BDD& set) {
  return narrowed_moves(functions, [&](const network_move& move, const BDD& relation) {
    // A move changes only its own bits: the next state lies in the set when the set holds with
    // those bits read at their next values.
    if (move.changes_one_bit())
      return relation & set & set.Flip(functions.state_vars[move.bits.front()].NodeReadIndex());
    return relation & set & set.SwapVariables(move.line.changed, move.line.changed_next);
  });
}

network_functions functions_guarded(const network_functions& functions, const BDD& allowed) {
  return narrowed_moves(functions,
                        [&](const network_move&, const BDD& relation) { return relation & allowed; });
}

network_functions functions_only(const network_functions& functions, const std::vector<size_t>& kept) {
  std::vector<network_move> moves;
  for (size_t m : kept) moves.push_back(functions.moves[m]);
  return with_moves(functions, std::move(moves));
}

network_functions functions_of_form(Cudd* manager, const union_form& form, const BDD& guard,
                                    const std::vector<BDD>& v, const std::vector<BDD>& pv) {
  network_functions f;
  f.state_vars = v;
  f.next_state_vars = pv;
  f.parameters = manager->bddOne();
  std::tie(f.bit_base, f.bit_at) = positions_by_index(v);
  std::vector<BDD> both = v;
  both.insert(both.end(), pv.begin(), pv.end());
  const std::pair<unsigned, std::vector<int>> frame = positions_by_index(both);
  const auto in_frame = [&frame](unsigned index) {
    const unsigned k = index - frame.first;
    return k < frame.second.size() && frame.second[k] >= 0;
  };
  std::vector<network_move> moves;
  for (const union_line& line : form.lines) {
    network_move move;
    for (const BDD& var : line.changed)
      move.bits.push_back(static_cast<unsigned>(f.bit_of(var.NodeReadIndex())));
    std::sort(move.bits.begin(), move.bits.end());
    const BDD relation = line.relation & guard;
    BDD line_parameters = manager->bddOne();
    for (unsigned index : relation.SupportIndices())
      if (!in_frame(index)) line_parameters &= manager->bddVar(static_cast<int>(index));
    f.parameters &= line_parameters;
    if (move.bits.size() == 1) {
      const BDD& x = line.changed.front();
      const BDD& next = line.changed_next.front();
      move.flip = relation.AndAbstract(x ^ next, next & line_parameters);
      if (move.flip.IsZero()) continue;
    } else {
      move.line = union_line{relation, line.changed, line.changed_next};
      if (relation.IsZero()) continue;
    }
    move.reads = bits_read(f, move);
    moves.push_back(std::move(move));
  }
  return with_moves(f, std::move(moves));
}

bool encode_network_functions(bdd_parameters* params) {
  const basic_agent* owner = nullptr;
  BDD guard;
  for (basic_agent* agent : *agents) {
    BDD protocol = agent->encode_protocol(params);
    if (moves_nothing(*agent)) {
      if (!protocol.IsOne()) return false;
      continue;
    }
    if (owner != nullptr) return false;
    owner = agent;
    guard = protocol;
  }
  if (owner == nullptr) return false;
  std::shared_ptr<const union_form> lines = owner->evolution_lines(params);
  if (lines == nullptr || lines->from.size() != params->state_vars->size()) return false;
  params->functions = std::make_shared<const network_functions>(
      functions_of_form(params->manager, *lines, guard, *params->state_vars, *params->next_state_vars));
  return true;
}

void add_relation_part(bdd_parameters* params, const BDD& protocol, const line_relation& evolution) {
  line_relation part = relation_with_guard(evolution, protocol);
  params->transition_parts->push_back(part.relation);
  params->part_lines.resize(params->transition_parts->size() - 1);
  params->part_lines.push_back(std::move(part.lines));
  // The block-wise analyses read the network agent's protocol, so it is kept even when the
  // options discard the per-agent halves; only the evolutions are then left out.
  params->protocols->push_back(protocol);
  if (options["discardpe"] == 0 || options["overflow"] == 1)
    params->evolutions->push_back(evolution.relation);
}

std::vector<BDD>* relation_parts(bdd_parameters* params) {
  if (params->functions != nullptr && params->transition_parts->empty())
    for (basic_agent* agent : *agents) {
      line_relation evolution;
      evolution.relation = agent->encode_evolution(params, &evolution.lines);
      add_relation_part(params, agent->encode_protocol(params), evolution);
    }
  return params->transition_parts;
}
