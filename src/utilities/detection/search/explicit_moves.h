#pragma once
// The moves of single states through the network's functions, found by evaluating each flip
// function on the state's bits: no image is taken and no node is made, so a search or a walk
// over single states costs one walk down a table of the function's nodes per move and state. Lines of several bits are imaged
// from the state's cube.
#include <vector>

#include "dd/dd.h"

struct network_functions;

// A state as the value (0 or 1) of every variable index of the manager; only the state bits
// are read.
using assignment = std::vector<char>;

// The variable order must not change while it lives: it reads the levels once.
class explicit_moves {
 public:
  explicit_moves(Cudd* manager, const network_functions& functions);

  // The states `state` moves to other than itself, each once, in ascending order of their
  // values read level by level (the order in which repeated picks from their set yield them).
  std::vector<assignment> successors(const assignment& state) const;
  // True when every move flips one bit: then no two successors of a state differ in one bit
  // only, and every path of their set's diagram is one full state.
  bool flips_only() const { return only_flips; }
  // When every move flips one bit, a walk keeps which moves fire (`firing`, per move) and
  // after each step evaluates again only the move that changed a bit (of variable index `index`)
  // and the moves whose function reads it (`refire`);
  // `successors` from them gives what `successors(state)` gives.
  std::vector<char> firing(const assignment& state) const;
  void refire(std::vector<char>& fires, const assignment& state, unsigned index) const;
  std::vector<assignment> successors(const assignment& state, const std::vector<char>& fires) const;

  // The assignment of a cube over the state bits (bits it leaves free are 0).
  assignment of_cube(const BDD& cube) const;
  // The cube of an assignment over the state bits.
  BDD cube_of(const assignment& state) const;
  // Whether a set holds a state under every value of the variables other than state bits. A
  // set that reads state bits only is evaluated: fastest when asked about many states.
  bool holds(const BDD& set, const assignment& state) const;

 private:
  Cudd* manager;
  const network_functions& functions;
  std::vector<unsigned> indices;       // the variable index of each state bit
  std::vector<unsigned> by_level;      // the same, from the top level down
  std::vector<size_t> flips_by_level;  // the flip moves, their bits from the top level down
  bool only_flips = true;
  std::vector<BddTable> flips;                  // per move, its flip function's table (flip moves)
  std::vector<size_t> mover;                    // per state bit, the flip move that changes it
  mutable BDD examined;                         // the set `holds` last read, and whether it
  mutable bool examined_by_evaluation = false;  // reads state bits only
  mutable int examined_reads = 0;               // the reads of it so far, and its table once
  mutable BddTable examined_table;              // they are many
};
