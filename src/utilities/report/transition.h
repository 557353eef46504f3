#pragma once
// A library operation: no command line reaches it.
// One edge of an explicit state graph: a source and a target state with their numbers in the
// graph, and either a joint action (a temporal edge) or one or two names (an epistemic edge).
#include <fstream>
#include <string>
#include <vector>

#include "dd/dd.h"

class transition {
 public:
  // Each constructor copies the three diagrams into handles of its own.
  transition(BDD* from, int fromid, BDD* to, int toid, BDD* label);
  transition(BDD* from, int fromid, BDD* to, int toid, std::string name, BDD* label);
  transition(BDD* from, int fromid, BDD* to, int toid, std::string name1, std::string name2, BDD* label);
  transition();
  ~transition();
  transition(const transition&) = delete;
  transition& operator=(const transition&) = delete;

  BDD* getfrom() const { return from; }
  BDD* getto() const { return to; }
  BDD* getlabel() const { return label; }
  int getfromid() const { return fromid; }
  int gettoid() const { return toid; }
  bool isTemporal() const { return temporal; }
  std::string getEpistemic1() const { return epistemic1; }
  std::string getEpistemic2() const { return epistemic2; }
  // The setters take over the given diagram and release the one held before.
  void setfrom(BDD* f);
  void setto(BDD* t);
  void setlabel(BDD* l);
  void setfromid(int id) { fromid = id; }
  void settoid(int id) { toid = id; }

  // Graph-description line of the edge, with its label (joint action or names).
  void to_str(std::ofstream* out, std::vector<BDD>* a) const;
  // Graph-description line of the edge without label.
  void to_str_nolabel(std::ofstream* out) const;
  // Every agent's action followed by ";", then "fromid->toid": equal keys, equal edges.
  std::string index_to_string(std::vector<BDD>* a) const;
  void print(std::vector<BDD>* v, std::vector<BDD>* a) const;
  void printXML(std::ofstream* out, std::vector<BDD>* v) const;

 private:
  BDD* from;
  int fromid;
  BDD* to;
  int toid;
  bool temporal;
  std::string epistemic1;
  std::string epistemic2;
  BDD* label;
};
