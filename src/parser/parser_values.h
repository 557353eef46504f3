#pragma once
// The types of the TOVL parser's semantic values.
#include <map>
#include <string>
#include <utility>
#include <vector>

class basictype;
class variable;
class expression;
class bool_expression;
class assignment;
class evolution_line;
class protocol_line;
class basic_agent;

// Declared variables: by name, and in declaration order.
using variable_list = std::pair<std::map<std::string, basictype *> *, std::vector<basictype *> *>;
