// The main program of every test program: GoogleTest's, plus a listener that gives each test
// the globals of a fresh process and fails a test that leaves diagrams of its manager in them.
#include <gtest/gtest.h>

#include "support/global_state.h"

namespace {

class fresh_globals : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { test_globals::restore(); }

  // Runs before the result is printed, so the failure shows with the test that caused it.
  void OnTestEnd(const testing::TestInfo&) override {
    const std::string left = test_globals::manager_state_left();
    if (left.empty()) return;
    ADD_FAILURE() << "The test leaves " << left
                  << " holding diagrams after its manager may be gone; release them first.";
    test_globals::abandon_manager_state();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new fresh_globals);
  return RUN_ALL_TESTS();
}
