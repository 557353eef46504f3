// The manager: engine start and stop, variables, settings, groups and reordering.

#include "dd/engine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <new>

#include "dd/layer.h"

namespace {

DdManager* running = nullptr;

// Bytes of one engine node and of one cache entry, for the memory report.
constexpr std::size_t kNodeBytes = 20;
constexpr std::size_t kCacheEntryBytes = 24;
constexpr int kCaches = 6;

void on_error(int code) { dd_layer::fail(bdd_errstring(code)); }

// Called by operator new when it finds no memory. The exit may allocate again (handlers run at
// exit); a second failure, or one on another thread meanwhile, ends the process at once.
void on_allocation_failure() {
  static std::atomic_flag failing = ATOMIC_FLAG_INIT;
  if (failing.test_and_set()) _exit(1);
  dd_layer::fail(bdd_errstring(BDD_MEMORY));
}

void on_collection(int before, bddGbcStat* stat) {
  if (before || running == nullptr) return;
  if (dd_layer::budget_active) dd_layer::check_budget();
  running->gc_count++;
  running->gc_seconds = static_cast<double>(stat->sumtime) / CLOCKS_PER_SEC;
  // After a collection every used node is live.
  if (running->autodyn_method >= 0 && bdd_getnodenum() >= running->next_dyn) dd_layer::reorder_due = true;
}

void on_resize(int, int) {}

void on_reorder(int before) {
  if (!before && running != nullptr) running->reorderings++;
}

// Initial node table: 2^11 nodes per variable, from 2^16 to 2^20 (2^18 for a model of a
// hundred variables). Searches work on small functions (per-line images, saturation), and a
// small table keeps both its initialisation and the passes over it cheap: every collection
// and every sifting scans the whole table. The table doubles when a collection frees too
// little.
// The smallest table is a prime, as the engine makes every table: it is then made this size.
constexpr long kLeastNodes = 4099;
int initial_nodes(unsigned int variables, unsigned long max_memory) {
  long nodes = std::clamp(static_cast<long>(variables) << 11, 1L << 16, 1L << 20);
  if (max_memory > 0) nodes = std::min(nodes, static_cast<long>(max_memory / kNodeBytes / 2));
  return static_cast<int>(std::max(nodes, kLeastNodes));
}

// Entries of each operation cache: one per four nodes (the caches grow with the table);
// a larger request than the default is honoured.
constexpr int kCacheRatio = 4;
int initial_cache(int nodes, unsigned int requested) {
  int cache = nodes / kCacheRatio;
  if (requested > CUDD_CACHE_SLOTS)
    cache = std::max<int>(cache, static_cast<int>(std::min(requested, 1u << 26)));
  return cache;
}

// Entries of each cache at the engine's start, before the cache ratio sets their size.
constexpr int kStartCache = 1009;

// Growth of the table at one resize: doubling up to 2^22 nodes at a time.
constexpr int kMaxIncrease = 1 << 22;

// Every reordering of the engine, the setting of an order included, first makes a table of the
// variables that meet in some diagram, a bit for each pair of variables, one row per variable.
// The engine does not check that the table could be made, and dies when it could not: the room
// is tried first, and without it the run ends as on any exhausted memory.
constexpr std::size_t kRowExtra = 96;           // per row: the allocator's header, its pointer, other tables
constexpr std::size_t kReorderSlack = 1 << 20;  // the engine's other allocations for a reordering
void require_room_to_reorder() {
  const std::size_t n = static_cast<std::size_t>(bdd_varnum());
  void* volatile probe = std::malloc(n * (n / 8 + 1 + kRowExtra) + kReorderSlack);
  if (probe == nullptr) dd_layer::fail(bdd_errstring(BDD_MEMORY));
  std::free(probe);
}

// That table is filled by a loop over every pair of variables for every node referenced from
// outside the engine, which every variable's two nodes are: some V^3 steps for V variables,
// whatever the diagrams. Up to kFreeSetUp steps (a thousand variables) that is a fraction of a
// second; beyond, a reordering runs only when its sifting, some (live nodes) x V steps, costs
// at least a kSetUpShare-th of that, so that the set-up never takes over the run.
constexpr double kFreeSetUp = 1 << 30;
constexpr double kSetUpShare = 8;
double set_up_steps(int variables) {
  const double v = variables;
  return v * v * v;
}
bool reordering_affordable(int variables) {
  const double set_up = set_up_steps(variables);
  return set_up <= kFreeSetUp || set_up <= kSetUpShare * static_cast<double>(bdd_getnodenum()) * variables;
}

bool is_permutation(const int* order, int size) {
  std::vector<char> seen(size, 0);
  for (int level = 0; level < size; ++level) {
    int index = order[level];
    if (index < 0 || index >= size || seen[index]) return false;
    seen[index] = 1;
  }
  return true;
}

}  // namespace

