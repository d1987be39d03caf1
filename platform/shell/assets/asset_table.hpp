// The pages of the window, embedded at build time: every file of the page
// build Brotli-compressed in read-only data, found through a perfect hash of
// the paths and decompressed only when asked for, e.g.
//   load_asset("/overview")   -> "/overview.html", "text/html", its bytes
//   load_asset("/")           -> "/index.html"
//   load_asset("/packages/x") -> "/index.html" (the router shows the page)
// Nothing outside the table is ever served.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::shell {

// The page shell of the start page, which also answers every address
// without a shell of its own: the router then draws that address's page.
inline constexpr std::string_view index_page = "/index.html";

struct AssetEntry {
    const char* path;  // "/" and the path below the build folder
    const char* mime_type;
    const unsigned char* compressed;
    std::size_t compressed_size;
    std::size_t size;  // after decompression
};

struct Asset {
    std::string path;
    std::string mime_type;
    std::string bytes;
};

std::span<const AssetEntry> asset_entries();

// The entry of exactly this path, or nullptr.
const AssetEntry* find_asset(std::string_view path);

// The entry that answers a request: the path itself, then the path with
// ".html", then with "/index.html", then the index page.
const AssetEntry& resolve_asset(std::string_view request_path);

Result<std::string> decompress_asset(const AssetEntry& entry);

// resolve_asset, then decompress_asset.
Result<Asset> load_asset(std::string_view request_path);

}  // namespace corvane::shell
