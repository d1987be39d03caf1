// The largest file of each kind that is read, so that a workspace whose files
// are huge, or links to endless ones such as /proc/self/pagemap, is refused
// with "the file is larger than the limit of 4 MiB" instead of filling memory:
//   fs::read_text_file(manifest_path, manifest_size_limit)
#pragma once

#include <cstddef>

namespace corvane {

inline constexpr std::size_t definition_size_limit = std::size_t{64} << 20;   // "architecture-def.json"
inline constexpr std::size_t manifest_size_limit = std::size_t{4} << 20;      // every "Cargo.toml"
inline constexpr std::size_t rust_source_size_limit = std::size_t{32} << 20;  // every ".rs" file, parsed or counted

}  // namespace corvane