namespace dd_layer {

DdManager& manager() {
  if (running == nullptr) fail("no decision-diagram manager is running");
  return *running;
}

void fail(const char* what) {
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "Error in the decision-diagram layer: %s\n", what);
  // Not stop_with_message: the lowest layer includes nothing above it.
  std::exit(1);
}

int var_node(int index) {
  DdManager& m = manager();
  if (index < 0) fail("negative variable index");
  if (index >= m.size) {
    // Each variable has two nodes of its own; any other node made so far makes these late.
    const bool late = nodes_created() > 2L * m.size;
    if (m.size == 0)
      bdd_setvarnum(index + 1);
    else
      bdd_extvarnum(index + 1 - m.size);
    for (int made = m.size; made <= index; ++made) {
      m.engine_var.push_back(made);
      m.index_of.push_back(made);
    }
    m.size = index + 1;
    m.blocks_current = false;
    if (late) m.late_variables_at = nodes_created();
  }
  return bdd_ithvar(m.engine_var[static_cast<std::size_t>(index)]);
}

int engine_var(int index) { return running->engine_var[static_cast<std::size_t>(index)]; }
int index_of(int var) { return running->index_of[static_cast<std::size_t>(var)]; }

bool reorder_due = false;
int check_at = std::numeric_limits<int>::max();

void schedule_check() {
  DdManager& m = manager();
  check_at = m.autodyn_method < 0 ? std::numeric_limits<int>::max()
                                  : bdd_getnodenum() + std::max(m.next_dyn, bdd_getallocnum() / 4);
}

void reorder_when_due() {
  DdManager& m = manager();
  if (m.reorder_holds > 0) return;
  if (m.autodyn_method >= 0 && !reorder_due) bdd_gbc();  // counts the live nodes
  reorder_due = false;
  if (m.autodyn_method >= 0 && m.size >= 2 && bdd_getnodenum() >= m.next_dyn && may_reorder()) {
    if (reordering_affordable(m.size)) {
      const long live = bdd_getnodenum(), made = nodes_created();
      before_sifting(live);
      reorder(m.autodyn_method);
      after_sifting(live, nodes_created() - made);
      m.reorderings++;
    }
    m.next_dyn = std::max(4004, 2 * bdd_getnodenum());
  }
  schedule_check();
}

void hold_reordering() {
  if (manager().reorder_holds++ == 0) bdd_disable_reorder();
}

void release_reordering() {
  if (--manager().reorder_holds == 0) bdd_enable_reorder();
}

void prepare_blocks() {
  DdManager& m = manager();
  if (m.blocks_current || m.size == 0) return;
  bdd_clrvarblocks();
  for (const VariableGroup& group : m.groups) {
    // The engine knows a block by the numbers of its first and last variables.
    std::vector<int> vars;
    for (int index : group.indices) vars.push_back(engine_var(index));
    auto [low, high] = std::minmax_element(vars.begin(), vars.end());
    int first_level = bdd_var2level(*low), last_level = first_level;
    for (int var : vars) {
      first_level = std::min(first_level, bdd_var2level(var));
      last_level = std::max(last_level, bdd_var2level(var));
    }
    int span = static_cast<int>(vars.size()) - 1;
    if (*high - *low != span || last_level - first_level != span)
      fail("a variable group is no longer consecutive in the variable order");
    bdd_intaddvarblock(*low, *high, group.fixed ? BDD_REORDER_FIXED : BDD_REORDER_FREE);
  }
  bdd_varblockall();
  m.blocks_current = true;
}

int shown_variables() {
  const DdManager& m = manager();
  return m.shown_variables < 0 || m.shown_variables > m.size ? m.size : m.shown_variables;
}

