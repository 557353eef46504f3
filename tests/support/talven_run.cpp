/*
 * Starts the built program through a shell with every word single-quoted and collects its standard
 * output and exit status. The remaining functions parse that output. Each one scans line by line
 * for a marker phrase the reports print and turns what follows into comparable values: state
 * numbers, texts, a table or a map. printed_attractors and printed_state_texts sort each
 * attractor's states, so comparisons ignore the order in which states are printed.
 */
#include "support/talven_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "support/paths.h"

namespace test_runs {

namespace {

// Wraps the word in single quotes and writes each inner quote as '\'' (close, escaped quote,
// reopen), so the shell passes any word unchanged, blanks included.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The states of one printed cube: '0', '1' or '-' per BDD variable, state bit k at stride * k.
void expand(const std::string& cube, int nodes, int stride, std::vector<uint32_t>* states) {
  // Starts from one empty state. A '-' doubles the partial states, and a '0' or '1' keeps their
  // count. With stride 2 and 2 nodes, "-01-" reads '-' then '1' and gives states 2 and 3.
  std::vector<uint32_t> partial{0};
  for (int k = 0; k < nodes; ++k) {
    const char c = cube[stride * k];
    std::vector<uint32_t> next;
    for (uint32_t s : partial) {
      if (c != '1') next.push_back(s);
      if (c != '0') next.push_back(s | 1u << k);
    }
    partial = next;
  }
  states->insert(states->end(), partial.begin(), partial.end());
}

}  // namespace

run_result run_talven(const std::vector<std::string>& words) {
  std::string command = quoted(test_paths::talven_binary());
  for (const std::string& word : words) command += " " + quoted(word);
  // Standard error is sent away, so only the report text reaches the pipe.
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Reads until fread returns 0, so all output is collected before pclose waits for the process.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // A run ended by a signal gets status -1.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::vector<test_networks::state_set> printed_attractors(const std::string& out, int nodes, int stride) {
  std::vector<test_networks::state_set> attractors;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("find attractor #") == std::string::npos) continue;
    std::getline(in, line);  // the diagram's summary line
    test_networks::state_set states;
    while (std::getline(in, line) && !line.empty()) expand(line, nodes, stride, &states);
    std::sort(states.begin(), states.end());
    attractors.push_back(states);
  }
  return attractors;
}

std::vector<test_networks::state_set> in_name_order(const test_networks::boolean_network& net,
                                                    const std::vector<test_networks::state_set>& attractors) {
  // by_name lists node indices in byte order of their names, and bit_of inverts it. Names
  // {"b","a"} give by_name {1,0}, so node 0 moves to bit 1 and node 1 to bit 0.
  std::vector<int> by_name(net.size());
  std::iota(by_name.begin(), by_name.end(), 0);
  std::sort(by_name.begin(), by_name.end(), [&](int a, int b) { return net.names[a] < net.names[b]; });
  std::vector<int> bit_of(net.size());
  for (int k = 0; k < net.size(); ++k) bit_of[by_name[k]] = k;
  std::vector<test_networks::state_set> renumbered;
  for (const test_networks::state_set& attractor : attractors) {
    test_networks::state_set states;
    for (uint32_t s : attractor) {
      uint32_t t = 0;
      for (int i = 0; i < net.size(); ++i)
        if (s >> i & 1u) t |= 1u << bit_of[i];
      states.push_back(t);
    }
    std::sort(states.begin(), states.end());
    renumbered.push_back(states);
  }
  // The list of attractors is sorted too, so callers sort the printed list before comparing the
  // two.
  std::sort(renumbered.begin(), renumbered.end());
  return renumbered;
}

std::vector<std::string> printed_attractor_texts(const std::string& out) {
  std::vector<std::string> attractors;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("find attractor #") == std::string::npos) continue;
    // Unlike printed_attractors, this keeps the summary line right after the header as part of the
    // text.
    std::string text;
    while (std::getline(in, line) && !line.empty()) text += line + "\n";
    attractors.push_back(text);
  }
  return attractors;
}

namespace {

// One line of a state's expression, "(e=true) and (a=false and b=true) or": its terms, sorted.
std::string state_terms(std::string line) {
  // The trailing " or" and the parentheses are removed, then every word except "and" is a term.
  // "(e=true) and (a=false and b=true) or" becomes "a=false b=true e=true".
  if (line.size() >= 3 && line.compare(line.size() - 3, 3, " or") == 0) line.erase(line.size() - 3);
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '(' || c == ')'; }),
             line.end());
  std::vector<std::string> terms;
  std::istringstream words(line);
  for (std::string word; words >> word;)
    if (word != "and") terms.push_back(word);
  std::sort(terms.begin(), terms.end());
  std::string text;
  for (const std::string& term : terms) text += (text.empty() ? "" : " ") + term;
  return text;
}

}  // namespace

std::vector<std::vector<std::string>> printed_state_texts(const std::string& out) {
  std::vector<std::vector<std::string>> attractors;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // Each header opens a new attractor; state lines seen before any header are dropped.
    if (line.find("find attractor #") != std::string::npos) {
      attractors.emplace_back();
      continue;
    }
    if (!attractors.empty() && !line.empty() && line[0] == '(')
      attractors.back().push_back(state_terms(line));
  }
  for (std::vector<std::string>& states : attractors) std::sort(states.begin(), states.end());
  return attractors;
}

std::vector<std::vector<std::string>> printed_count_table(const std::string& out, size_t n) {
  std::vector<std::vector<std::string>> rows;
  const std::string title = "print the number of driver nodes:\n\n";
  // Only the first title counts; cells are read as blank-separated words starting right after it.
  const size_t at = out.find(title);
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at + title.size()));
  for (size_t i = 0; i < n; ++i) {
    std::vector<std::string> row(n);
    for (std::string& cell : row) in >> cell;
    rows.push_back(row);
  }
  return rows;
}

std::map<std::pair<int, int>, std::string> printed_pair_reports(const std::string& out) {
  std::map<std::pair<int, int>, std::string> reports;
  std::istringstream in(out);
  std::string* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    int s, t;
    // The header's 1-based numbers become 0-based keys. Lines before the first header belong to no
    // pair. operator[] makes an entry even for a header followed by nothing.
    if (std::sscanf(line.c_str(), "source - %d target - %d", &s, &t) == 2) {
      current = &reports[{s - 1, t - 1}];
    } else if (current) {
      *current += line + "\n";
    }
  }
  return reports;
}

std::vector<std::string> printed_basin_sizes(const std::string& out) {
  std::vector<std::string> sizes;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.find("basin of attractor ") != std::string::npos)
      sizes.push_back(line.substr(line.find(" : ") + 3));
  return sizes;
}

std::vector<std::vector<std::string>> printed_sccs(const std::string& out) {
  std::vector<std::vector<std::string>> sccs;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 tests that the line starts with "SCC "; a line without ": " is skipped.
    if (line.rfind("SCC ", 0) != 0 || line.find(": ") == std::string::npos) continue;
    std::istringstream names(line.substr(line.find(": ") + 2));
    std::vector<std::string> members;
    // Members are the blank-separated names after ": ", in printed order.
    for (std::string name; names >> name;) members.push_back(name);
    sccs.push_back(members);
  }
  return sccs;
}

}  // namespace test_runs
