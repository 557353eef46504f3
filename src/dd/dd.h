#pragma once
// TALVEN's decision-diagram layer: BDDs, ADDs and their manager.
//
// The program speaks to decision diagrams only through this header. Handles
// (`BDD`, `ADD`) are values: copy them, pass them, store them; references are
// counted for you. There is one manager per process at a time: create a `Cudd`,
// use it, and destroy every handle before the manager goes (a new manager may
// then be created). The engine behind the layer is not named here on purpose.
//
// Variables are known by their index (0, 1, ...). Reordering moves variables
// between levels but never changes which index stands for what, and every
// handle keeps denoting the same function across it. The engine cannot reorder
// soundly variables made after other nodes once diagrams read them: from then
// on automatic reordering and ReduceHeap do nothing, and ShuffleHeap fails. Make
// the variables first (Cudd(numVars) makes them) wherever reordering matters.
// The engine's set-up of any reordering grows with the cube of the variables: past a thousand
// variables automatic reordering and ReduceHeap run only when the live nodes make sifting
// cost a good share of that set-up, and do nothing otherwise.
//
// ADDs (functions from assignments to doubles) are kept as a partition of the
// assignments into BDDs, one BDD per distinct value, sorted by value. Apply
// conjoins the parts pairwise (|f| x |g| conjunctions), so arithmetic,
// thresholds, variable swaps and sums stay exact and cost little for the few
// values that integer terms of a model take.
//
// Write ~f rather than !f inside larger expressions: compilers warn on `!a & b`.
//
// Failures (an operation on an empty handle, memory exhausted, a misuse such as
// quantifying a non-positive cube) print a message on standard error and end
// the process with status 1; nothing is thrown.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class BDD;
class ADD;
class Cudd;

struct DdManager;  // the manager as seen by the free functions below
struct DdNode;     // an opaque node: identity keys and ADD operator arguments
struct MtrNode;    // a variable group (returned by Cudd_MakeTreeNode)

// Default sizes of the manager (the engine sizes its tables from the variable count).
constexpr unsigned int CUDD_UNIQUE_SLOTS = 256;
constexpr unsigned int CUDD_CACHE_SLOTS = 262144;

// Variable-group types for Cudd_MakeTreeNode.
constexpr unsigned int MTR_DEFAULT = 0;  // members may be reordered within the group
constexpr unsigned int MTR_FIXED = 4;    // the group's internal order is fixed

// Reordering methods. Every sifting kind sifts; every method keeps declared groups together.
enum Cudd_ReorderingType {
  CUDD_REORDER_SAME = 0,
  CUDD_REORDER_NONE = 1,
  CUDD_REORDER_RANDOM = 2,
  CUDD_REORDER_RANDOM_PIVOT = 3,
  CUDD_REORDER_SIFT = 4,
  CUDD_REORDER_SIFT_CONVERGE = 5,
  CUDD_REORDER_SYMM_SIFT = 6,
  CUDD_REORDER_SYMM_SIFT_CONV = 7,
  CUDD_REORDER_WINDOW2 = 8,
  CUDD_REORDER_WINDOW3 = 9,
  CUDD_REORDER_WINDOW4 = 10,
  CUDD_REORDER_WINDOW2_CONV = 11,
  CUDD_REORDER_WINDOW3_CONV = 12,
  CUDD_REORDER_WINDOW4_CONV = 13,
  CUDD_REORDER_GROUP_SIFT = 14,
  CUDD_REORDER_GROUP_SIFT_CONV = 15,
  CUDD_REORDER_ANNEALING = 16,
  CUDD_REORDER_GENETIC = 17,
  CUDD_REORDER_LINEAR = 18,
  CUDD_REORDER_LINEAR_CONVERGE = 19,
  CUDD_REORDER_LAZY_SIFT = 20,
  CUDD_REORDER_EXACT = 21
};