bool may_reorder() {
  const DdManager& m = manager();
  return m.late_variables_at < 0 || nodes_created() == m.late_variables_at;
}

void reorder(int method) {
  prepare_blocks();
  require_room_to_reorder();
  bdd_reorder(reorder_method(method));
}

int reorder_method(int method) {
  switch (method) {
    case CUDD_REORDER_NONE:
      return BDD_REORDER_NONE;
    case CUDD_REORDER_RANDOM:
    case CUDD_REORDER_RANDOM_PIVOT:
      return BDD_REORDER_RANDOM;
    case CUDD_REORDER_WINDOW2:
      return BDD_REORDER_WIN2;
    case CUDD_REORDER_WINDOW3:
    case CUDD_REORDER_WINDOW4:
      return BDD_REORDER_WIN3;
    case CUDD_REORDER_WINDOW2_CONV:
      return BDD_REORDER_WIN2ITE;
    case CUDD_REORDER_WINDOW3_CONV:
    case CUDD_REORDER_WINDOW4_CONV:
      return BDD_REORDER_WIN3ITE;
    case CUDD_REORDER_SIFT_CONVERGE:
    case CUDD_REORDER_SYMM_SIFT_CONV:
    case CUDD_REORDER_GROUP_SIFT_CONV:
    case CUDD_REORDER_LINEAR_CONVERGE:
      return BDD_REORDER_SIFTITE;
    default:
      return BDD_REORDER_SIFT;
  }
}

std::uint64_t value_key(double value) {
  if (std::isnan(value)) value = std::nan("");
  if (value == 0) value = 0.0;  // one zero
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

DdNode* constant_node(double value) {
  std::uint64_t key = value_key(value);
  auto& slot = manager().constants[key];
  if (!slot) slot.reset(new DdNode{value == 0 ? 0.0 : value});
  return slot.get();
}

}  // namespace dd_layer

using dd_layer::fail;

// ---------------------------------------------------------------------------

Cudd::Cudd(unsigned int numVars, unsigned int, unsigned int, unsigned int cacheSize, unsigned long maxMemory,
           const std::vector<int>& order) {
  if (running != nullptr) fail("a second manager was created while one is running");
  if (!order.empty() && (order.size() != numVars || !is_permutation(order.data(), static_cast<int>(numVars))))
    fail("Cudd: the order to make the variables in is not a permutation of them");
  int nodes = initial_nodes(numVars, maxMemory);
  int cache = initial_cache(nodes, cacheSize);
  bdd_error_hook(on_error);
  // The engine sizes its caches at start and again when the cache ratio is set: it starts
  // with the smallest caches, so that they are set up once, at their size, by the ratio.
  if (bdd_init(nodes, kStartCache) != 0) fail("the engine could not start");
  bdd_error_hook(on_error);
  bdd_gbc_hook(on_collection);
  bdd_resize_hook(on_resize);
  bdd_reorder_hook(on_reorder);
  bdd_reorder_verbose(0);
  bdd_setmaxincrease(kMaxIncrease);
  bdd_setminfreenodes(33);
  bdd_setcacheratio(std::max(1, nodes / cache));  // caches grow with the table
  if (maxMemory > 0)
    bdd_setmaxnodenum(static_cast<int>(std::min<unsigned long>(maxMemory / kNodeBytes, 1ul << 30)));
  static unsigned long managers_made = 0;
  manager_ = new DdManager();
  manager_->serial = ++managers_made;
  dd_layer::reorder_due = false;
  dd_layer::check_at = std::numeric_limits<int>::max();
  manager_->cache_entries = cache;
  running = manager_;
  if (numVars > 0) dd_layer::var_node(static_cast<int>(numVars) - 1);
  // The engine's variable l, made at level l, stands for index order[l].
  for (std::size_t level = 0; level < order.size(); ++level) {
    manager_->index_of[level] = order[level];
    manager_->engine_var[static_cast<std::size_t>(order[level])] = static_cast<int>(level);
  }
}

Cudd::~Cudd() {
  manager_->attached.clear();  // their diagrams go while the engine runs
  for (auto& bucket : manager_->swap_tables)
    for (SwapTable& table : bucket.second) bdd_freepair(static_cast<bddPair*>(table.pair));
  if (manager_->scratch_pair != nullptr) bdd_freepair(static_cast<bddPair*>(manager_->scratch_pair));
  bdd_done();
  running = nullptr;
  delete manager_;
}

