#pragma once
// Images and reachability over a relation given as a vector of parts whose conjunction is
// the transition relation. Every operation renames and quantifies only the two variable
// vectors it is given (so the same code serves the whole network and one block), adds only
// states of the restriction, and takes the excluded set out of the first image when option
// `split` is 1.
#include <vector>

#include "dd/dd.h"

// How to form the relational product of a set with a relation vector: the variables to
// quantify, each assigned to the last part whose support holds it, so that every part is
// applied in one conjunction-and-quantification step (`AndAbstract`).
struct relational_product {
  std::vector<BDD> parts;  // the relation parts, in vector order
  std::vector<BDD> cubes;  // per part, the variables quantified in its step
  BDD leading;             // the quantified variables that no part mentions

  relational_product(Cudd* manager, const std::vector<BDD>& relation,
                     const std::vector<const std::vector<BDD>*>& quantified);
  // (set AND every part) with the quantified variables removed.
  BDD apply(const BDD& set) const;
};

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, std::vector<BDD>* relation, Cudd* manager,
                                 BDD restriction);
BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v,
                                   std::vector<BDD>* pv, std::vector<BDD>* relation,
                                   Cudd* manager, BDD restriction);
// The states of the restriction that reach the target in one or more moves through states
// of the restriction; the target's own states join only through a move into an earlier layer.
BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             std::vector<BDD>* relation, Cudd* manager, BDD restriction);
// The forward twin: states reached from the source in one or more moves.
BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           std::vector<BDD>* relation, Cudd* manager, BDD restriction);
// compute_predecessors_new, or with option `newpred` other than 1 the older loop that
// quantifies before restricting; the action vector is not used.
BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* a, std::vector<BDD>* relation, Cudd* manager,
                         BDD restriction);
