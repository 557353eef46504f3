#pragma once
// The dynamics an analysis searches: the run's variables, the frame of bits searched, and the
// moves in every form an image can be taken through. The run builds the whole network's once
// (`network_dynamics`) and passes it to detection, basins and control; a block's dynamics is a
// view of it, over the block's frame.
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "dd/dd.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/common/search_settings.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/encoding/variable_space.h"

struct bdd_parameters;
struct network_functions;

// The moves of a dynamics, in one of two forms:
// - functions: the network's per-node functions (network_functions.h), which hold no
//   self-loop;
// - relation: parts whose conjunction is the transition relation, with, when known, the same
//   relation as a union of line relations (union_relation.h), and the network agent's protocol
//   (entry 1 of the run's protocols), which the block-wise analyses fold into each block's
//   moves; through functions it is folded in already.
// The analyses take the moves as they are and derive the moves with nodes held through
// `holding` and `within`; only the image operations and the entry points that are handed a
// relation look inside. Reading the relation of moves kept as functions is a fault of the
// program and throws at once. The moves share their parts, which nobody changes: a copy is
// cheap, and moves that differ are made as new values.
class transitions {
 public:
  // A relation of no parts, which conjoins to true: every pair of states is a move. The moves of
  // a dynamics made before its moves are known; nothing searches them.
  transitions();
  // Moves through the network's functions.
  explicit transitions(std::shared_ptr<const network_functions> functions)
      : functions_(std::move(functions)) {}
  // Moves through relation parts, with their lines (null when not known) and the network
  // agent's protocol kept apart (an empty handle when folded in).
  explicit transitions(std::vector<BDD> parts, std::shared_ptr<const union_form> lines = nullptr,
                       BDD protocol = BDD());

  // The functions, or null for moves kept as a relation.
  const network_functions* functions() const { return functions_.get(); }
  const std::shared_ptr<const network_functions>& shared_functions() const { return functions_; }
  // Whether the moves are kept as a relation.
  bool has_relation() const { return relation_ != nullptr; }
  // The relation parts, their lines (null when not known) and part i; each throws
  // std::logic_error for moves kept as functions.
  const std::vector<BDD>& relation() const;
  const std::shared_ptr<const union_form>& lines() const;
  const BDD& part(size_t i) const { return relation()[i]; }
  // The network agent's protocol when kept apart (relation form), else an empty handle.
  const BDD& protocol() const { return protocol_; }
  // The same moves with `protocol` as the network agent's protocol.
  transitions with_protocol(const BDD& protocol) const;
  // What the moves are, for tables keyed on moves: two values with one identity are the same
  // moves.
  const void* identity() const;
  // What the analyses derive from these moves and keep with them, one value of each type, made
  // empty at the first call: shared by every copy of the moves, and gone with the last.
  template <class T>
  T& derived() const {
    std::shared_ptr<void>& slot = (*derived_)[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // The relation form with entry 1 (the network's) and the lines replaced by `part`.
  transitions with_network_part(const line_relation& part) const;

  // The moves with every bit of `v` (twins `pv`) whose hold variable (entry by entry of `held`)
  // is true kept at its value: a held flip is `flip & !hold`, a held line keeps each of its bits
  // whose hold variable is true. Searched through them, a set over the state and the hold
  // variables is a family of sets, one per set of held bits.
  transitions holding(Cudd* manager, const std::vector<BDD>& held, const std::vector<BDD>& v,
                      const std::vector<BDD>& pv) const;
  // Only the moves that stay inside `set` (over `v`, twins `pv`): for a subspace that fixes
  // some nodes, the moves with those nodes held.
  transitions within(const BDD& set, const std::vector<BDD>& v, const std::vector<BDD>& pv) const;
  // Only the moves that start in `allowed`, a set over the current bits and parameters.
  transitions guarded(const BDD& allowed) const;

 private:
  std::shared_ptr<const network_functions> functions_;
  std::shared_ptr<const std::vector<BDD>> relation_;
  std::shared_ptr<const union_form> lines_;
  BDD protocol_;
  std::shared_ptr<std::map<std::type_index, std::shared_ptr<void>>> derived_ =
      std::make_shared<std::map<std::type_index, std::shared_ptr<void>>>();
};

struct dynamics {
  std::shared_ptr<const variable_space> space;  // the run's variables
  // The bits the searches pick their states over and take their images through, with their
  // twins: a block's frame, or null for every state bit of the space.
  std::shared_ptr<const state_space> frame;
  transitions moves;
  search_settings settings;  // how its searches run, as the options were read for it
  // The network's blocks, when it was decomposed (else null): read from the tables once, by the
  // run or by the entry point that made the dynamics.
  std::shared_ptr<const network_blocks> blocks;

  Cudd* manager() const { return space->manager; }
  const std::vector<BDD>& state_vars() const { return frame ? frame->current : space->state; }
  const std::vector<BDD>& next_state_vars() const { return frame ? frame->next : space->next_state; }
  const std::vector<BDD>& action_vars() const { return space->actions; }

  // The same moves over the bits of another frame: a block's dynamics, its moves those of the
  // block's relation, seen through the network's.
  dynamics of_block(std::shared_ptr<const state_space> block, transitions block_moves) const {
    return {space, std::move(block), std::move(block_moves), settings, blocks};
  }
  // The same dynamics with other moves over the same variables.
  dynamics with(transitions other) const { return {space, frame, std::move(other), settings, blocks}; }
  // Only the moves that stay inside `set` (transitions::within): for a subspace that fixes some
  // nodes, the dynamics with those nodes held.
  dynamics within(const BDD& set) const { return with(moves.within(set, state_vars(), next_state_vars())); }
  // The hold variables of the frame's bits (hold_variables.h): those the space declares. Stops
  // the run with a message when it declares none.
  const std::vector<BDD>& hold_variables() const;
  // The moves with every bit whose hold variable is true held (transitions::holding).
  dynamics holding() const;
  // The same dynamics through functions: its own when its moves are kept as functions, else
  // those of its relation's lines when they cover every bit of the frame; none otherwise.
  std::optional<dynamics> by_functions() const;
  // The network agent's protocol as the block-wise analyses fold it into a block's moves:
  // true when the moves carry none apart.
  BDD network_protocol() const;
};

// The dynamics of `moves` over the vectors given one by one, in a space of their own, searched as
// the options say now, with the network's blocks over them when it was decomposed: the one way the
// entry points that take their variables so make what they search.
dynamics entry_dynamics(Cudd* manager, const std::vector<BDD>& state_vars,
                        const std::vector<BDD>& next_state_vars, transitions moves,
                        const std::vector<BDD>& action_vars = {}, const std::vector<BDD>& hold_vars = {});

// `moves` with the network agent's protocol of the run's protocols (entry 1), when they hold one:
// how the entry points that take the protocols beside the relation make the moves.
transitions with_network_protocol(const transitions& moves, const std::vector<BDD>* protocols);

// The whole network's dynamics from the run's record: its space, settings and blocks, and its
// functions when the encoder kept the network as functions (then without any relation), else
// the relation parts with the lines of the one part that is not true, when known, and the
// network agent's protocol.
dynamics network_dynamics(const bdd_parameters& record);

// The lines of the conjunction of `parts` given the lines of each (`part_lines`, parallel):
// those of the one part that is not true; null when several parts are not true.
std::shared_ptr<const union_form> lines_of_parts(
    const std::vector<BDD>& parts, const std::vector<std::shared_ptr<const union_form>>& part_lines);

// The network part (entry 1 of the relation) with its lines, when `moves` has them.
line_relation network_part(const transitions& moves);