DdManager* Cudd::getManager() const { return manager_; }

std::shared_ptr<void>& Cudd::AttachedSlot(const std::type_info& type) const {
  return manager_->attached[std::type_index(type)];
}

BDD Cudd::bddVar(int index) const { return BDD(dd_layer::var_node(index)); }
BDD Cudd::bddOne() const { return BDD(1); }
BDD Cudd::bddZero() const { return BDD(0); }

BDD Cudd::Xeqy(const std::vector<BDD>& x, const std::vector<BDD>& y) const {
  if (x.size() != y.size()) fail("Xeqy: the two variable lists differ in length");
  BDD result = bddOne();
  for (std::size_t i = x.size(); i-- > 0;) result &= !(x[i] ^ y[i]);
  return result;
}

BDD Cudd::bddComputeCube(const std::vector<BDD>& vars) const {
  return bddComputeCube(vars, std::vector<int>(vars.size(), 1));
}

BDD Cudd::bddComputeCube(const std::vector<BDD>& vars, const std::vector<int>& phase) const {
  if (phase.size() != vars.size()) fail("bddComputeCube: one phase per variable");
  std::vector<std::pair<int, bool>> literals;
  literals.reserve(vars.size());
  for (size_t i = 0; i < vars.size(); ++i) {
    const int node = BddAccess::node(vars[i]);
    if (node < 2 || bdd_low(node) != 0 || bdd_high(node) != 1)
      fail("bddComputeCube: a list entry is not a variable");
    literals.emplace_back(bdd_var2level(bdd_var(node)), phase[i] != 0);
  }
  return dd_layer::cube_of_literals(std::move(literals));
}

void Cudd::ShuffleHeap(int* permutation) const {
  DdManager& m = *manager_;
  if (!is_permutation(permutation, m.size)) fail("ShuffleHeap: not a permutation of the variables");
  if (!dd_layer::may_reorder())
    fail("ShuffleHeap: variables made after other diagrams cannot be moved once diagrams read them");
  require_room_to_reorder();
  bdd_clrvarblocks();
  m.blocks_current = false;
  std::vector<int> vars(permutation, permutation + m.size);
  for (int& index : vars) index = dd_layer::engine_var(index);
  bdd_setvarorder(vars.data());
  m.order_changes++;
}

// The engine takes a bound on the nodes only above the table it has.
unsigned long Cudd::LeastMaxMemory() { return (kLeastNodes + 1) * kNodeBytes; }

bool Cudd::CheapToShuffle(int variables) { return set_up_steps(variables) <= kFreeSetUp; }

void Cudd::ReduceHeap(int method, int minsize) const { Cudd_ReduceHeap(manager_, method, minsize); }
void Cudd::AutodynEnable(int method) const { Cudd_AutodynEnable(manager_, method); }
void Cudd::AutodynDisable() const { Cudd_AutodynDisable(manager_); }

unsigned long Cudd::ReadSerial() const { return manager_->serial; }

void Cudd::ShowVariablesBelow(int count) const { manager_->shown_variables = count; }

int Cudd::ReadShownVariables() const { return dd_layer::shown_variables(); }

int Cudd::ReorderingStatus(Cudd_ReorderingType* method) const {
  if (method != nullptr && manager_->autodyn_method >= 0)
    *method = static_cast<Cudd_ReorderingType>(manager_->autodyn_method);
  return manager_->autodyn_method >= 0 ? 1 : 0;
}

void Cudd::SetMaxCacheHard(unsigned int value) const { manager_->max_cache_hard = value; }
void Cudd::SetMinHit(unsigned int value) const { manager_->min_hit = value; }
void Cudd::SetLooseUpTo(unsigned int value) const { manager_->loose_up_to = value; }
void Cudd::SetGroupcheck(int check) const { manager_->group_check = check; }
unsigned int Cudd::ReadMaxCacheHard() const { return manager_->max_cache_hard; }
unsigned int Cudd::ReadMinHit() const { return manager_->min_hit; }
unsigned int Cudd::ReadLooseUpTo() const { return manager_->loose_up_to; }
int Cudd::ReadGroupcheck() const { return manager_->group_check; }