// Group-check settings (accepted and kept; the engine has no such check).
enum Cudd_AggregationType {
  CUDD_NO_CHECK = 0,
  CUDD_GROUP_CHECK = 1,
  CUDD_GROUP_CHECK2 = 2,
  CUDD_GROUP_CHECK3 = 3,
  CUDD_GROUP_CHECK4 = 4,
  CUDD_GROUP_CHECK5 = 5,
  CUDD_GROUP_CHECK6 = 6,
  CUDD_GROUP_CHECK7 = 7,
  CUDD_GROUP_CHECK8 = 8,
  CUDD_GROUP_CHECK9 = 9
};

// A user operator for Cudd_addApply: called with two constants, returns the resulting
// constant (Cudd_ReadOne, Cudd_ReadZero, Cudd_addConst). Returning null is an error.
typedef DdNode* (*DD_AOP)(DdManager*, DdNode**, DdNode**);

// ---------------------------------------------------------------------------
// BDD: a Boolean function of the manager's variables.
class BDD {
 public:
  BDD() noexcept = default;  // the empty handle (no function)
  BDD(const BDD& other);
  BDD(BDD&& other) noexcept : node_(other.node_) { other.node_ = -1; }
  BDD& operator=(const BDD& other);
  BDD& operator=(BDD&& other) noexcept;
  ~BDD();

  DdNode* getNode() const;  // identity of the function (a map key; never dereference); null when empty

  bool operator==(const BDD& other) const { return node_ == other.node_; }         // same function
  bool operator!=(const BDD& other) const { return node_ != other.node_; }         // different functions
  BDD operator&(const BDD& other) const;                                           // conjunction
  BDD operator|(const BDD& other) const;                                           // disjunction
  BDD operator^(const BDD& other) const;                                           // exclusive or
  BDD operator-(const BDD& other) const;                                           // this and not other
  BDD operator!() const;                                                           // negation
  BDD operator~() const;                                                           // negation
  BDD& operator&=(const BDD& other);                                               // conjoin in place
  BDD& operator|=(const BDD& other);                                               // disjoin in place
  BDD& operator^=(const BDD& other);                                               // exclusive or in place
  BDD& operator-=(const BDD& other);                                               // remove other in place
  bool operator<=(const BDD& other) const { return Leq(other); }                   // implication
  bool operator>=(const BDD& other) const { return other.Leq(*this); }             // reverse implication
  bool operator<(const BDD& other) const { return *this != other && Leq(other); }  // strict implication
  bool operator>(const BDD& other) const { return *this != other && other.Leq(*this); }  // strict reverse

  // Where this holds, `then`, elsewhere `otherwise`; with this a variable above both, the one
  // node that reads it, with a few more on the way.
  BDD Ite(const BDD& then, const BDD& otherwise) const;

  bool Leq(const BDD& other) const;  // this implies other (builds no node)
  bool IsZero() const;               // the constant false
  bool IsOne() const;                // the constant true
  bool IsCube() const;  // a conjunction of literals (true included): one path to true (builds no node)
  // A cube's literals, (variable index, value), from the top of the order down; empty for true.
  std::vector<std::pair<unsigned int, bool>> CubeLiterals() const;

  BDD ExistAbstract(const BDD& cube,
                    unsigned int limit = 0) const;  // quantify the cube's (positive) variables; limit ignored
  BDD AndAbstract(const BDD& g, const BDD& cube,
                  unsigned int limit = 0) const;  // exists cube. (this and g) in one pass; limit ignored
  BDD ExistAbstractVars(const std::vector<BDD>& vars)
      const;  // quantify the variables of the listed positive cubes (variables, true)
  // Quantifies the variables this depends on whose index `quantified` accepts: a cost of the
  // function's size, however many variables the manager has.
  BDD ExistAbstractWhere(const std::function<bool(unsigned int)>& quantified) const;
  BDD SwapVariables(const std::vector<BDD>& x,
                    const std::vector<BDD>& y) const;  // rename x[i] <-> y[i], both ways at once
  BDD Flip(unsigned int index) const;                  // this with variable `index` negated: f(..., !x, ...)
  BDD PickOneMinterm(const std::vector<BDD>& vars)
      const;  // one full assignment of exactly vars in this (else branch first, free ones 0)
  BDD SplitSet(const std::vector<BDD>& vars,
               double m) const;  // a subset with exactly m minterms over vars (this must depend on vars only)
  BDD LargestCube() const;       // a cube of this with the fewest literals (then branch on ties)

