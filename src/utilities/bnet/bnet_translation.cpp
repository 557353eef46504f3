// Translation of a bnet network into a TOVL model.
#include "utilities/bnet/bnet_translation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>

#include "utilities/common/byte_order_mark.h"
#include "utilities/common/file_replacement.h"
#include "utilities/common/input_file.h"
#include "utilities/common/large_stack.h"
#include "utilities/common/printable_text.h"
#include "utilities/common/running_step.h"
#include "utilities/common/stop.h"

const char* const generated_file_mark =
    "-- TOVL translation of a bnet file, rewritten at every translation of ";

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool is_comment(const std::string& line) { return line[0] == '#' || line.compare(0, 2, "//") == 0; }

// The usual header line "targets, factors", in any case and with any blanks.
bool is_header(const std::string& line) {
  std::string word = erase_from_string(erase_from_string(erase_from_string(line, " "), "\t"), "\r");
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "targets,factors";
}

// A name as a message quotes it: its first 40 bytes and "..." when it is longer.
std::string shortened(const std::string& name) {
  constexpr std::size_t kept = 40;
  return name.size() <= kept ? name : name.substr(0, kept) + "...";
}

// A line as a message quotes it: whole when it is short; else its start and the text around
// `at`, where the fault was found, with "..." where text is left out, so that a line of
// megabytes still gives a message of one screen line that shows the fault.
std::string quoted_line(const std::string& line, std::size_t at) {
  constexpr std::size_t whole = 120, head = 40, around = 40;
  if (line.size() <= whole) return line;
  at = std::min(at, line.size());
  const std::size_t from = at > head + around ? at - around : 0;
  const std::size_t to = std::min(line.size(), std::max(at, from) + around);
  std::string quote = from > 0 ? line.substr(0, head) + "..." : "";
  quote += line.substr(from, to - from);
  return to < line.size() ? quote + "..." : quote;
}

bool is_node_name(const std::string& name) {
  if (name.empty() || name == "0" || name == "1") return false;
  for (char c : name)
    if (!is_name_character(c)) return false;
  return true;
}

// A recursive-descent reader of one function: disjunctions of conjunctions of negated
// operands, an operand being a node name, 0, 1 or a function in parentheses.
class function_reader {
 public:
  explicit function_reader(const std::string& text) : text_(text) {}

