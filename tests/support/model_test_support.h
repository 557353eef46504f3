#pragma once
// Helpers for the tests of domains, terms and conditions: output capture, process exits with
// their message, and evaluation of ADDs in a state.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/domains.h"

// What a call prints on standard output.
inline std::string captured(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// The statement ends the process with the status, after printing text on standard output
// (the output is sent to standard error inside the dying process, where the check reads it).
#define EXPECT_STOPS(statement, status, text) \
  EXPECT_EXIT(                                \
      {                                       \
        std::cout.rdbuf(std::cerr.rdbuf());   \
        statement;                            \
      },                                      \
      testing::ExitedWithCode(status), text)

// Whether the ADD takes the value v in the state (a minterm of the bits it reads).
inline bool add_is(const ADD& f, const BDD& state, double v) {
  return state <= f.BddThreshold(v) && (state & f.BddThreshold(v + 1e-9)).IsZero();
}

// Owns the domains of a test; place puts a domain on the state bits from first on.
class domain_keeper {
 public:
  template <class Domain>
  Domain* keep(Domain* d) {
    kept.emplace_back(d);
    return d;
  }
  template <class Domain>
  Domain* place(Domain* d, int first) {
    d->set_index_begin(first);
    d->set_index_end(first + d->BDD_length() - 1);
    return keep(d);
  }

 private:
  std::vector<std::unique_ptr<basictype>> kept;
};