  bool Eval(const std::vector<char>& values)
      const;  // the value under an assignment (values[index] 0 or 1 per variable); makes no node
  // The value along the path that a partial assignment (values[index] 0, 1, or -1 for none)
  // takes: 1 or 0, or -1 at the first variable of the path without a value (also one beyond
  // the vector); makes no node.
  int EvalPartial(const std::vector<signed char>& values) const;
  double CountMinterm(int nvars) const;  // fraction of satisfying assignments times 2^nvars
  int nodeCount() const;        // nodes as with complemented edges (f and !f share), the constant included
  int storedNodeCount() const;  // nodes as the engine stores them, constants excluded: a cheap size
  std::vector<unsigned int> SupportIndices() const;  // indices of the variables this depends on, ascending
  BDD ImpliedCube(const std::vector<BDD>& vars)
      const;  // the literals of vars (variables) that this implies, as a cube; false for false
  unsigned int NodeReadIndex() const;  // index of the top node's variable: a variable's own index
  std::vector<std::vector<int>> GetMinterm()
      const;        // paths to true, else branch first; one 0/1/2 entry per manager variable
  ADD Add() const;  // the 0/1 ADD of this

  void PrintMinterm() const;  // one line per path to true: "0"/"1"/"-" per shown variable, then "  1"
  void print(int nvars, int verbosity = 1)
      const;  // 1: ": N nodes L leaves M minterms"; 2 (and above): also the cubes and an empty line

 private:
  explicit BDD(int adopted);  // wraps an engine node, taking a reference
  int node_ = -1;
  friend class Cudd;
  friend class ADD;
  friend struct BddAccess;
};

// One line of a printed cover (BDD::PrintMinterm): "0", "1" or "-" per shown variable
// (Cudd::ReadShownVariables), then "  1". A walk of the paths sets the variables of each path
// in place and writes the line at the path's end, so a cover of any length is printed in the
// memory of one line.
class CoverLine {
 public:
  CoverLine();                              // every shown variable "-"
  void Set(unsigned int index, int value);  // 0, 1, or 2 for "-"; a variable not shown is skipped
  void Write() const;                       // the line on standard output

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------
// ADD: a function from assignments of the manager's variables to doubles.
class ADD {
 public:
  ADD() = default;  // the empty handle

  bool operator==(const ADD& other) const;  // same function
  bool operator!=(const ADD& other) const { return !(*this == other); }
  ADD operator+(const ADD& other) const { return Plus(other); }
  ADD operator-(const ADD& other) const { return Minus(other); }
  ADD operator*(const ADD& other) const { return Times(other); }
  ADD operator/(const ADD& other) const { return Divide(other); }
  ADD operator|(const ADD& other) const { return Or(other); }
  ADD operator~() const { return Cmpl(); }
  ADD& operator+=(const ADD& other) { return *this = Plus(other); }
  ADD& operator-=(const ADD& other) { return *this = Minus(other); }
  ADD& operator*=(const ADD& other) { return *this = Times(other); }

  ADD Plus(const ADD& other) const;    // sum
  ADD Minus(const ADD& other) const;   // difference (0 where both are equal)
  ADD Times(const ADD& other) const;   // product (0 where either is 0)
  ADD Divide(const ADD& other) const;  // real quotient (0 where this is 0)
  ADD Or(const ADD& other) const;      // 1 where either is 1, else other's value (disjunction of 0/1 ADDs)
  ADD Cmpl() const;                    // 1 where this is 0, else 0