int Cudd::ReadSize() const { return manager_->size; }

std::size_t Cudd::ReadMemoryInUse() const {
  bddStat stat;
  bdd_stats(&stat);
  std::size_t bytes = static_cast<std::size_t>(stat.nodenum) * kNodeBytes;
  bytes += static_cast<std::size_t>(stat.cachesize) * kCacheEntryBytes * kCaches;
  bytes += static_cast<std::size_t>(manager_->size) * 4 * sizeof(int);
  bytes += manager_->constants.size() * (sizeof(DdNode) + 48);
  return bytes;
}

long Cudd::ReadNodesMade() const { return dd_layer::nodes_created(); }

long Cudd::ReadTestSteps() const { return manager_->test_steps; }

std::vector<int> Cudd::ReadGroupMates(int index) const {
  std::vector<int> mates{index};
  for (const VariableGroup& group : manager_->groups)
    if (std::find(group.indices.begin(), group.indices.end(), index) != group.indices.end())
      mates.insert(mates.end(), group.indices.begin(), group.indices.end());
  return mates;
}

int Cudd::ReadInvPerm(int level) const { return Cudd_ReadInvPerm(manager_, level); }
int Cudd::ReadPerm(int index) const { return Cudd_ReadPerm(manager_, index); }

// ---------------------------------------------------------------------------

void Cudd_AutodynEnable(DdManager* manager, int method) {
  if (method == CUDD_REORDER_SAME)
    method = manager->autodyn_method >= 0 ? manager->autodyn_method : CUDD_REORDER_SIFT;
  manager->autodyn_method = method;
  dd_layer::schedule_check();
}

void Cudd_AutodynDisable(DdManager* manager) {
  manager->autodyn_method = -1;
  dd_layer::reorder_due = false;
  dd_layer::schedule_check();
}

int Cudd_ReduceHeap(DdManager* manager, int method, int minsize) {
  if (method == CUDD_REORDER_SAME)
    method = manager->autodyn_method >= 0 ? manager->autodyn_method : CUDD_REORDER_SIFT;
  if (method == CUDD_REORDER_NONE || manager->size < 2 || manager->reorder_holds > 0) return 1;
  if (bdd_getnodenum() < minsize || !dd_layer::may_reorder() || !reordering_affordable(manager->size))
    return 1;
  dd_layer::reorder(method);
  return 1;
}

MtrNode* Cudd_MakeTreeNode(DdManager* manager, unsigned int low, unsigned int size, unsigned int type) {
  static char group_token;
  if (size == 0) return reinterpret_cast<MtrNode*>(&group_token);
  if (static_cast<int>(low) >= manager->size) dd_layer::var_node(static_cast<int>(low));
  int first_level = bdd_var2level(dd_layer::engine_var(static_cast<int>(low)));
  int last_level = first_level + static_cast<int>(size) - 1;
  if (last_level >= manager->size) dd_layer::var_node(last_level);
  VariableGroup group{{}, type == MTR_FIXED};
  for (int level = first_level; level <= last_level; ++level)
    group.indices.push_back(dd_layer::index_of(bdd_level2var(level)));
  auto [lowest, highest] = std::minmax_element(group.indices.begin(), group.indices.end());
  if (*highest - *lowest != static_cast<int>(size) - 1)
    fail("Cudd_MakeTreeNode: a group must hold consecutive variable indices");
  manager->groups.push_back(std::move(group));
  manager->blocks_current = false;
  if (manager->autodyn_method >= 0) dd_layer::prepare_blocks();
  return reinterpret_cast<MtrNode*>(&group_token);
}

int Cudd_ReadSize(DdManager* manager) { return manager->size; }

void Cudd_EndOnAllocationFailure() { std::set_new_handler(on_allocation_failure); }

int Cudd_ReadInvPerm(DdManager* manager, int level) {
  if (level < 0 || level >= manager->size) fail("ReadInvPerm: level out of range");
  return dd_layer::index_of(bdd_level2var(level));
}

int Cudd_ReadPerm(DdManager* manager, int index) {
  if (index < 0 || index >= manager->size) fail("ReadPerm: index out of range");
  return bdd_var2level(dd_layer::engine_var(index));
}
