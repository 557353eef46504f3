// Values made once per manager for the same moves and diagrams.
#pragma once

#include <map>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// The value `make` gives for `moves` and `sets`, made at the first call and found again at every
// later call under the same manager with the same moves and the same diagrams. Each entry keeps
// the moves and the diagrams it was made from, so that no other moves or diagrams take their
// identity while it lives.
template <class Value, class Make>
const Value& made_once(Cudd* manager, const transitions& moves, const std::vector<BDD>& sets, Make make) {
  struct entry {
    transitions moves;
    std::vector<BDD> sets;
    Value value;
  };
  using table = std::map<std::vector<const void*>, entry>;
  std::vector<const void*> key{moves.identity()};
  for (const BDD& set : sets) key.push_back(set.getNode());
  table& known = manager->Attached<table>();
  auto found = known.find(key);
  if (found == known.end()) found = known.emplace(key, entry{moves, sets, make()}).first;
  return found->second.value;
}