  bnet_function read() {
    bnet_function result;
    skip_blanks();
    if (at_end()) return fail("it is empty");
    std::optional<bool> value = disjunction();
    if (problem_.empty() && !at_end()) {
      if (text_[at_] == ')') return fail("a \")\" closes no \"(\"");
      fail(is_name_character(text_[at_])
               ? "an operator is missing before \"" + shortened(name_at()) + "\""
               : "the character \"" + std::string(1, text_[at_]) + "\" is not allowed");
    }
    result.problem = problem_;
    result.at = problem_at_;
    if (!problem_.empty()) return result;
    result.term = term_;
    result.inputs = inputs_;
    if (inputs_.empty()) result.constant = value;
    return result;
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[at_])) ++at_;
  }
  bool take(char c) {
    if (at_end() || text_[at_] != c) return false;
    ++at_;
    skip_blanks();
    return true;
  }
  std::string name_at() const {
    std::size_t end = at_;
    while (end < text_.size() && is_name_character(text_[end])) ++end;
    return text_.substr(at_, end - at_);
  }
  bnet_function fail(const std::string& problem) {
    if (problem_.empty()) {
      problem_ = problem;
      problem_at_ = at_;
    }
    bnet_function result;
    result.problem = problem_;
    result.at = problem_at_;
    return result;
  }

  // Each level returns the value of a part that reads no node (for constant functions).
  // A chain of parts joined by the operator op, whose values combine with join.
  template <class Part, class Join>
  std::optional<bool> chain(char op, Part part, Join join) {
    std::optional<bool> value = part();
    while (problem_.empty() && take(op)) {
      term_ += op;
      std::optional<bool> right = part();
      value = value && right ? std::optional<bool>(join(*value, *right)) : std::nullopt;
    }
    return value;
  }
  std::optional<bool> disjunction() {
    return chain(
        '|', [this] { return conjunction(); }, [](bool a, bool b) { return a || b; });
  }
  std::optional<bool> conjunction() {
    return chain(
        '&', [this] { return negation(); }, [](bool a, bool b) { return a && b; });
  }
  // TOVL's "~" takes a name, a constant or a parenthesised term, never another "~": a
  // repeated negation is written with parentheses, "!!b" as "~(~b)".
  std::optional<bool> negation() {
    if (take('!')) {
      if (!enter()) return std::nullopt;
      const bool repeated = !at_end() && text_[at_] == '!';
      term_ += repeated ? "~(" : "~";
      std::optional<bool> value = negation();
      if (repeated && problem_.empty()) term_ += ')';
      --depth_;
      return value ? std::optional<bool>(!*value) : std::nullopt;
    }
    return operand();
  }
  std::optional<bool> operand() {
    if (take('(')) {
      if (!enter()) return std::nullopt;
      term_ += '(';
      std::optional<bool> value = disjunction();
      --depth_;
      if (!problem_.empty()) return std::nullopt;
      if (!take(')')) {
        fail("a \"(\" is not closed");
        return std::nullopt;
      }
      term_ += ')';
      return value;
    }
    const std::string name = name_at();
    if (name.empty()) {
      if (at_end())
        fail("an operand is missing at the end");
      else if (text_[at_] == '&' || text_[at_] == '|' || text_[at_] == ')')
        fail("an operand is missing before \"" + std::string(1, text_[at_]) + "\"");
      else
        fail("the character \"" + std::string(1, text_[at_]) + "\" is not allowed");
      return std::nullopt;
    }
    at_ += name.size();
    skip_blanks();
    if (name == "0" || name == "1") {
      term_ += name == "1" ? "true" : "false";
      return name == "1";
    }
    term_ += tovl_name(name);
    inputs_.insert(name);
    return std::nullopt;
  }

  // One level deeper into parentheses or negations; false, with the problem, past the bound
  // that the reader and the walks over the model's terms keep within their stack, or where the
  // stack has no room left for the reader itself.
  bool enter() {
    if (bound_ == 0) bound_ = bnet_nesting_bound();  // read when a function first nests
    if (++depth_ <= bound_ && stack_has_room()) return true;
    bound_ = std::min(bound_, depth_ - 1);
    fail("it nests parentheses and negations more than " + std::to_string(bound_) + " deep");
    return false;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::size_t depth_ = 0;
  std::size_t bound_ = 0;
  std::string term_;
  std::set<std::string> inputs_;
  std::string problem_;
  std::size_t problem_at_ = 0;
};

// Adds the node of one definition line; ends the run when the line is malformed.
void read_definition(const std::string& raw, unsigned line_number, const std::string& file_name,
                     bnet_network& network) {
  // `at`: where in the line the fault was found.
  auto refuse = [&](const std::string& what, std::size_t at) {
    stop_with_message("Error: line " + std::to_string(line_number) + " of " + file_name + " " + what + ": " +
                      quoted_line(raw, at));
  };
  const std::size_t mark = raw.find(utf8_byte_order_mark);
  if (mark != std::string::npos) refuse("holds " + misplaced_byte_order_mark, mark);
  const std::vector<std::string> fields = split_string(raw, ',');
  const std::size_t function_at = fields.empty() ? 0 : fields[0].size() + 1;
  if (fields.size() < 2 || trimmed(fields[1]).empty()) refuse("has no Boolean function", function_at);
  if (fields.size() > 2) refuse("has a third field", function_at + fields[1].size());
  const std::string target = trimmed(fields[0]);
  if (target.empty()) refuse("has no node name", 0);
  if (!is_node_name(target))
    refuse("names a node \"" + shortened(target) + "\" that is not a name of letters, digits and _", 0);
  auto earlier = network.find(target);
  if (earlier != network.end())
    refuse("defines " + shortened(target) + " a second time (first in line " +
               std::to_string(earlier->second.line) + ")",
           0);
  bnet_function function = read_bnet_function(fields[1]);
  if (!function.problem.empty())
    refuse("has a malformed function (" + function.problem + ")", function_at + function.at);
  network[target] = bnet_node{function.term, function.constant, function.inputs, line_number};
}

