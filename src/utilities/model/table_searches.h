#pragma once
// Searches of the model's interning tables (globals.h): the names, the qualified variables
// and the atoms of the guards and state conditions.
#include <string>

class variable;
class expression;
class bool_expression;

// Index of the first matching entry of an interning table, or -1, found through an index of the
// table that follows the entries appended to it.
int search_string_table(std::string* s);
int search_variable_table(variable* v);
int search_logic_expression_table(bool_expression* e);
int search_logic_expression_table(expression* left, expression* right);
int search_logic_expression_table1(bool_expression* e);
int search_logic_expression_table1(expression* left, expression* right);
// Whether the variable table, or one of the tables of atoms, holds the object itself.
bool variable_table_holds(expression* term);
bool logic_tables_hold(bool_expression* condition);
// Forgets the indexes: whenever the tables are made or forgotten.
void reset_table_searches();
