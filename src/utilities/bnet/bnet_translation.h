#pragma once
// Translation of a bnet network (one "target, function" line per node) into a
// TOVL model of one agent "M", written beside the bnet file.
#include <map>
#include <string>
#include <vector>

// A bnet network: node name -> update function, in ascending byte order.
using bnet_network = std::map<std::string, std::string>;

// Name of the TOVL file to parse for a model file: a ".bnet" or ".txt" file is
// translated into a ".tovl" file beside it, a ".tovl" file passes unchanged;
// any other name ends the run with status 1.
std::string convert_model_format(std::string file_name);

// Reads a bnet file and writes its TOVL translation; ends the run with status 1
// when the file cannot be read, holds no definition or has a line without a
// function.
void convertBnetToTovl(std::string input_name, std::string output_name);

// Screens the network and writes its TOVL text; ends the run with status 1
// when a node is used without a function or the file cannot be written.
void generate_TOVL_file(bnet_network network, std::string output_name);

// The screen: true when fewer nodes have a function than names are used.
bool has_nodes_without_function(const bnet_network &network);

// The TOVL text of a screened, non-empty network.
std::string tovl_text(const bnet_network &network);

// Pieces of text between the delimiters (no final empty piece).
std::vector<std::string> split_string(std::string text, char delimiter);

// The text with every occurrence of pattern removed.
std::string erase_from_string(std::string text, std::string pattern);

// Non-empty runs between any of the delimiter characters, each with its "~" removed.
std::vector<std::string> split_string_multi_delimeter(std::string text, std::string delimiters);
