#pragma once
// The network's moves as functions over the current-state variables, one per line of the
// moving agent: what the asynchronous detection works from instead of the relation over
// current and next values, whose BDD is far larger than all lines together and on big networks
// never finishes building. The relation parts are built only when an analysis reads them
// (`relation_parts`).
//
// A move changes a set of state bits. A move that changes one Boolean bit (every node of a bnet
// network) is kept as its flip function T = x xor f, the states in which the move changes the
// bit: its successors of a set S are flip(S & T), its predecessors flip(S) & T. A move that
// changes several bits (a multi-bit variable) keeps its union line and is imaged by quantifying
// its changed bits. One-bit moves hold no self-loop, and a line may: a self-loop changes no
// reachability, search or walk.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/union_relation.h"

struct bdd_parameters;

struct network_move {
  std::vector<unsigned> bits;  // positions in the state vector of the bits it changes, ascending
  BDD flip;                    // one-bit moves: the states in which it changes its bit; else empty
  union_line line;             // other moves: the line (over current bits, next bits, parameters)
  // The positions of the state bits its function reads, ascending: for a one-bit move the
  // function its flip stands for (x xor flip, the node's function), which reads its own bit only
  // where that function does; for a line, the current bits its relation reads.
  std::vector<unsigned> reads;

  // Whether it is kept as a flip function (one Boolean bit), else as a line.
  bool changes_one_bit() const { return flip.getNode() != nullptr; }
};

struct network_functions {
  std::vector<BDD> state_vars, next_state_vars;  // the frame: every state bit and its twin
  std::vector<network_move> moves;               // at most one per set of changed bits
  BDD parameters;           // the cube of the variables other than state bits that lines read (actions)
  std::vector<char> fixed;  // per state bit: no move ever changes it
  std::vector<std::vector<size_t>> readers;  // per state bit: the moves whose function reads it, ascending
  // Per variable index from the first state bit's (`bit_base`) to the last's: its bit or -1.
  unsigned bit_base = 0;
  std::vector<int> bit_at;

  // The state bit of the variable of index `index`, or -1 when it is none.
  int bit_of(unsigned index) const {
    const unsigned k = index - bit_base;  // beyond the table, too, below the base
    return k < bit_at.size() ? bit_at[k] : -1;
  }
};

// Records the moves of the run's network in `params->functions`, when one agent owns every
// state bit, every line of it assigns its own variables, and every other agent has no state
// bit, no line and no protocol. Returns false, recording nothing, otherwise.
bool encode_network_functions(bdd_parameters* params);

// The functions of a union form over the state vector `v` (twins `pv`), with the guard (a
// protocol over current bits and parameters) folded in.
network_functions functions_of_form(Cudd* manager, const union_form& form, const BDD& guard,
                                    const std::vector<BDD>& v, const std::vector<BDD>& pv);

// The moves of `functions` with every bit whose hold variable (`held`, entry by entry of the
// state bits) is true kept at its value: a flip becomes `flip & !hold`, a line keeps each of its
// bits whose hold variable is true.
network_functions functions_held_by(const network_functions& functions, const std::vector<BDD>& held);
// Only the moves that stay inside `set`: a move whose every firing leaves it is dropped, and a
// bit no move changes any more is fixed.
network_functions functions_within(const network_functions& functions, const BDD& set);
// Only the moves that start in `allowed` (over current bits and parameters).
network_functions functions_guarded(const network_functions& functions, const BDD& allowed);
// Only the moves of `functions` listed in `kept` (positions, ascending); a bit none of them changes
// is fixed.
network_functions functions_only(const network_functions& functions, const std::vector<size_t>& kept);

// Appends an agent's relation part (protocol AND evolution) to the run's parts, with its lines
// when the evolution's are known, its protocol to the protocols and, unless -discardpe (without
// -a) leaves it out, its evolution to the evolutions.
void add_relation_part(bdd_parameters* params, const BDD& protocol, const line_relation& evolution);

// The relation parts (one per agent: protocol AND evolution), built on the first call when the
// encoder kept the network as functions, as the encoder builds them otherwise.
std::vector<BDD>* relation_parts(bdd_parameters* params);
