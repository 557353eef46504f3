#pragma once
// Internals shared by the layer's source files (names no engine type).

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <typeindex>
#include <vector>

#include "dd/dd.h"

// A constant of an ADD as handed to user operators.
struct DdNode {
  double value;
};

struct ADD::Part {
  double value;
  BDD set;  // non-empty; the parts of one ADD are disjoint and cover every assignment
};

// One declared variable group: its member indices (consecutive levels when declared).
struct VariableGroup {
  std::vector<int> indices;
  bool fixed;
};

// A rename table of the engine for one pair of variable lists (node ids of x then y).
struct SwapTable {
  std::vector<int> nodes;
  void* pair;
};

// A tuple of nodes whose conjunction a walk of ConjunctionIsZero found false, and that walk's stamp.
struct ZeroTuple {
  std::array<int, 4> nodes;
  unsigned stamp;
};

// A node as ConjunctionIsZero read it from the engine (its level and children), with the stamp
// of the node table it was read from (DdManager::zero_node_stamp).
struct ZeroNode {
  int node;
  unsigned stamp;
  int level, low, high;
};

struct DdManager {
  int size = 0;  // number of variables
  // The engine's variable for each index and the index of each engine variable. The engine
  // places a variable it makes at the level of its number; a manager made with an order makes
  // the variable of level l the engine's variable l. Variables made later keep their index.
  std::vector<int> engine_var, index_of;
  std::size_t node_table_bytes = 0;  // bytes per node of the engine (for memory reports)
  int cache_entries = 0;             // entries of each operation cache
  unsigned int max_cache_hard = 0, min_hit = 0, loose_up_to = 0;
  int group_check = CUDD_GROUP_CHECK;
  int autodyn_method = -1;  // -1: automatic reordering off
  std::vector<VariableGroup> groups;
  bool blocks_current = false;  // the engine's blocks match `groups`
  int reorder_holds = 0;        // nesting of traversals that forbid reordering
  unsigned long serial = 0;     // the manager's number in the order of creation
  int next_dyn = 4004;          // live nodes at which automatic reordering is next due
  long gc_count = 0;
  double gc_seconds = 0;
  long reorderings = 0;
  // Nodes made when the last variable made after other nodes was made (-1: none such). The
  // engine finds which variables meet in a diagram by visiting the nodes in the order of their
  // ids, and reads what it found so far for a variable's own node: a variable made after other
  // nodes gets a node id above nodes made later that read it, so the engine misses that they
  // meet and swaps their levels without rebuilding the nodes, which leaves diagrams out of order.
  // So once nodes are made after such a variable, the engine reorders nothing.
  long late_variables_at = -1;
  int shown_variables = -1;            // Cudd::ShowVariablesBelow (-1: every variable)
  std::vector<ZeroTuple> zero_tuples;  // the tuples one ConjunctionIsZero found false
  unsigned zero_stamp = 0;             // the stamp of that walk's entries
  std::size_t zero_slots = 0;          // the slots the last walk needed
  long test_steps = 0;                 // tuples ConjunctionIsZero visited
  // The nodes ConjunctionIsZero read, by node id. An engine node keeps its level and children
  // until a collection frees it or a reordering moves it, so the entries hold while the count
  // of collections, reorderings and orders set (`order_changes`) stays the same: a new stamp
  // empties them when it changes.
  std::vector<ZeroNode> zero_nodes;
  unsigned zero_node_stamp = 0;
  long zero_nodes_for = -1;  // the count the entries hold for
  long order_changes = 0;    // orders set by ShuffleHeap
  // Per engine node, the stamp of the last support walk (SupportIndices) that met it.
  std::vector<unsigned> support_marks;
  unsigned support_stamp = 0;
  // Per variable index, the stamp of the last support walk that met it: a support is gathered
  // once per variable, not once per node, with no table made for the walk.
  std::vector<unsigned> support_variable_marks;
  std::unordered_map<std::size_t, std::vector<SwapTable>> swap_tables;  // by hash of the lists
  void* scratch_pair = nullptr;  // a rename table set and reset around one swap (see SwapVariables)
  std::map<std::uint64_t, std::unique_ptr<DdNode>> constants;  // interned ADD constants
  std::map<std::type_index, std::shared_ptr<void>> attached;   // Cudd::Attached, by type
};

// Access to the handles' internals for the layer's own files.
struct BddAccess {
  static int node(const BDD& f) { return f.node_; }
  static BDD adopt(int node) { return BDD(node); }
};

namespace dd_layer {
DdManager& manager();                      // the running manager (ends the process when there is none)
[[noreturn]] void fail(const char* what);  // message on standard error, exit status 1
int var_node(int index);                   // engine node of variable index, creating variables as needed
int engine_var(int index);                 // the engine's variable for a variable index
int index_of(int var);                     // the variable index of an engine variable
// Automatic reordering when the live nodes reach `next_dyn`. Live nodes are counted after a
// collection: the engine's own, or one made when the nodes in use (live or dead) reach
// `check_at`. Checks and reorderings run when a result is adopted by a handle (a point where
// every node in use is referenced), unless a traversal holds them off.
extern bool reorder_due;
extern int check_at;
void reorder_when_due();
void schedule_check();                  // sets `check_at` from the nodes now in use
void hold_reordering();                 // forbid reordering (nested)
void release_reordering();              // undo one hold_reordering
void prepare_blocks();                  // hand the declared groups to the engine
int shown_variables();                  // the variables printed sets show (Cudd::ReadShownVariables)
bool may_reorder();                     // whether the engine can reorder soundly (late_variables_at)
void reorder(int method);               // reorders now (method number), once its room is tried
int reorder_method(int method);         // engine method for a reordering method number
long nodes_created();                   // nodes the engine has made since it started
void check_budget();                    // calls the innermost NodeBudget's `exceeded` once it is spent
extern bool budget_active;              // a NodeBudget lives
std::uint64_t value_key(double value);  // canonical bits of a constant (one NaN, one zero)
DdNode* constant_node(double value);    // interned constant
// Siftings within a NodeBudget: the one about to sift `live` nodes ends the innermost budget
// when it cannot afford them; the one that sifted them counts the nodes it made.
void before_sifting(long live);
void after_sifting(long live, long made);
// The positive cube of the variables at the given levels (repeats allowed), built from the
// deepest level up so that every conjunction adds one node.
BDD cube_of_levels(std::vector<int> levels);
// The same for literals (level, value); a level given both values makes it false.
BDD cube_of_literals(std::vector<std::pair<int, bool>> literals);
}  // namespace dd_layer

// Keeps reordering off while a traversal holds engine nodes of its own.
class ReorderHold {
 public:
  ReorderHold() { dd_layer::hold_reordering(); }
  ~ReorderHold() { dd_layer::release_reordering(); }
  ReorderHold(const ReorderHold&) = delete;
  ReorderHold& operator=(const ReorderHold&) = delete;
};
