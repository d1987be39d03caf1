// Definitions that tests of the model and of the definition file share, e.g.
//   EXPECT_EQ(*config_from_text(write_config_pretty(full_definition())), full_definition());
#pragma once

#include <cstddef>
#include <string>

#include "model/architecture_config.hpp"

namespace corvane::testing {

// Every record type with texts that need escaping, both forms of focus and
// every domain type.
ArchitectureConfig full_definition();

// A small definition with a repeated layer and references to missing names.
ArchitectureConfig sample_definition();

// One layer named `tag` listing `count` packages "{tag}_pkg_{i}", each
// defined: two of these of different counts, written over one another in
// place, show in a reader's view any mix of the two.
ArchitectureConfig tagged_definition(const std::string& tag, std::size_t count);

}  // namespace corvane::testing
