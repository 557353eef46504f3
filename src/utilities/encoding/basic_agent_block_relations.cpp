// The agent's asynchronous evolution encoded block by block: the relation of each SCC of
#include "utilities/model/basic_agent.h"

// the decomposition, of each block (an SCC seen with the moves of the parent nodes that
// regulate it) or merged block, and of each block with all its ancestors.
#include <iostream>

#include "utilities/model/assignment.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/model/terms.h"

namespace {

// A progress text of the encoder: a line end, the text, a flush.
void progress(int level, const char* text) {
  if (options["verbosity"] >= level) std::cout << std::endl << text << std::flush;
}

// The conjunction of (x_k <-> x'_k) over every bit of the given variables.
BDD frame_of(const std::vector<basictype*>& variables, bdd_parameters* params) {
  std::vector<BDD> current, next;
  for (basictype* variable : variables) {
    for (int k = variable->get_index_begin(); k <= variable->get_index_end(); ++k) {
      current.push_back((*params->state_vars)[k]);
      next.push_back((*params->next_state_vars)[k]);
    }
  }
  return params->manager->Xeqy(current, next);
}

// `relation` with the current and next bits of every state bit outside `kept` quantified.
BDD project_on(const node_set& kept, const BDD& relation, bdd_parameters* params) {
  std::vector<BDD> current, next;
  construct_v_pv(kept, &current, &next, params->state_vars, params->next_state_vars);
  return Exists(params->manager, &current, &next, relation);
}

// Line moves gathered with the negated guards of the same lines: "one of the lines fires,
// or none is enabled and the agent stays".
struct line_union {
  BDD moves;
  BDD none_enabled;
  explicit line_union(Cudd* manager) : moves(manager->bddZero()), none_enabled(manager->bddOne()) {}
  void add(const BDD& move, const BDD& guard) {
    moves |= move;
    none_enabled &= !guard;
  }
  BDD relation(const BDD& stay) const { return moves | (none_enabled & stay); }
};

// Encodes the agent's lines SCC by SCC, keeping the relation of every line so far.
class scc_encoder {
 public:
  scc_encoder(basic_agent* agent, bdd_parameters* params, std::vector<std::set<int>*>* scc_lines, bool merged)
      : agent_(agent),
        params_(params),
        scc_lines_(scc_lines),
        merged_(merged),
        global_(params->manager),
        form_(params->manager, {}, {}) {
    std::vector<basictype*> all;
    std::vector<BDD> from, to;
    for (auto* table : {agent->get_obsvars(), agent->get_vars()})
      if (table)
        for (const auto& entry : *table) {
          all.push_back(entry.second);
          for (int bit = entry.second->get_index_begin(); bit <= entry.second->get_index_end(); ++bit) {
            positions_[entry.first].push_back(from.size());
            from.push_back((*params->state_vars)[bit]);
            to.push_back((*params->next_state_vars)[bit]);
          }
        }
    stay_ = frame_of(all, params);
    form_ = union_form_builder(params->manager, from, to);
  }

  const BDD& stay() const { return stay_; }
  // The relation of every line encoded so far.
  BDD so_far() const { return global_.relation(stay_); }

  // Sets the SCC's relation, conjoins the frames of its lines' assigned variables into its
  // stay relation and, for an SCC with several parents, saves the relation so far. Every
  // line also joins `block` when given.
  void encode_scc(int scc, line_union* block) {
    line_union own(params_->manager);
    for (int l : *(*scc_lines_)[scc]) {
      BDD move, guard;
      encode_line(scc, l, &move, &guard);
      own.add(move, guard);
      global_.add(move, guard);
      if (block) block->add(move, guard);
    }
    (*scc_bdd)[scc] = own.relation(stay_);
    if ((*rev_topology)[scc]->size() > 1) {
      if (options["verbosity"] >= 5) std::cout << "Save partial evolution for scc " << scc << std::endl;
      (*partial_scc_evol)[scc] = so_far();
    }
  }