  BDD BddThreshold(double value) const;  // assignments whose value is >= value
  BDD BddPattern() const;                // assignments whose value is not 0
  ADD SwapVariables(const std::vector<ADD>& x, const std::vector<ADD>& y) const;  // rename x[i] <-> y[i]
  ADD ExistAbstract(
      const ADD& cube) const;  // sum over the variables of the cube (a product of ADD variables)
  ADD MatrixMultiply(const ADD& other, const std::vector<ADD>& z) const;  // sum over z of this times other

  bool IsZero() const;  // the constant 0
  bool IsOne() const;   // the constant 1

  struct Part;  // one value and the BDD of the assignments that take it
 private:
  explicit ADD(std::shared_ptr<const std::vector<Part>> parts) : parts_(std::move(parts)) {}
  std::shared_ptr<const std::vector<Part>> parts_;
  friend class Cudd;
  friend class BDD;
  friend struct AddAccess;
};

// ---------------------------------------------------------------------------
// Cudd: the manager. Creating it starts the engine; destroying it stops it.
class Cudd {
 public:
  // numVarsZ and numSlots are accepted and ignored; cacheSize is a lower bound of the
  // operation cache; maxMemory (bytes, 0: no limit) bounds the node table. A non-empty `order`
  // (a permutation of the numVars variables) makes variable order[l] at level l: the order
  // ShuffleHeap would impose, without its cost, which grows with the cube of the variables.
  explicit Cudd(unsigned int numVars = 0, unsigned int numVarsZ = 0,
                unsigned int numSlots = CUDD_UNIQUE_SLOTS, unsigned int cacheSize = CUDD_CACHE_SLOTS,
                unsigned long maxMemory = 0, const std::vector<int>& order = {});
  ~Cudd();
  // The least maxMemory a manager starts with: its smallest node table, and a node beyond.
  static unsigned long LeastMaxMemory();
  Cudd(const Cudd&) = delete;
  Cudd& operator=(const Cudd&) = delete;

  DdManager* getManager() const;  // the manager for the Cudd_* free functions

  BDD bddVar(int index) const;       // projection function of variable index (created if new)
  BDD bddOne() const;                // constant true
  BDD bddZero() const;               // constant false
  ADD addVar(int index) const;       // 0/1 ADD of variable index (created if new)
  ADD addOne() const;                // constant 1
  ADD addZero() const;               // constant 0
  ADD constant(double value) const;  // constant ADD
  BDD Xeqy(const std::vector<BDD>& x, const std::vector<BDD>& y) const;  // and of x[i] <-> y[i]
  BDD bddComputeCube(const std::vector<BDD>& vars) const;  // the conjunction of the variables (in any order)
  // The conjunction of the literals: variable i negated where phase[i] is 0 (in any order; a
  // variable listed with both phases gives false).
  BDD bddComputeCube(const std::vector<BDD>& vars, const std::vector<int>& phase) const;

  void ShuffleHeap(int* permutation) const;  // impose an order: entry l is the variable placed at level l
  // Whether ShuffleHeap on a manager of that many variables, while no other diagram exists,
  // takes a fraction of a second: beyond some thousand variables, make them in their order.
  static bool CheapToShuffle(int variables);
  void ReduceHeap(int method = CUDD_REORDER_SIFT,
                  int minsize = 0) const;                    // reorder now (below minsize nodes: nothing)
  void AutodynEnable(int method = CUDD_REORDER_SIFT) const;  // reorder automatically as live nodes grow
  void AutodynDisable() const;                               // stop automatic reordering
  int ReorderingStatus(Cudd_ReorderingType* method) const;   // 1 when automatic reordering is on; its method
  unsigned long ReadSerial() const;  // distinct for every manager of the process (1, 2, ...)
  // The variables printed sets show (PrintMinterm, print): those with an index below `count`.
  // Variables made for a search's own use, which no printed set reads, stay out of the texts.
  void ShowVariablesBelow(int count) const;
  int ReadShownVariables() const;  // the count given, or every variable when none was

