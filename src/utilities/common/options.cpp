// The option table and the command-line reader.
#include "utilities/common/options.h"

#include <cctype>
#include <climits>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "dd/dd.h"
#include "utilities/common/help.h"

std::map<std::string, int> options;

std::string merge_file;
std::string undesiredAttractorID_file;
std::string undesiredPerturbations_file;
std::string key_variable[2];
std::vector<std::string>* key_variables = nullptr;
std::vector<int>* manualOrder = nullptr;
std::vector<int>* newTopOrder = nullptr;
int num_of_iteration = 0;
int time_of_iteration = 5;
int num_of_threads = 2;
int num_of_threads1 = 2;
int num_of_blocks = 2;
std::string cex_prefix;
std::string ufgroup_name;
std::string ufagent_name;
bool force_atlk = false;
bool control_debug = false;

void reset_options() {
  options.clear();
  merge_file.clear();
  undesiredAttractorID_file.clear();
  undesiredPerturbations_file.clear();
  key_variable[0].clear();
  key_variable[1].clear();
  key_variables = nullptr;
  manualOrder = nullptr;
  newTopOrder = nullptr;
  num_of_iteration = 0;
  time_of_iteration = 5;
  num_of_threads = num_of_threads1 = num_of_blocks = 2;
  cex_prefix.clear();
  ufgroup_name.clear();
  ufagent_name.clear();
  force_atlk = false;
  control_debug = false;
}

