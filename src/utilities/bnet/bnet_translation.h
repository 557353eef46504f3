#pragma once
// Translation of a bnet network (one "target, function" line per node) into a
// TOVL model of one agent "M", written beside the bnet file.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One node of a bnet network.
struct bnet_node {
  std::string function;          // the update function as a TOVL term (empty for a constant)
  std::optional<bool> constant;  // the value of a function that reads no node
  std::set<std::string> inputs;  // the nodes the function reads
  unsigned line = 0;             // the bnet line that defines the node
};

// A bnet network: node name -> node, in ascending byte order.
using bnet_network = std::map<std::string, bnet_node>;

// The first line of every TOVL file a translation writes: an existing file that does not
// begin with it is never replaced.
extern const char* const generated_file_mark;

// Name of the TOVL file to parse for a model file: a ".bnet" or ".txt" file is
// translated into a ".tovl" file beside it, a ".tovl" file passes unchanged;
// any other name ends the run with status 1.
std::string convert_model_format(std::string file_name);

// Reads a bnet file and writes its TOVL translation; ends the run with status 1
// when the file cannot be read, holds no definition or a malformed line, or uses a
// node without a line of its own.
void convertBnetToTovl(std::string input_name, std::string output_name);

// The deepest nesting of parentheses and negations a bnet function may have.
constexpr std::size_t max_bnet_nesting = 100000;
// The stack the reader and the walks over the model's terms take per level of nesting, with
// room to spare.
constexpr std::size_t stack_bytes_per_nesting_level = 640;
// The nesting a function read now may have: max_bnet_nesting, or less when the stack left
// cannot hold so many levels (under limits on the stack or on the address space).
std::size_t bnet_nesting_bound();

// Reads one bnet function: its TOVL term, the nodes it reads, or its value when it reads
// none. A malformed function gives what is wrong with it and no term.
struct bnet_function {
  std::string term;
  std::set<std::string> inputs;
  std::optional<bool> constant;
  std::string problem;
  std::size_t at = 0;  // where in the text the problem was found
};
bnet_function read_bnet_function(const std::string& text);

// The first use of a node without a line of its own, as a message naming the bnet line
// (file_name is the bnet file); empty when every node read has a line.
std::string undefined_input(const bnet_network& network, const std::string& file_name);

// The TOVL text of a checked, non-empty network (after the first line of the mark).
std::string tovl_text(const bnet_network& network);

// A node name as TOVL reads it: written with a leading backslash when it is a keyword of
// the language or does not begin with a letter.
std::string tovl_name(const std::string& name);

// Writes the TOVL text to output_name unless that would replace a file the translation did
// not write: a symbolic link, the bnet file itself, what is no regular file (a directory), a
// file without the mark. Ends the run with status 1 in those cases and when the file cannot be
// written.
void generate_TOVL_file(const bnet_network& network, const std::string& input_name,
                        const std::string& output_name);

// Pieces of text between the delimiters (no final empty piece).
std::vector<std::string> split_string(std::string text, char delimiter);

// The text with every occurrence of pattern removed.
std::string erase_from_string(std::string text, std::string pattern);