  // Data of type T tied to this manager: made empty on first use, destroyed first when the
  // manager goes, while the diagrams it holds can still be released.
  template <typename T>
  T& Attached() const {
    std::shared_ptr<void>& slot = AttachedSlot(typeid(T));
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  void SetMaxCacheHard(unsigned int value) const;  // accepted and kept
  void SetMinHit(unsigned int value) const;        // accepted and kept
  void SetLooseUpTo(unsigned int value) const;     // accepted and kept
  void SetGroupcheck(int check) const;             // accepted and kept (a Cudd_AggregationType)
  unsigned int ReadMaxCacheHard() const;           // the kept value
  unsigned int ReadMinHit() const;                 // the kept value
  unsigned int ReadLooseUpTo() const;              // the kept value
  int ReadGroupcheck() const;                      // the kept value

  int ReadSize() const;                 // number of BDD variables
  std::size_t ReadMemoryInUse() const;  // bytes held by the engine's tables and caches
  int ReadInvPerm(int level) const;     // variable index at a level
  int ReadPerm(int index) const;        // level of a variable index
  // The variable and every other member of the declared groups that hold it, in no particular
  // order: a variable moved in just below the deepest of them splits no group.
  std::vector<int> ReadGroupMates(int index) const;
  void info() const;  // statistics report on standard output
  // The same report written straight to a file descriptor without allocating or
  // locking (async-signal-safe), for a signal handler.
  void write_info(int fd) const;
  // Nodes the engine has made since it started, counting a node made again after a collection:
  // a measure of work that grows with its cost and, for the same operations on the same
  // manager, is the same in every run.
  long ReadNodesMade() const;
  // Node tuples the conjunction tests (`ConjunctionIsZero`) have visited since the manager
  // started: the work of tests that make no node, measured as ReadNodesMade is.
  long ReadTestSteps() const;

 private:
  std::shared_ptr<void>& AttachedSlot(const std::type_info& type) const;

  DdManager* manager_;
};

// ---------------------------------------------------------------------------
// BddTable: the nodes of one BDD read once into a table of its own, so that evaluating it
// under many assignments costs a few array reads per level instead of calls into the engine.
// It holds its function, so it stays valid while the manager lives; reordering does not
// change it (it reads variables by index).
class BddTable {
 public:
  BddTable() = default;  // no function: holds nothing, never evaluated
  explicit BddTable(const BDD& f);
  const BDD& function() const { return f_; }
  bool Eval(const std::vector<char>& values) const;  // as function().Eval(values)

 private:
  struct Node {
    unsigned int index;  // the variable
    int low, high;       // entries of the table, or ~0 (false) and ~1 (true)
  };
  BDD f_;
  std::vector<Node> nodes_;
  int root_ = ~0;
};

// ---------------------------------------------------------------------------
// NodeBudget: a bound on the work of a computation, counted in the nodes the engine creates,
// so that the same computation meets it at the same point on every machine. While a budget
// lives, `exceeded` is called once more than `nodes` nodes have been created since it began;
// the layer checks whenever a handle adopts a result and at every collection of the node
// table, so one operation overruns the budget by at most the table's free nodes. `exceeded`
// must end the process (if it returns, the layer ends it). Budgets nest; the innermost holds.
// Work the engine does not see (a step of the caller's own search) is charged to the budget
// as the nodes it is worth. Work that is sure to overrun the bound is not done: a sifting the
// budget cannot afford at the rate of its earlier siftings (nodes made per live node) ends it
// before it starts, and a caller that foresees its own work does the same with Foresee.
class NodeBudget {
 public:
  NodeBudget(long nodes, std::function<void()> exceeded);
  ~NodeBudget();
  NodeBudget(const NodeBudget&) = delete;
  NodeBudget& operator=(const NodeBudget&) = delete;

