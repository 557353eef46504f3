#pragma once
// Decision-diagram helpers shared by the encoders and analyses: quantification over variable
// lists, image steps over the per-agent relation vector, pointwise ADD comparisons, the bit
// width of a domain, and the searches of the model's interning tables.
#include <string>
#include <vector>

#include "dd/dd.h"

class variable;
class expression;
class bool_expression;

// Number of bits that hold n values (n >= 1): 1 for one value, else log2(n) rounded up.
int log_2(int n);

// f with every variable of the list existentially quantified.
BDD Exists(Cudd* manager, std::vector<BDD>* vars, BDD f);
// f with every variable of both lists existentially quantified.
BDD Exists(Cudd* manager, std::vector<BDD>* vars1, std::vector<BDD>* vars2, BDD f);
// f with positions first to last of the list quantified (none when first > last).
BDD Exists(Cudd* manager, std::vector<BDD>* vars, BDD f, unsigned int first, unsigned int last);
// f with every position of the list outside first..last quantified.
BDD Abstract_key_var(Cudd* manager, std::vector<BDD>* vars, BDD f, int first, int last);
// f summed over the listed ADD variables.
ADD ADDExists(Cudd* manager, std::vector<ADD> vars, ADD f);

// a AND b AND the relation entries of every agent.
BDD timesTrans(BDD* a, BDD* b, std::vector<BDD>* relation);
// The set conjoined with the relation entries of every agent, the list quantified.
BDD timesRT(BDD* set, Cudd* manager, std::vector<BDD>* relation, std::vector<BDD>* vars);
// One-step successors of the set over the current-state variables.
BDD compute_successors(BDD* set, Cudd* manager, std::vector<BDD>* relation,
                       std::vector<BDD>* vars, std::vector<BDD>* current, std::vector<BDD>* next);

// 0/1 ADDs: 1 where the relation holds between the values of f and g.
ADD addEQ(Cudd* manager, ADD f, ADD g);
ADD addNEQ(Cudd* manager, ADD f, ADD g);
ADD addLT(Cudd* manager, ADD f, ADD g);
ADD addLE(Cudd* manager, ADD f, ADD g);
ADD addGT(Cudd* manager, ADD f, ADD g);
ADD addGE(Cudd* manager, ADD f, ADD g);

// Index of the first matching entry of an interning table, or -1.
int search_string_table(std::string* s);
int search_variable_table(variable* v);
int search_logic_expression_table(bool_expression* e);
int search_logic_expression_table(expression* left, expression* right);
int search_logic_expression_table1(bool_expression* e);
int search_logic_expression_table1(expression* left, expression* right);