namespace {

// The defaults, stored in this order before any word is read.
const std::pair<const char*, int> option_defaults[] = {
    {"verbosity", 0},
    {"bdd_stats", 0},
    {"cex", 0},
    {"exportmodel", 0},
    {"simulation", 0},
    {"quiet", 0},
    {"experiment", 2},
    {"smv", 0},
    {"fullatl", 0},
    {"atlnewstate", 0},
    {"atlcex", 0},
    {"subset", 1},
    {"ordering", 2},
    {"dao", 3},
    {"dyn", 1},
    {"groupcheck", 1},
    {"bddgroup", 3},
    {"deadlock", 0},
    {"overflow", 0},
    {"paratran", 0},
    {"existswap", 0},
    {"discardpe", 0},
    {"ef", 1},
    {"parallel", 0},
    {"semiparallel", 0},
    {"po", 0},
    {"nomerge", 0},
    {"bind", 0},
    {"split", 0},
    {"debug", 0},
    {"optimization", 0},
    {"cachesize", 0},
    {"maxmem", 0},
    {"maxcachehard", 0},
    {"minhit", 0},
    {"looseupto", 0},
    {"nobddcache", 0},
    {"ATLsemantics", 0},
    {"counter", 10},
    {"newpo", 0},
    {"affinity", 0},
    {"mergeformula", 0},
    {"gckparallel", 0},
    {"uniform", 0},
    {"uni-parallel", 0},
    {"steadystates", 1},
    {"newtarjan", 1},
    {"newpred", 1},
    {"asynBN", 1},
    {"compositional", 0},
    {"prefilter", 0},
    {"printloops", 0},
    {"manualorder", 0},
    {"totalorder", 0},
    {"selfloop", 0},
    {"restrict", 0},
    {"scc", 0},
    {"dividend", 1000},
    {"newtoporder", 0},
    {"maxdepth", 0},
    {"tarjanchoice", -1},
    {"reduceRT", 0},
    {"reverseRT", 0},
    {"enableLimit", 0},
    {"sourceindex", 0},
    {"targetindex", 0},
    {"maxsize", 10},
    {"control", 0},
    {"pertCounter", 0},
    {"merge", 0},
    {"path", 0},
    {"optimise", 0},
    {"basin", 0},
    {"allpairs", 0},
    {"undesiredAttractorID", 0},
    {"undesiredPert", 0},
    {"maxpert", 0},
};

// The words of -control and the methods they select.
const std::pair<const char*, int> control_methods[] = {
    {"OI", 1},  {"OT", 2},  {"OP", 3},  {"GSI", 4}, {"ASI", 5},
    {"AST", 6}, {"ITC", 7}, {"IFC", 8}, {"TTC", 9}, {"ASP", 10},
};

enum class value_form {
  flag,               // no value: stores flag_value
  number,             // an integer, tested against [low, high]
  text,               // the word as typed
  path_prefix,        // the word with a trailing slash
  method,             // one of the -control words
  number_list,        // comma-separated integers, each 0 or more
  key_variable,       // agent.variable
  key_variable_list,  // comma-separated agent.variable items
  help,
};

// What one option word does. The value goes into `key`, `number_global`,
// `text_global` or `list_global`; a key given with a text or list global is set
// to 1. The key-variable forms write key_variable and key_variables.
struct option_rule {
  std::vector<const char*> words;  // the first one names the option in messages
  value_form form;
  const char* key = nullptr;
  const char* also_key = nullptr;  // a second key a flag sets
  int flag_value = 1;
  int* number_global = nullptr;
  long long low = INT_MIN;
  long long high = INT_MAX;
  int offset = 0;                   // added to an accepted number before storing
  bool show_typed = false;          // a rejection shows the word, not the number
  bool* accepted_marker = nullptr;  // set once a value is accepted
  // The message that refuses a value (the word and its number, when it has one) in place of the
  // rejection line, or empty: for values the rule takes apart from its range.
  std::string (*refusal)(const std::string& word, std::optional<int> value) = nullptr;
  std::string* text_global = nullptr;
  std::vector<int>** list_global = nullptr;
};

option_rule flag(std::vector<const char*> words, const char* key, int value = 1) {
  option_rule r{std::move(words), value_form::flag};
  r.key = key;
  r.flag_value = value;
  return r;
}

option_rule number(std::vector<const char*> words, const char* key, long long low = INT_MIN,
                   long long high = INT_MAX) {
  option_rule r{std::move(words), value_form::number};
  r.key = key;
  r.low = low;
  r.high = high;
  return r;
}

option_rule number_into(const char* word, int* global, long long low) {
  option_rule r{{word}, value_form::number};
  r.number_global = global;
  r.low = low;
  return r;
}

option_rule text(const char* word, std::string* global, const char* key = nullptr) {
  option_rule r{{word}, value_form::text};
  r.key = key;
  r.text_global = global;
  return r;
}

option_rule number_list(const char* word, const char* key, std::vector<int>** global) {
  option_rule r{{word}, value_form::number_list};
  r.key = key;
  r.list_global = global;
  return r;
}

option_rule shown_as_typed(option_rule r) {
  r.show_typed = true;
  return r;
}

// A decimal integer written whole: an optional sign and at least one digit, nothing else
// (no blanks, no trailing text); nothing for any other word or a number outside the int range.
std::optional<int> to_number(const std::string& word) {
  std::size_t i = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
  if (i == word.size()) return std::nullopt;
  long long magnitude = 0;
  for (; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return std::nullopt;
    magnitude = magnitude * 10 + (word[i] - '0');
    if (magnitude > -static_cast<long long>(INT_MIN)) return std::nullopt;
  }
  const long long value = word[0] == '-' ? -magnitude : magnitude;
  if (value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// A whole number (digits after an optional plus sign) too large for an int.
bool above_int_range(const std::string& word) {
  const std::size_t first_digit = word.rfind('+', 0) == 0 ? 1 : 0;
  return word.size() > first_digit &&
         word.find_first_not_of("0123456789", first_digit) == std::string::npos && !to_number(word);
}

// -maxmem bounds the decision diagrams' memory in bytes: 0 for no bound, else at least what
// they start with and at most what an int holds. A bound out of that range is refused with it.
std::string memory_bound_refusal(const std::string& word, std::optional<int> value) {
  const unsigned long least = Cudd::LeastMaxMemory();
  const std::string shown_least = std::to_string(least);
  if (value && *value > 0 && static_cast<unsigned long>(*value) < least)
    return "Error: -maxmem " + std::to_string(*value) + " is below the " + shown_least +
           " bytes the decision diagrams need to start: give at least " + shown_least + " (or 0, no bound).";
  if (above_int_range(word))
    return "Error: -maxmem " + word + " is above the largest bound it takes: give from " + shown_least +
           " to " + std::to_string(INT_MAX) + " bytes (or 0, no bound).";
  return "";
}

option_rule memory_bound(const char* word, const char* key) {
  option_rule r = number({word}, key, 0);
  r.refusal = memory_bound_refusal;
  return r;
}

option_rule attractor_number(const char* word, const char* key) {
  option_rule r = shown_as_typed(number({word}, key, 1));
  r.offset = -1;
  return r;
}

std::vector<option_rule> make_option_rules() {
  option_rule uniparallel = flag({"-uniparallel"}, "uniform");
  uniparallel.also_key = "uni-parallel";
  option_rule atlk = number({"-atlk"}, "ATLsemantics", 0, 2);
  atlk.accepted_marker = &force_atlk;
  option_rule prefix{{"-cex_prefix", "-p"}, value_form::path_prefix};
  prefix.text_global = &cex_prefix;
  return {
      // Output, help and run control.
      number({"-v"}, "verbosity", 0, 5),
      flag({"-q"}, "quiet"),
      flag({"-bdd_stats", "-u"}, "bdd_stats"),
      flag({"-printloops"}, "printloops"),
      option_rule{{"-h", "--help"}, value_form::help},
      // Analysis and control.
      number({"-compositional"}, "compositional", 0),
      option_rule{{"-control"}, value_form::method, "control"},
      attractor_number("-sin", "sourceindex"),
      attractor_number("-tin", "targetindex"),
      flag({"-allpairs"}, "allpairs"),
      shown_as_typed(number({"-maxpert"}, "maxpert", 0)),
      flag({"-basin"}, "basin"),
      flag({"-optimise"}, "optimise"),
      text("-rmID", &undesiredAttractorID_file, "undesiredAttractorID"),
      text("-rmPert", &undesiredPerturbations_file, "undesiredPert"),
      text("-merge", &merge_file, "merge"),
      option_rule{{"-keyvar"}, value_form::key_variable},
      option_rule{{"-keyvars"}, value_form::key_variable_list},
      // Decision-diagram manager, variable order and encoding.
      // Each slot of the six operation caches takes 24 bytes: 2^22 slots are 600 MB.
      number({"-cachesize"}, "cachesize", 0, 1 << 22),
      memory_bound("-maxmem", "maxmem"),
      number({"-maxcachehard"}, "maxcachehard", 0),
      number({"-minhit"}, "minhit", 0),
      number({"-looseupto"}, "looseupto", 0),
      number({"-optimization"}, "optimization", 0, 1),
      number({"-dao", "-d"}, "dao", 0, 3),
      number({"-dyn"}, "dyn", 1, 2),
      number({"-groupcheck"}, "groupcheck", 1, 3),
      number({"-bddgroup", "-g"}, "bddgroup", 0, 3),
      number({"-o"}, "ordering", 1, 4),
      number({"-totalorder"}, "totalorder", 0),
      number_list("-manualorder", "manualorder", &manualOrder),
      number({"-paratran"}, "paratran", 0, 3),
      flag({"-nosubset", "-n"}, "subset", 0),
      flag({"-nomerge"}, "nomerge"),
      flag({"-discardpe"}, "discardpe"),
      flag({"-a"}, "overflow"),
      number({"-e"}, "experiment", 1, 8),
      number({"-existswap"}, "existswap", 0, 2),
      flag({"-parallel"}, "parallel"),
      // Attractor detection.
      number({"-dividend"}, "dividend", 1),
      number({"-tarjanchoice"}, "tarjanchoice", 0),
      number({"-maxdepth"}, "maxdepth", 1),
      number({"-reduceRT"}, "reduceRT", 1, 2),
      flag({"-reverseRT"}, "reverseRT"),
      flag({"-selfloop"}, "selfloop"),
      flag({"-restrict"}, "restrict"),
      number({"-split"}, "split"),
      flag({"-enablelimit"}, "enableLimit"),
      number_into("-iterlimit", &num_of_iteration, 1),
      number_into("-timelimit", &time_of_iteration, 0),
      number_list("-newtoporder", "newtoporder", &newTopOrder),
      // Accepted and checked, without effect on a run.
      number({"-c"}, "cex", 0, 3),
      flag({"-exportmodel"}, "exportmodel"),
      flag({"-s"}, "simulation"),
      number({"-atlcex", "-l"}, "atlcex", 0, 2),
      number({"-fullatl", "-f"}, "fullatl", 0, 4),
      flag({"-atlnewstate", "-w"}, "atlnewstate"),
      flag({"-k"}, "deadlock"),
      flag({"-newpo"}, "newpo"),
      flag({"-uniform"}, "uniform"),
      uniparallel,
      text("-ufgroup", &ufgroup_name),
      text("-ufagent", &ufagent_name),
      atlk,
      number({"-uc"}, "counter", 0),
      number({"-ef"}, "ef", 1, 3),
      prefix,
      flag({"-mergeformula"}, "mergeformula"),
      number({"-gckparallel"}, "gckparallel", 0, 3),
      flag({"-affinity"}, "affinity"),
      flag({"-semiparallel"}, "semiparallel"),
      flag({"-debug"}, "debug"),
      flag({"-bind"}, "bind"),
      number({"-po"}, "po"),
      number_into("-thread", &num_of_threads, 0),
      number_into("-subthread", &num_of_threads1, 2),
      number_into("-block", &num_of_blocks, 0),
      flag({"-nobddcache"}, "nobddcache"),
      flag({"-prefilter"}, "prefilter"),
      flag({"-scc"}, "scc"),
      number({"-maxsize"}, "maxsize", 0),
      number({"-pc"}, "pertCounter", 0),
      number({"-path"}, "path", 0),
  };
}

// The rule of an option word, or null for a word that is no option.
const option_rule* find_rule(const std::string& word) {
  static const std::vector<option_rule> rules = make_option_rules();
  static const std::map<std::string, const option_rule*> by_word = [] {
    std::map<std::string, const option_rule*> index;
    for (const option_rule& rule : rules)
      for (const char* w : rule.words) index[w] = &rule;
    return index;
  }();
  auto found = by_word.find(word);
  return found == by_word.end() ? nullptr : found->second;
}

// The pieces of a word between commas; a comma at the end adds no piece and an
// empty word has none.
std::vector<std::string> split_items(const std::string& word) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < word.size()) {
    std::size_t comma = word.find(',', start);
    if (comma == std::string::npos) comma = word.size();
    items.push_back(word.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

void report_rejected(std::ostream& report, const std::string& shown, const option_rule& rule) {
  report << "Parameter " << shown << " is not allowed in " << rule.words[0] << " option." << std::endl;
}

void report_invalid_expression(std::ostream& report, const std::string& text) {
  report << text << " is not a valid expression." << std::endl;
}

// Each apply_* carries out one value form and writes every error on `report`.

void apply_number(std::ostream& report, const option_rule& rule, const std::string& word) {
  std::optional<int> value = to_number(word);
  const std::string refusal = rule.refusal ? rule.refusal(word, value) : "";
  if (!refusal.empty()) {
    report << refusal << std::endl;
    return;
  }
  if (!value || *value < rule.low || *value > rule.high) {
    report_rejected(report, rule.show_typed || !value ? word : std::to_string(*value), rule);
    return;
  }
  int stored = *value + rule.offset;
  if (rule.number_global)
    *rule.number_global = stored;
  else
    options[rule.key] = stored;
  if (rule.accepted_marker) *rule.accepted_marker = true;
}

void apply_method(std::ostream& report, const option_rule& rule, const std::string& word) {
  for (const auto& [name, method] : control_methods)
    if (word == name) {
      options[rule.key] = method;
      return;
    }
  report_rejected(report, word, rule);
}

void apply_number_list(std::ostream& report, const option_rule& rule, const std::string& word) {
  options[rule.key] = 1;
  delete *rule.list_global;  // a repeated option replaces its list
  *rule.list_global = new std::vector<int>();
  for (const std::string& item : split_items(word)) {
    std::optional<int> value = to_number(item);
    if (value && *value >= 0)
      (*rule.list_global)->push_back(*value);
    else
      report_rejected(report, value ? std::to_string(*value) : item, rule);
  }
}

// Cuts agent.variable at its first dot and hands the agent and the variable
// name to `store`; reports the text when there is no dot or either name is
// empty (the names are stored all the same).
template <class Store>
void read_key_variable(std::ostream& report, const std::string& text, Store store) {
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) {
    report_invalid_expression(report, text);
    return;
  }
  std::string agent = text.substr(0, dot);
  std::string name = text.substr(dot + 1);
  store(agent, name);
  if (agent.empty() || name.empty()) report_invalid_expression(report, text);
}

void apply_key_variable(std::ostream& report, const std::string& word) {
  read_key_variable(report, word, [](const std::string& agent, const std::string& name) {
    key_variable[0] = agent;
    key_variable[1] = name;
  });
}

void apply_key_variable_list(std::ostream& report, const std::string& word) {
  delete key_variables;
  key_variables = new std::vector<std::string>();
  for (const std::string& item : split_items(word))
    read_key_variable(report, item, [](const std::string& agent, const std::string& name) {
      key_variables->push_back(agent);
      key_variables->push_back(name);
    });
}

std::string with_trailing_slash(const std::string& word) {
  if (word.empty() || word.back() == '/' || word.back() == '\\') return word;
  return word + "/";
}

// Carries out a rule that takes a value.
void apply_value(std::ostream& report, const option_rule& rule, const std::string& word) {
  switch (rule.form) {
    case value_form::number:
      return apply_number(report, rule, word);
    case value_form::method:
      return apply_method(report, rule, word);
    case value_form::text:
      if (rule.key) options[rule.key] = 1;
      *rule.text_global = word;
      return;
    case value_form::path_prefix:
      *rule.text_global = with_trailing_slash(word);
      return;
    case value_form::number_list:
      return apply_number_list(report, rule, word);
    case value_form::key_variable:
      return apply_key_variable(report, word);
    case value_form::key_variable_list:
      return apply_key_variable_list(report, word);
    case value_form::flag:
    case value_form::help:
      return;
  }
}

// Carries out a rule without a value; a request for help counts as an error and reports the
// command summary.
void apply_flag(std::ostream& report, const option_rule& rule) {
  if (rule.form == value_form::help) {
    report << command_summary() << std::endl;
    return;
  }
  options[rule.key] = rule.flag_value;
  if (rule.also_key) options[rule.also_key] = rule.flag_value;
}

}  // namespace

std::string option_problems(int argc, char* argv[]) {
  for (const auto& [key, value] : option_defaults) options[key] = value;
  std::ostringstream report;
  for (int i = 1; i < argc - 1; ++i) {
    const std::string word = argv[i];
    const option_rule* rule = find_rule(word);
    if (!rule)
      report << "qorin"
             << " invalid option: " << word << std::endl
             << command_summary() << std::endl;
    else if (rule->form == value_form::flag || rule->form == value_form::help)
      apply_flag(report, *rule);
    else if (i + 1 == argc - 1)
      // The value would be the model file: the option's own value is missing.
      report_rejected(report, argv[++i], *rule);
    else
      apply_value(report, *rule, argv[++i]);
  }
  std::string problems = report.str();
  if (!problems.empty()) problems.pop_back();  // the line end after the last message
  return problems;
}

bool read_options(int argc, char* argv[]) {
  const std::string problems = option_problems(argc, argv);
  if (!problems.empty()) std::cout << problems << std::endl;
  return !problems.empty();
}
