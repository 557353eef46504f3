/*
 * Returns configure-time locations as strings; models_dir appends the tests' subfolder to the
 * source root.
 */
#include "support/paths.h"

namespace test_paths {
std::string models_dir() { return TALVEN_SOURCE_DIR "/tests/models"; }
std::string collection_dir() { return TALVEN_MODELS_DIR; }
std::string talven_binary() { return TALVEN_BINARY; }
std::string source_dir() { return TALVEN_SOURCE_DIR; }
}  // namespace test_paths
