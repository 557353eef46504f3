#pragma once
// Decision-diagram helpers shared by the encoders and analyses: quantification over variable
// lists, pointwise ADD comparisons, the bit width of a domain.
#include <vector>

#include "dd/dd.h"

// Number of bits that hold n values (n >= 1): 1 for one value, else log2(n) rounded up.
int log_2(int n);

// f with every variable of the list existentially quantified.
BDD Exists(Cudd* manager, const std::vector<BDD>* vars, BDD f);
// f with every variable of both lists existentially quantified.
BDD Exists(Cudd* manager, const std::vector<BDD>* vars1, const std::vector<BDD>* vars2, BDD f);
// f with positions first to last of the list quantified (none when first > last).
BDD Exists(Cudd* manager, const std::vector<BDD>* vars, BDD f, unsigned int first, unsigned int last);
// f with every position of the list outside first..last quantified.
BDD Abstract_key_var(Cudd* manager, const std::vector<BDD>* vars, BDD f, int first, int last);
// f summed over the listed ADD variables.
ADD ADDExists(Cudd* manager, std::vector<ADD> vars, ADD f);

// 0/1 ADDs: 1 where the relation holds between the values of f and g.
ADD addEQ(Cudd* manager, ADD f, ADD g);
ADD addNEQ(Cudd* manager, ADD f, ADD g);
ADD addLT(Cudd* manager, ADD f, ADD g);
ADD addLE(Cudd* manager, ADD f, ADD g);
ADD addGT(Cudd* manager, ADD f, ADD g);
ADD addGE(Cudd* manager, ADD f, ADD g);