  // The closing messages; returns the whole evolution relation (for an agent without
  // lines: it stays where it is) and gives its union of lines in `lines` when asked, as the
  // global encoder does, so that images through it go line by line.
  BDD finish(std::shared_ptr<const union_form>* lines) {
    progress(5, "        encoding negation of all conditions ...");
    progress(5, "        encoding last transition ...");
    progress(5, "        adding last transition to the union ...");
    const BDD relation = so_far();
    if (has_form_ && lines != nullptr) {
      form_.add_stay(global_.none_enabled);
      *lines = std::make_shared<const union_form>(form_.take());
    }
    return relation;
  }

 private:
  // The move of line l (it fires: its variables take their values, the agent's other
  // variables keep theirs) and its guard.
  void encode_line(int scc, int l, BDD* move, BDD* guard) {
    evolution_line* line = (*agent_->get_evolution())[l];
    if (!merged_ && options["verbosity"] >= 4)
      std::cout << std::endl << "      encoding evolution item " << l + 1 << " ..." << std::flush;
    if (!merged_) progress(5, "        encoding assignements ...");
    std::set<std::string> assigned_names;
    for (assignment* a : *line->get_assignments()) assigned_names.insert(a->get_var()->get_variable_name());
    std::vector<basictype*> assigned, unassigned;
    for (auto* table : {agent_->get_obsvars(), agent_->get_vars()})
      if (table)
        for (const auto& entry : *table)
          (assigned_names.count(entry.first) ? assigned : unassigned).push_back(entry.second);
    *move = line->encode_bdd_assignements(params_);
    progress(5, "        encoding bddcondition ...");
    *guard = line->encode_bdd_condition(params_);
    add_form_line(*move & *guard, assigned_names);
    *move &= frame_of(unassigned, params_);
    (*scc_xeqy_bdd)[scc] &= frame_of(assigned, params_);
    progress(5, "        encoding unchanged variables ...");
    progress(5, "        adding transition to the union ...");
    *move &= *guard;
  }

  // Line `move` of the union form, changing the bits of the assigned variables.
  void add_form_line(const BDD& move, const std::set<std::string>& assigned_names) {
    std::vector<size_t> changed;
    for (const std::string& name : assigned_names) {
      auto bits = positions_.find(name);
      if (bits == positions_.end()) {
        has_form_ = false;  // the line assigns a variable outside the agent's frame
        return;
      }
      changed.insert(changed.end(), bits->second.begin(), bits->second.end());
    }
    if (has_form_) form_.add_line(move, changed);
  }