// The nodes with a constant function hold their value; without any, every state is initial.
void write_initial_states(const bnet_network& network, std::ostringstream& out) {
  std::string constants;
  for (const auto& [name, node] : network)
    if (node.constant)
      constants += (constants.empty() ? "M." : " and M.") + tovl_name(name) + "=" +
                   (*node.constant ? "true" : "false");
  if (constants.empty()) {  // every state is initial
    const std::string first = tovl_name(network.begin()->first);
    constants = "M." + first + "=true or M." + first + "=false";
  }
  out << "\t\t" << constants << ";\n";
}

// Whether the file begins with the mark of a translation.
bool is_generated(const std::string& name) {
  std::ifstream in(name);
  std::string first_line;
  std::getline(in, first_line);
  return first_line.compare(0, std::string(generated_file_mark).size(), generated_file_mark) == 0;
}

// Stops the run when writing output_name would replace something the translation did not write.
void refuse_foreign_output(const std::string& input_name, const std::string& output_name) {
  struct stat output;
  if (lstat(output_name.c_str(), &output) != 0) return;  // nothing there yet
  if (S_ISLNK(output.st_mode))
    stop_with_message("Error: " + output_name +
                      " is a symbolic link; the translation is not written through it.");
  struct stat input;
  if (stat(input_name.c_str(), &input) == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino)
    stop_with_message("Error: " + output_name +
                      " is the bnet file itself; the translation would overwrite it.");
  if (!S_ISREG(output.st_mode))
    stop_with_message("Error: " + output_name +
                      (S_ISDIR(output.st_mode) ? " is a directory" : " is not a regular file") +
                      "; the translation is not written there.");
  if (!is_generated(output_name))
    stop_with_message("Error: " + output_name +
                      " was not written by a bnet translation; it is not replaced " +
                      "(move it away to translate " + input_name + ").");
}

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

std::string tovl_name(const std::string& name) {
  // The words of the TOVL scanner: a node of that name is written escaped.
  static const std::set<std::string> keywords = {"Semantics",
                                                 "MultiAssignment",
                                                 "SingleAssignment",
                                                 "Agent",
                                                 "RedStates",
                                                 "GreenStates",
                                                 "Actions",
                                                 "Action",
                                                 "Protocol",
                                                 "Evolution",
                                                 "Evaluation",
                                                 "InitStates",
                                                 "SourceStates",
                                                 "TargetStates",
                                                 "Groups",
                                                 "Fairness",
                                                 "Formulae",
                                                 "end",
                                                 "Environment",
                                                 "Obsvars",
                                                 "Lobsvars",
                                                 "Vars",
                                                 "boolean",
                                                 "Other",
                                                 "if",
                                                 "and",
                                                 "or",
                                                 "AG",
                                                 "EG",
                                                 "AX",
                                                 "EX",
                                                 "X",
                                                 "F",
                                                 "G",
                                                 "AF",
                                                 "EF",
                                                 "A",
                                                 "E",
                                                 "K",
                                                 "GK",
                                                 "GCK",
                                                 "O",
                                                 "DK",
                                                 "MA",
                                                 "SA",
                                                 "true",
                                                 "false",
                                                 "U"};
  if (keywords.count(name) || !std::isalpha(static_cast<unsigned char>(name[0]))) return "\\" + name;
  return name;
}

std::size_t bnet_nesting_bound() {
  return std::min(max_bnet_nesting, stack_bytes_left() / stack_bytes_per_nesting_level);
}

