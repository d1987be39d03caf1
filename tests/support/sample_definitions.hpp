// Definitions that tests of the model and of the definition file share, e.g.
//   EXPECT_EQ(*config_from_text(write_config_pretty(full_definition())), full_definition());
#pragma once

#include "model/architecture_config.hpp"

namespace corvane::testing {

// Every record type with texts that need escaping, both forms of focus and
// every domain type.
ArchitectureConfig full_definition();

// A small definition with a repeated layer and references to missing names.
ArchitectureConfig sample_definition();

}  // namespace corvane::testing
