// The pages of the window, embedded at build time: every file of the page
// build Brotli-compressed in read-only data, found through a perfect hash of
// the paths and decompressed only when asked for, e.g.
//   load_asset("/overview")   -> "/overview.html", "text/html", its bytes
//   load_asset("/")           -> "/index.html", the start page already drawn
//   load_asset("/packages/x") -> "/fallback.html" (the router shows the page)
// Nothing outside the table is ever served.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::shell {

// The empty page shell for the addresses without a shell of their own. It
// is not index.html: that one holds the start page's markup, which the
// router would take over for a wrong address.
inline constexpr std::string_view fallback_page = "/fallback.html";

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
// ".html", then the path without a final "/" followed by "/index.html", then
// the fallback page.
const AssetEntry& resolve_asset(std::string_view request_path);

Result<std::string> decompress_asset(const AssetEntry& entry);

// resolve_asset, then decompress_asset.
Result<Asset> load_asset(std::string_view request_path);

}  // namespace corvane::shell
