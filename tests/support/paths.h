#pragma once
#include <string>

// Locations the tests need, fixed at configure time.
namespace test_paths {
std::string models_dir();      // the published models the tests need (tests/models)
std::string collection_dir();  // the whole shared collection (../shared/models), may be absent
std::string talven_binary();   // the built program
std::string source_dir();      // the project's root
}  // namespace test_paths
