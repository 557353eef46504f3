#pragma once
// The run settings: the option table `options` (key -> integer; an absent key
// reads as 0 through operator[]), the settings that are not plain integers, and
// the parser that fills both from the command line.
#include <map>
#include <string>
#include <vector>

extern std::map<std::string, int> options;

// Settings the option parser stores outside the table.
extern std::string merge_file;                   // -merge
extern std::string undesiredAttractorID_file;    // -rmID
extern std::string undesiredPerturbations_file;  // -rmPert
extern std::string key_variable[2];              // -keyvar: agent name, variable name
extern std::vector<std::string>* key_variables;  // -keyvars: agent, variable, agent, variable, ...
extern std::vector<int>* manualOrder;            // -manualorder: variable permutation
extern std::vector<int>* newTopOrder;            // -newtoporder: component order
extern int num_of_iteration;                     // -iterlimit
extern int time_of_iteration;                    // -timelimit, seconds
extern int num_of_threads;                       // -thread
extern int num_of_threads1;                      // -subthread
extern int num_of_blocks;                        // -block
extern std::string cex_prefix;                   // -cex_prefix, -p: ends in a slash
extern std::string ufgroup_name;                 // -ufgroup
extern std::string ufagent_name;                 // -ufagent
extern bool force_atlk;                          // an accepted -atlk was read
// The control library's debug traces; no option sets it, a caller of the library may.
extern bool control_debug;

// Puts the option table (empty) and every value the option reader writes back to their
// values at process start. The lists it made are dropped, not released: the model release
// may have released one.
void reset_options();

// Stores the defaults of every key, then reads the words between the program
// name and the model file (the last argument, never examined). Numbers are read
// whole (a sign and digits, nothing else); a value option written just before the
// model file has no value and is refused. Every problem is reported and reading goes on.
// Returns the reports, one per line without a line end after the last: a rejected word's
// message, the command summary after an unknown word or a request for help; empty when
// there is none.
std::string option_problems(int argc, char* argv[]);

// The same on standard output; true when any word was rejected or help was asked for.
bool read_options(int argc, char* argv[]);