bnet_function read_bnet_function(const std::string& text) { return function_reader(text).read(); }

std::string undefined_input(const bnet_network& network, const std::string& file_name) {
  const bnet_network::value_type* first_user = nullptr;
  std::string missing;
  for (const auto& entry : network)
    for (const std::string& input : entry.second.inputs)
      if (!network.count(input) && (!first_user || entry.second.line < first_user->second.line)) {
        first_user = &entry;
        missing = input;
        break;
      }
  if (!first_user) return "";
  return "Error: line " + std::to_string(first_user->second.line) + " of " + file_name + " uses " + missing +
         ", which has no line of its own (an input node needs one: " + missing + ", " + missing + ").";
}

std::string tovl_text(const bnet_network& network) {
  std::ostringstream out;
  out << "Agent M\n\tVars:\n";
  for (const auto& entry : network) out << "\t\t" << tovl_name(entry.first) << ": boolean;\n";
  out << "\tend Vars\n\tActions = {none};\n\tProtocol:\n\t\tOther: {none};\n\tend Protocol\n"
         "\tEvolution:\n";
  for (const auto& [target, node] : network) {
    const std::string name = tovl_name(target);
    const std::string& guard = node.constant ? name : node.function;
    out << "\t\t" << name << "=true  if " << guard << "=true;\n";
    out << "\t\t" << name << "=false if " << guard << "=false;\n";
  }
  out << "\tend Evolution\nend Agent\n\nInitStates\n";
  write_initial_states(network, out);
  out << "end InitStates";
  return out.str();
}

void generate_TOVL_file(const bnet_network& network, const std::string& input_name,
                        const std::string& output_name) {
  refuse_foreign_output(input_name, output_name);
  // The file's name escaped (a line end in it would end the comment after the mark).
  const std::string text = generated_file_mark + printable(input_name) + "\n" + tovl_text(network);
  const std::string failure = replace_file(output_name, text);
  if (!failure.empty()) stop_with_message("Error: cannot write " + output_name + " (" + failure + ").");
}

void convertBnetToTovl(std::string input_name, std::string output_name) {
  name_running_step("reading the bnet file " + input_name);
  const input_file read = read_input_file(input_name, "bnet");
  // Like the model's own diagnostics, a file that cannot be read is reported on standard error.
  if (!read.failure.empty()) stop_with_message(read.failure, 1, std::cerr);
  std::istringstream in(read.text);
  bnet_network network;
  std::string line;
  unsigned line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (line_number == 1) skip_byte_order_mark(line);
    if (trimmed(line).empty() || is_comment(line) || is_header(line)) continue;
    read_definition(line, line_number, input_name, network);
  }
  if (network.empty()) stop_with_message("Error: the bnet file " + input_name + " defines no node.");
  const std::string undefined = undefined_input(network, input_name);
  if (!undefined.empty()) stop_with_message(undefined);
  name_running_step("writing its translation " + output_name);
  generate_TOVL_file(network, input_name, output_name);
}

std::string convert_model_format(std::string file_name) {
  std::vector<std::string> pieces = split_string(file_name, '.');
  const std::string extension = pieces.empty() ? "" : pieces.back();
  if (extension == "tovl") return file_name;
  if (!pieces.empty()) pieces.pop_back();
  std::string output_name;
  for (std::size_t i = 0; i < pieces.size(); ++i) output_name += (i ? "." : "") + pieces[i];
  // A name without a stem (bnet, dir/.bnet) would give a hidden ".tovl".
  const bool has_stem = !output_name.empty() && output_name.back() != '/';
  if ((extension != "bnet" && extension != "txt") || !has_stem)
    stop_with_message("Error: unsupported model format -- " + file_name);
  output_name += ".tovl";
  convertBnetToTovl(file_name, output_name);
  std::cout << "Convert the model format: " << printable(file_name) << " -> " << printable(output_name)
            << std::endl;
  return output_name;
}
