// The name of the file being written under a temporary name.
#include "utilities/common/unfinished_file.h"

namespace {

const char* volatile unfinished = nullptr;

}  // namespace

void set_unfinished_file(const char* name) { unfinished = name; }

const char* unfinished_file() { return unfinished; }
