// Diagrams written as bytes and read back, for a process that hands its sets to another.

#include "dd/engine.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dd/layer.h"

using dd_layer::fail;

namespace {

// Words of the text: the tag and the version of the layout, the node count, then per node its
// variable index and its else and then references, then the root count and the roots. A
// reference is 0 or 1 for the constants and k + 2 for the k-th node; every node comes after
// the nodes it refers to.
constexpr std::uint32_t kTag = 0x53444442;  // "BDDS" in the bytes of a little-endian machine
constexpr std::uint32_t kVersion = 1;

void put(std::string& bytes, std::uint32_t word) {
  bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

class node_writer {
 public:
  // The reference of `node`, its nodes written first (post order, without recursion).
  std::uint32_t reference(int root) {
    std::vector<int> pending{root};
    while (!pending.empty()) {
      const int node = pending.back();
      if (node < 2 || numbers_.count(node)) {
        pending.pop_back();
        continue;
      }
      const int low = bdd_low(node), high = bdd_high(node);
      const bool low_done = low < 2 || numbers_.count(low), high_done = high < 2 || numbers_.count(high);
      if (!low_done) pending.push_back(low);
      if (!high_done) pending.push_back(high);
      if (!low_done || !high_done) continue;
      pending.pop_back();
      put(nodes_, static_cast<std::uint32_t>(dd_layer::index_of(bdd_var(node))));
      put(nodes_, number(low));
      put(nodes_, number(high));
      numbers_.emplace(node, static_cast<std::uint32_t>(numbers_.size() + 2));
    }
    return number(root);
  }
  std::string text(const std::vector<std::uint32_t>& roots) const {
    std::string bytes;
    put(bytes, kTag);
    put(bytes, kVersion);
    put(bytes, static_cast<std::uint32_t>(numbers_.size()));
    bytes += nodes_;
    put(bytes, static_cast<std::uint32_t>(roots.size()));
    for (std::uint32_t root : roots) put(bytes, root);
    return bytes;
  }

 private:
  std::uint32_t number(int node) const {
    return node < 2 ? static_cast<std::uint32_t>(node) : numbers_.at(node);
  }
  std::unordered_map<int, std::uint32_t> numbers_;
  std::string nodes_;
};

class word_reader {
 public:
  explicit word_reader(const std::string& bytes) : bytes_(bytes) {}
  std::uint32_t next() {
    std::uint32_t word;
    if (bytes_.size() - at_ < sizeof word) fail("LoadDiagrams: the text ends early");
    std::memcpy(&word, bytes_.data() + at_, sizeof word);
    at_ += sizeof word;
    return word;
  }
  bool done() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string SaveDiagrams(const std::vector<BDD>& roots) {
  node_writer writer;
  std::vector<std::uint32_t> references;
  for (const BDD& root : roots) {
    if (BddAccess::node(root) < 0) fail("SaveDiagrams on an empty BDD handle");
    references.push_back(writer.reference(BddAccess::node(root)));
  }
  return writer.text(references);
}

std::vector<BDD> LoadDiagrams(const std::string& bytes) {
  word_reader words(bytes);
  if (words.next() != kTag || words.next() != kVersion) fail("LoadDiagrams: bytes of another kind");
  const auto variables = static_cast<std::uint32_t>(dd_layer::manager().size);
  std::vector<BDD> made{BddAccess::adopt(0), BddAccess::adopt(1)};
  auto made_at = [&](std::uint32_t reference) -> const BDD& {
    if (reference >= made.size()) fail("LoadDiagrams: a reference to a node not yet read");
    return made[reference];
  };
  for (std::uint32_t count = words.next(); count > 0; --count) {
    const std::uint32_t var = words.next();
    if (var >= variables) fail("LoadDiagrams: a variable index out of range");
    const BDD low = made_at(words.next());
    const BDD high = made_at(words.next());
    const BDD v = BddAccess::adopt(dd_layer::var_node(static_cast<int>(var)));
    made.push_back(v.Ite(high, low));
  }
  std::vector<BDD> roots;
  for (std::uint32_t count = words.next(); count > 0; --count) roots.push_back(made_at(words.next()));
  if (!words.done()) fail("LoadDiagrams: bytes follow the last root");
  return roots;
}