  basic_agent* agent_;
  bdd_parameters* params_;
  std::vector<std::set<int>*>* scc_lines_;
  bool merged_;
  line_union global_;
  BDD stay_;
  union_form_builder form_;                               // the lines of every SCC, over the agent's bits
  std::map<std::string, std::vector<size_t>> positions_;  // each variable's bits in the frame
  bool has_form_ = true;
};

// The relation of block s: its own moves, or a move of the parent nodes `interface` seen
// in `parent_relation` while s stays.
BDD widened(int s, const node_set& interface, const BDD& parent_relation, bdd_parameters* params) {
  return (*scc_bdd)[s] | (project_on(interface, parent_relation, params) & (*scc_xeqy_bdd)[s]);
}

void encode_block_relation(int s, const scc_encoder& encoder, bdd_parameters* params) {
  const std::set<int>& parents = *(*rev_topology)[s];
  if (parents.empty()) {
    (*block_evol)[s] = (*scc_bdd)[s];
    return;
  }
  node_set interface;
  for (int p : parents) interface.insert((*topology)[p]->at(s)->begin(), (*topology)[p]->at(s)->end());
  const BDD parent_relation = parents.size() == 1 ? block_evol->at(*parents.begin()) : encoder.so_far();
  (*block_evol)[s] = widened(s, interface, parent_relation, params);
}

void encode_ancestors_relation(int s, bdd_parameters* params) {
  const std::set<int>& parents = *(*rev_topology)[s];
  BDD relation = (*scc_bdd)[s];
  if (!parents.empty()) {
    const BDD start = parents.size() == 1 ? all_block_evol->at(*parents.begin()) : partial_scc_evol->at(s);
    relation = widened(s, *(*allparentnodes)[s], start, params);
  }
  (*all_block_evol)[s] = project_on(*(*allblocknodes)[s], relation, params);
}

// The header of SCC s: its number and, when `parent_nodes`, the names of the parent nodes that
// regulate it, each once and in name order, on a line of its own.
void print_scc_header(int s, bool parent_nodes) {
  std::cout << "encoding evolution for scc " << s << ": ";
  if (!parent_nodes) return;
  std::set<std::string> names;
  for (int p : *(*rev_topology)[s])
    for (basictype* node : *(*topology)[p]->at(s)) names.insert(node->get_name());
  for (const std::string& name : names) std::cout << name << "  ";
  std::cout << std::endl;
}

// One pass over the SCCs in topological order, filling the SCC relations and, with
// `block_tables` in a run that computes basins or control, the block and all-ancestor
// relations; returns the whole evolution.
BDD encode_sccs(basic_agent* agent, std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                bool block_tables, std::shared_ptr<const union_form>* lines) {
  scc_encoder encoder(agent, params, scc_lines, false);
  if (!agent->get_evolution() || agent->get_evolution()->empty()) return encoder.finish(lines);
  // The block relations serve the basin and control methods only: the detector takes the
  // blocks' moves from the network's lines.
  const bool block_relations = block_tables && (options["control"] != 0 || options["basin"] == 1);
  for (int s : *top_order) {
    if (options["verbosity"] >= 1) print_scc_header(s, !block_tables);
    encoder.encode_scc(s, nullptr);
    if (!block_relations) continue;
    encode_block_relation(s, encoder, params);
    encode_ancestors_relation(s, params);
  }
  return encoder.finish(lines);
}

}  // namespace

BDD basic_agent::encode_evolution_block(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                                        std::shared_ptr<const union_form>* lines) {
  return encode_sccs(this, scc_lines, params, true, lines);
}

void basic_agent::print_block_headers() const {
  if (!evolution || evolution->empty() || options["verbosity"] < 1) return;
  for (int s : *top_order) print_scc_header(s, false);
}

BDD basic_agent::encode_evolution_scc(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                                      std::shared_ptr<const union_form>* lines) {
  return encode_sccs(this, scc_lines, params, false, lines);
}

BDD basic_agent::encode_evolution_block_merge(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                                              std::vector<std::vector<int>>* groups,
                                              std::shared_ptr<const union_form>* lines) {
  scc_encoder encoder(this, params, scc_lines, true);
  if (!evolution || evolution->empty()) return encoder.finish(lines);
  const int group_count = groups ? static_cast<int>(groups->size()) : 0;
  for (int g = 0; g < group_count; ++g) {
    line_union block(params->manager);
    BDD block_frame = params->manager->bddOne();
    for (int s : (*groups)[g]) {
      encoder.encode_scc(s, &block);
      // While a parent node moves, every node of the block keeps its value: also the nodes that
      // no line assigns (constants, the Environment's variables), which no line frame holds.
      const node_set& nodes = *(*alltypesccs)[s];
      block_frame &= (*scc_xeqy_bdd)[s] & frame_of({nodes.begin(), nodes.end()}, params);
    }
    const BDD block_relation = block.relation(encoder.stay());
    const std::set<int>& parents = *(*m_topology)[g];
    BDD relation = block_relation;
    if (!parents.empty()) {
      const BDD parent_relation = parents.size() == 1 ? mblock_evol->at(*parents.begin()) : encoder.so_far();
      relation |= project_on(*(*mparentnodes)[g], parent_relation, params) & block_frame;
    }
    (*mblock_evol)[g] = relation;
    if (options["control"] != 0)
      (*mall_block_evol)[g] =
          parents.empty() ? block_relation : block_relation | (encoder.so_far() & block_frame);
  }
  return encoder.finish(lines);
}
