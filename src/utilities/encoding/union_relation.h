#pragma once
// Transition relations known as a union of line relations.
//
// An asynchronous relation fires one line at a time: a line changes only the bits it assigns
// and keeps every other bit of its frame. As one BDD, the frame conditions of all lines and the
// self-loops of every state in which a line keeps its variable's value make the relation grow
// fast with the number of variables, and so does the cost of every image taken through it.
// Kept apart, each line reads a few variables and changes fewer, and an image is the union of
// the lines' small images. The encoder records that form beside the BDD it returns; the image
// operations (`relational_product`) use it whenever they are given that BDD.
//
// The forms live in a table keyed by the relation's node, tied to the manager that made them
// and destroyed with it.
#include <memory>
#include <vector>

#include "dd/dd.h"

// Line l relates a state to the states that differ from it at most in the bits `changed`:
// relation(l) over the frame's current bits, the next values of `changed` and parameters (such
// as action bits), with every other frame bit kept.
struct union_line {
  BDD relation;
  std::vector<BDD> changed;       // current-state variables of the changed bits
  std::vector<BDD> changed_next;  // their next-state twins
};

// relation = OR over lines of (line AND the other frame bits kept)
//            OR (stay AND every frame bit kept)
struct union_form {
  std::vector<BDD> from, to;  // the frame: current-state variables and their next-state twins
  std::vector<union_line> lines;  // at most one line per set of changed bits
  BDD stay;                       // over `from` and parameters: states that may keep every bit
};

// Records that `relation` equals the union described by `form`.
void remember_union_form(Cudd* manager, const BDD& relation, union_form form);
// The form recorded for `relation` by the running manager, or null. The table keeps the forms
// of the relations used last (`kept_union_forms`): a form that falls out of it only makes the
// images of its relation go through the BDD again, and frees the relations it held.
std::shared_ptr<const union_form> recorded_union_form(Cudd* manager, const BDD& relation);
constexpr size_t kept_union_forms = 16;

// The lines of an agent, gathered while its relation is encoded: lines that change the same
// bits are merged, and a line that changes nothing joins the stay part.
class union_form_builder {
 public:
  union_form_builder(Cudd* manager, std::vector<BDD> from, std::vector<BDD> to);
  // A line over the current bits, the next values of the listed bits and parameters; `bits`
  // are positions into the frame.
  void add_line(const BDD& relation, const std::vector<size_t>& bits);
  void add_stay(const BDD& states);
  union_form take();

 private:
  struct pending_line {
    BDD relation;
    std::vector<size_t> bits;  // sorted frame positions
  };

  union_form form;
  std::vector<pending_line> lines;
};

// Records for `relation`, over the frame (from, to) and parameters, the form with one line per
// group of frame positions, when the relation is such a union: none of its moves changes bits of
// two groups. Returns whether it is (a relation whose moves change several groups at once gets
// no form).
bool remember_group_lines(Cudd* manager, const BDD& relation, const std::vector<BDD>& from,
                          const std::vector<BDD>& to, const std::vector<std::vector<size_t>>& groups);

// The relation transformations of the detectors, each computed on the BDD as usual and, when
// the relation has a recorded form, recorded for the result too.
//
// relation AND guard, for a guard over current-state bits and parameters.
BDD relation_with_guard(Cudd* manager, const BDD& relation, const BDD& guard);
// relation AND set AND (set over the next-state variables): the moves inside `set`.
BDD relation_within(Cudd* manager, const BDD& relation, const BDD& set,
                    const std::vector<BDD>& v, const std::vector<BDD>& pv);
// relation AND NOT (v = pv): the relation without its self-loops.
BDD relation_without_self_loops(Cudd* manager, const BDD& relation, const std::vector<BDD>& v,
                                const std::vector<BDD>& pv);
// The relation with current and next values exchanged.
BDD reversed_relation(Cudd* manager, const BDD& relation, const std::vector<BDD>& v,
                      const std::vector<BDD>& pv);