  long Created() const;      // nodes created since the budget began
  long Spent() const;        // those and the work charged
  void Charge(long nodes);   // counts `nodes` more, then checks the bound as an operation does
  void Foresee(long nodes);  // ends the computation now if `nodes` more would overrun the bound

 private:
  long start_;
  long charged_ = 0;
  long sifted_ = 0;         // live nodes of the siftings made within the budget
  long sifting_nodes_ = 0;  // nodes those siftings made
  long limit_;
  std::function<void()> exceeded_;
  NodeBudget* outer_;
  friend struct BudgetAccess;
};

// ---------------------------------------------------------------------------
// ReorderingPacer: when the variable order is fitted between the searches of a run. Each search
// keeps the order it starts with; between searches the caller asks the pacer, which runs one
// whole-table reordering (by the method of the automatic reordering) when that is on and the
// work since the pacer's last fitting (nodes made, the same in every run) is several times the
// nodes the fitting is expected to make, at the rate of its earlier fittings (before the first,
// of the published networks'). A fitting that costs more than the work it would serve never
// runs, and the order it leaves is kept until the next: the caller pauses automatic reordering
// while it searches.
class ReorderingPacer {
 public:
  ReorderingPacer();
  // Fits the order now when it is due; whether it did.
  bool FitWhenDue();
  // Fits the order now, due or not, when automatic reordering is on (for a caller whose own
  // rule bounds what the fittings cost); whether it did. Its rate counts for the later ones.
  bool Fit();

 private:
  double ExpectedNodes(long live, int variables) const;

  long mark_;               // nodes made when the pacer began or last fitted
  long sifted_ = 0;         // live nodes of its fittings
  long sifting_nodes_ = 0;  // nodes those fittings made
};

// ---------------------------------------------------------------------------
// reordering_paused: automatic reordering held off for the lifetime of a scope.
//
// Fixpoints, walks and searches keep the variable order they started with: their
// intermediate sets come and go fast, and a reordering set off by their garbage costs a
// pass over every live node while rarely leaving a better order for the rest of the run.
class reordering_paused {
 public:
  explicit reordering_paused(Cudd* manager)
      : manager(manager), active(manager->ReorderingStatus(&method) == 1) {
    if (active) manager->AutodynDisable();
  }
  ~reordering_paused() {
    if (active) manager->AutodynEnable(method);
  }
  reordering_paused(const reordering_paused&) = delete;
  reordering_paused& operator=(const reordering_paused&) = delete;

 private:
  friend class reordering_resumed;
  Cudd* manager;
  Cudd_ReorderingType method = CUDD_REORDER_SIFT;
  bool active;
};

// Automatic reordering let run again inside a pause, for the lifetime of a scope, when it ran
// before the pause: for a search whose sets may grow far past every other set of the work
// around it, where a better order pays for the passes over the live nodes many times over.
class reordering_resumed {
 public:
  explicit reordering_resumed(const reordering_paused& pause) : pause(pause) {
    if (pause.active) pause.manager->AutodynEnable(pause.method);
  }
  ~reordering_resumed() {
    if (pause.active) pause.manager->AutodynDisable();
  }
  reordering_resumed(const reordering_resumed&) = delete;
  reordering_resumed& operator=(const reordering_resumed&) = delete;

