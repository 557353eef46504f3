#include "utilities/bnet/bnet_translation.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "utilities/common/stop.h"

namespace {

std::string replace_all(std::string text, char from, char to) {
  for (char &c : text)
    if (c == from) c = to;
  return text;
}

bool is_comment(const std::string &line) {
  return line[0] == '#' || line.compare(0, 2, "//") == 0;
}

// Adds one line to the network; ends the run when it carries no function.
void read_definition(const std::string &raw, unsigned line_number, const std::string &file_name,
                     bnet_network &network) {
  const std::string line = erase_from_string(raw, " ");
  if (line.empty() || line == "targets,factors") return;
  const std::vector<std::string> pieces = split_string(line, ',');
  if (pieces.size() < 2 || pieces[1].empty())
    stop_with_message("Error: line " + std::to_string(line_number) + " of " + file_name +
         " has no Boolean function: " + raw);
  network.emplace(pieces[0], replace_all(pieces[1], '!', '~'));
}

void write_initial_states(const std::map<std::string, std::string> &constants,
                          const std::string &first_target, std::ostringstream &out) {
  out << "\t\t";
  if (constants.empty()) {
    out << "M." << first_target << "=true or M." << first_target << "=false";
  } else {
    const char *joint = "M.";
    for (const auto &[node, value] : constants) {
      out << joint << node << "=" << value;
      joint = " and M.";
    }
  }
  out << ";\n";
}

bool is_constant(const std::string &function) { return function == "1" || function == "0"; }

}  // namespace

std::vector<std::string> split_string(std::string text, char delimiter) {
  std::vector<std::string> pieces;
  std::istringstream stream(text);
  std::string piece;
  while (std::getline(stream, piece, delimiter)) pieces.push_back(piece);
  return pieces;
}

std::string erase_from_string(std::string text, std::string pattern) {
  if (pattern.empty()) return text;
  // One pass over the text: the same result as removing each occurrence and
  // searching again from where it stood, without the quadratic cost.
  std::string result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
    result.append(text, from, at - from);
    from = at + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::vector<std::string> split_string_multi_delimeter(std::string text, std::string delimiters) {
  std::vector<std::string> runs;
  std::size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const std::size_t end = text.find_first_of(delimiters, start);
    runs.push_back(erase_from_string(text.substr(start, end - start), "~"));
    if (end == std::string::npos) break;
    start = text.find_first_not_of(delimiters, end);
  }
  return runs;
}

bool has_nodes_without_function(const bnet_network &network) {
  std::set<std::string> targets, used;
  for (const auto &[target, function] : network) {
    targets.insert(target);
    if (is_constant(function)) {
      used.insert(target);
      continue;
    }
    for (const std::string &piece : split_string_multi_delimeter(function, "&|"))
      used.insert(erase_from_string(erase_from_string(erase_from_string(piece, "~"), "("), ")"));
  }
  return targets.size() < used.size();
}

std::string tovl_text(const bnet_network &network) {
  std::ostringstream out;
  std::map<std::string, std::string> constants;
  out << "Agent M\n\tVars:\n";
  for (const auto &entry : network) out << "\t\t" << entry.first << ": boolean;\n";
  out << "\tend Vars\n\tActions = {none};\n\tProtocol:\n\t\tOther: {none};\n\tend Protocol\n"
         "\tEvolution:\n";
  for (const auto &[target, function] : network) {
    const std::string &guard = is_constant(function) ? target : function;
    if (is_constant(function)) constants[target] = function == "1" ? "true" : "false";
    out << "\t\t" << target << "=true  if " << guard << "=true;\n";
    out << "\t\t" << target << "=false if " << guard << "=false;\n";
  }
  out << "\tend Evolution\nend Agent\n\nInitStates\n";
  write_initial_states(constants, network.begin()->first, out);
  out << "end InitStates";
  return out.str();
}

void generate_TOVL_file(bnet_network network, std::string output_name) {
  if (has_nodes_without_function(network))
    stop_with_message("Error: please check the bnet file and make sure that every node has been assigned "
         "with a Boolean function.");
  std::ofstream out(output_name, std::ios::out | std::ios::trunc);
  if (!out) stop_with_message("Unable to open " + output_name + ".");
  out << tovl_text(network);
  out.close();
  if (!out) stop_with_message("Error: cannot write " + output_name + ".");
}

void convertBnetToTovl(std::string input_name, std::string output_name) {
  std::ifstream in(input_name);
  if (!in || std::filesystem::is_directory(input_name))
    stop_with_message("Error: cannot open the bnet file " + input_name + ".");
  bnet_network network;
  std::string line;
  unsigned line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && !is_comment(line)) read_definition(line, line_number, input_name, network);
  }
  if (in.bad()) stop_with_message("Error: cannot read the bnet file " + input_name + ".");
  in.close();
  if (network.empty()) stop_with_message("Error: the bnet file " + input_name + " defines no node.");
  generate_TOVL_file(std::move(network), std::move(output_name));
}

std::string convert_model_format(std::string file_name) {
  std::vector<std::string> pieces = split_string(file_name, '.');
  const std::string extension = pieces.empty() ? "" : pieces.back();
  if (extension == "tovl") return file_name;
  if (extension != "bnet" && extension != "txt")
    stop_with_message("Error: unsupported model format -- " + file_name);
  pieces.pop_back();
  std::string output_name;
  for (std::size_t i = 0; i < pieces.size(); ++i) output_name += (i ? "." : "") + pieces[i];
  output_name += ".tovl";
  convertBnetToTovl(file_name, output_name);
  std::cout << "Convert the model format: " << file_name << " -> " << output_name << std::endl;
  return output_name;
}
