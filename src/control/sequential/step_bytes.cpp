// Control steps between attractors as bytes, and back.
#include "control/sequential/step_bytes.h"

#include <iterator>
#include <vector>

#include "utilities/common/byte_record.h"

namespace {

// Writer and reader are given the same record kind, so both sides agree on the layout.
constexpr record_kind step_record{{'S', 'T', 'E', 'P'}, 1};

}  // namespace

// The layout is the max distance, the perturbations and the count of alternatives, then each
// alternative's driver count and driver positions in the order of network_nodes(). All diagrams
// follow as one text, with `left` first and then each alternative's relation.
std::string step_as_bytes(const searched_step& step) {
  const node_set nodes = network_nodes();
  byte_writer out(step_record);
  out.put(step.max_distance).put(step.found.perturbations).put(step.found.alternatives.size());
  std::vector<BDD> sets{step.left};
  for (const control_alternative& alternative : step.found.alternatives) {
    sets.push_back(alternative.first);
    out.put(alternative.second.size());
    for (basictype* node : alternative.second)
      out.put(static_cast<std::size_t>(std::distance(nodes.begin(), nodes.find(node))));
  }
  return out.put_text(SaveDiagrams(sets)).bytes();
}

// Reads the fields in the order step_as_bytes wrote them. Diagram k + 1 belongs to alternative k
// because `left` was saved first. The at() calls throw on a position or diagram index out of
// range.
searched_step step_from_bytes(const std::string& bytes) {
  const node_set network = network_nodes();
  const std::vector<basictype*> nodes(network.begin(), network.end());
  byte_reader in(bytes, step_record);
  searched_step step;
  step.max_distance = in.get<int>();
  step.found.perturbations = in.get<int>();
  std::vector<node_set> drivers(in.get<std::size_t>());
  for (node_set& driver : drivers) {
    const auto count = in.get<std::size_t>();
    // Positions index the same ordering of network_nodes() that the writer used, so both processes
    // must see the same node set.
    for (std::size_t k = 0; k < count; ++k) driver.insert(nodes.at(in.get<std::size_t>()));
  }
  const std::vector<BDD> sets = LoadDiagrams(in.get_text());
  in.end();
  step.left = sets.at(0);
  for (std::size_t k = 0; k < drivers.size(); ++k)
    step.found.alternatives.emplace_back(sets.at(k + 1), drivers[k]);
  return step;
}