 private:
  const reordering_paused& pause;
};

// ---------------------------------------------------------------------------
// Free functions on the manager (the names of the C interface of such managers).
void Cudd_AutodynEnable(DdManager* manager, int method);           // as Cudd::AutodynEnable
void Cudd_AutodynDisable(DdManager* manager);                      // as Cudd::AutodynDisable
int Cudd_ReduceHeap(DdManager* manager, int method, int minsize);  // as Cudd::ReduceHeap; returns 1
// Declares a group of the size variables at consecutive levels starting at variable low's
// level; reordering keeps it together (MTR_FIXED also keeps its internal order). The
// group's indices must be consecutive too (always so before any reordering).
MtrNode* Cudd_MakeTreeNode(DdManager* manager, unsigned int low, unsigned int size, unsigned int type);
int Cudd_ReadSize(DdManager* manager);                // number of BDD variables
int Cudd_ReadInvPerm(DdManager* manager, int level);  // variable index at a level
int Cudd_ReadPerm(DdManager* manager, int index);     // level of a variable index
// Makes every allocation of the process that finds no memory, not only the engine's, end it as
// the engine's own exhausted memory does: "Out of memory" on standard error, exit status 1.
void Cudd_EndOnAllocationFailure();

// ADD apply with a user operator, asked only on pairs of constants.
ADD Cudd_addApply(DdManager* manager, DD_AOP op, const ADD& f, const ADD& g);
DdNode* Cudd_ReadOne(DdManager* manager);                 // the constant 1 (for operators)
DdNode* Cudd_ReadZero(DdManager* manager);                // the constant 0 (for operators)
DdNode* Cudd_addConst(DdManager* manager, double value);  // any constant (for operators)
bool Cudd_IsConstant(const DdNode* node);                 // true for every operator argument
double Cudd_V(const DdNode* node);                        // value of a constant

// One factor of a conjunction tested by `ConjunctionIsZero`: a function, read with the flipped
// variable negated when `flipped`, and negated as a whole when `negated`.
struct FlipFactor {
  const BDD* f;
  bool flipped = false;
  bool negated = false;
};
// True when the conjunction of the factors (at most four) is false, the flipped ones read with
// variable `flip_index` negated. Walks the factors together and builds no node: a test far
// cheaper than building the conjunction, above all when it is false.
bool ConjunctionIsZero(const std::vector<FlipFactor>& factors, unsigned int flip_index);

// A cube of f whose minterms all lie at the minimal Hamming distance from g; the distance
// goes to *distance. Either argument false gives false and distance -1.
BDD Cudd_bddClosestCube(DdManager* manager, const BDD& f, const BDD& g, int* distance);

// The diagrams `roots` as bytes that LoadDiagrams reads back into the same functions, in the
// same order, in this process or in another whose manager has the same variables (a forked
// copy, whatever its order of the variables). Nodes the roots share are written once. The
// bytes open with a tag and the version of their layout; LoadDiagrams ends the process with a
// message on bytes of another kind, cut short or followed by more, or naming a variable the
// manager does not have.
std::string SaveDiagrams(const std::vector<BDD>& roots);
std::vector<BDD> LoadDiagrams(const std::string& bytes);

// ---------------------------------------------------------------------------
// Set operations on the handles.

// Whether the two sets share an assignment (makes no node).
bool meet(const BDD& a, const BDD& b);

// What balanced_union tells of its steps, each when given: `joining` before the sets at
// positions k and k + 1 of a round are joined, `joined` of their union, and `passed` of the odd
// last set of a round, passed on alone.
struct union_steps {
  std::function<void(std::size_t k, const BDD& first, const BDD& second)> joining;
  std::function<void(const BDD& joined)> joined;
  std::function<void(std::size_t k, const BDD& set)> passed;
};

// The disjunction of the sets, taken pairwise so that every step joins sets of like size: each
// round joins the sets at positions 0 and 1, 2 and 3, and so on, passes an odd last one on, and
// turns the list round for the next round (so that the odd one joins early there). False for no set.
BDD balanced_union(Cudd* manager, std::vector<BDD> sets, const union_steps& steps = {});

// The conjunction of `count` literals, `literal(k)` the k-th from the top level down (a variable or
// its negation): built from the bottom level up, so that each step adds one node. True for none.
template <class Literal>
BDD literal_cube(const Cudd& manager, std::size_t count, const Literal& literal) {
  BDD cube = manager.bddOne();
  for (std::size_t k = count; k-- > 0;) cube = literal(k) & cube;
  return cube;
}
