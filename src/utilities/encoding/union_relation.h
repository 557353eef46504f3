#pragma once
// Transition relations known as a union of line relations.
//
// An asynchronous relation fires one line at a time: a line changes only the bits it assigns
// and keeps every other bit of its frame. As one BDD, the frame conditions of all lines and the
// self-loops of every state in which a line keeps its variable's value make the relation grow
// fast with the number of variables, and so does the cost of every image taken through it.
// Kept apart, each line reads a few variables and changes fewer, and an image is the union of
// the lines' small images. The encoders hand that form out beside the BDD they return, and the
// dynamics of an analysis (dynamics.h) carry it to the image operations.
#include <functional>
#include <map>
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
  std::vector<BDD> from, to;      // the frame: current-state variables and their next-state twins
  std::vector<union_line> lines;  // at most one line per set of changed bits
  BDD stay;                       // over `from` and parameters: states that may keep every bit
};

// A relation with, when known, the same relation as a union of lines.
struct line_relation {
  BDD relation;
  std::shared_ptr<const union_form> lines;  // null when not known
};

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
  std::map<std::vector<size_t>, size_t> line_of;  // per set of changed bits, its entry of `lines`
};

// The form of `relation`, over the frame (from, to) and parameters, with one line per group of
// frame positions, when the relation is such a union: none of its moves changes bits of two
// groups. Null otherwise (a relation whose moves change several groups at once has no such
// form).
std::shared_ptr<const union_form> group_lines(Cudd* manager, const BDD& relation,
                                              const std::vector<BDD>& from, const std::vector<BDD>& to,
                                              const std::vector<std::vector<size_t>>& groups);

// The relation transformations of the detectors and control, each computed on the BDD as usual
// and, when the relation's lines are known, on its lines too.
//
// relation AND guard, for a guard over current-state bits and parameters.
line_relation relation_with_guard(const line_relation& relation, const BDD& guard);
// relation AND set AND (set over the next-state variables): the moves inside `set`.
line_relation relation_within(const line_relation& relation, const BDD& set, const std::vector<BDD>& v,
                              const std::vector<BDD>& pv);
// relation AND `whole`, a condition on moves that `line_guard` gives, for the moves of one line,
// over the bits that line changes (its current-state variables); moves that change no bit keep
// their form.
line_relation relation_with_move_guard(const line_relation& relation, const BDD& whole,
                                       const std::function<BDD(const std::vector<BDD>& changed)>& line_guard,
                                       const std::vector<BDD>& v, const std::vector<BDD>& pv);
// relation AND NOT (v = pv): the relation without its self-loops.
line_relation relation_without_self_loops(Cudd* manager, const line_relation& relation,
                                          const std::vector<BDD>& v, const std::vector<BDD>& pv);
// The relation with current and next values exchanged.
line_relation reversed_relation(const line_relation& relation, const std::vector<BDD>& v,
                                const std::vector<BDD>& pv);
