// The variables of one run.
#include "utilities/encoding/variable_space.h"

std::shared_ptr<const variable_space> shared_space(variable_space space) {
  return std::make_shared<const variable_space>(std::move(space));
}
