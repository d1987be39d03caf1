// What the build generates from the page build: the entries (asset_data.cpp)
// and the perfect hash of their paths (asset_lookup.cpp, made by gperf).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/shell/assets/asset_table.hpp"

namespace corvane::shell::generated {

extern const AssetEntry asset_table[];
extern const std::size_t asset_table_size;

// The index into asset_table of exactly this path, or -1.
long asset_index(std::string_view path);

}  // namespace corvane::shell::generated
