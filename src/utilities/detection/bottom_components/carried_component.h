#pragma once
// Bottom components carried from one region into another. The bits that no move changes cut
// the states into regions that no move joins, each region one value of those bits. A bottom
// component C of one region, with those bits given the values of another region, is a bottom
// component there when every move fires alike in C and in that image of C: the image's moves
// are then C's, carried over, so it is closed and strongly connected as C is. A move can fire
// otherwise only when its function reads a bit on which the two regions differ. On networks
// whose inputs cut many regions, most regions hold the same few components, carried over, and
// each is found once by a search instead of once per region.
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/network_functions.h"

// Whether every move of `functions` fires alike in the states of `shape` (a set in which the
// bits of the cube `bits` are free) with the values `from` of those bits and with the values
// `to` (both cubes over all of them, which no move of `functions` changes). A move other than
// a flip that reads a bit on which `from` and `to` differ counts as firing otherwise.
bool fires_alike(const network_functions& functions, const BDD& shape, const BDD& from, const BDD& to,
                 const BDD& bits);

// The bottom components found so far, each with its region, to carry into other regions.
class carried_components {
 public:
  // `unchanged`: the bits no move of `functions` changes, which cut the regions.
  carried_components(Cudd* manager, std::shared_ptr<const network_functions> functions,
                     std::vector<BDD> unchanged);
  // Whether it carries components under `functions` with the bits `unchanged`.
  bool serves(const std::shared_ptr<const network_functions>& functions,
              const std::vector<BDD>& unchanged) const {
    return functions == functions_ && unchanged == unchanged_;
  }
  // Adds `component`, a bottom component of the moves that lies in `region` (a cube over the
  // unchanged bits); without it, the region is read from the component.
  void add(const BDD& component, const BDD& region);
  void add(const BDD& component) { add(component, component.ImpliedCube(unchanged_)); }
  // The known components that, carried into `region` (a cube over the unchanged bits), are bottom
  // components there made of states of `room`; each once, in the order they were added.
  std::vector<BDD> into(const BDD& region, const BDD& room) const;

 private:
  struct known {
    BDD shape;   // its states with the unchanged bits free
    BDD region;  // the values of the unchanged bits in it
  };
  std::shared_ptr<const network_functions> functions_;
  std::vector<BDD> unchanged_;
  BDD bits_;  // the cube of the unchanged bits
  std::vector<known> components_;
};
