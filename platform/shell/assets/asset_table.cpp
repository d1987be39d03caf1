/*
 * Looks up the generated perfect-hash index, falls back from a request path to its page file, its
 * folder's index and finally the index page, and inflates the chosen entry's Brotli data into a
 * buffer of its recorded size.
 */
#include "platform/shell/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <array>

#include "platform/shell/assets/generated_asset_table.hpp"

namespace corvane::shell {

std::span<const AssetEntry> asset_entries() { return {generated::asset_table, generated::asset_table_size}; }

const AssetEntry* find_asset(std::string_view path) {
    long index = generated::asset_index(path);
    return index < 0 ? nullptr : &generated::asset_table[index];
}

const AssetEntry& resolve_asset(std::string_view request_path) {
    std::string path;
    // Table paths start with '/', so "overview" becomes "/overview" before any lookup.
    if (!request_path.starts_with('/')) path = "/";
    path += request_path;
    if (const auto* exact = find_asset(path)) return *exact;
    // "/docs" tries "/docs.html", then "/docs/index.html", so a page file is preferred over a
    // folder's index.
    for (std::string_view suffix : std::array<std::string_view, 2>{".html", "/index.html"}) {
        if (const auto* found = find_asset(path + std::string(suffix))) return *found;
    }
    // The generator refuses a page build without it.
    return *find_asset(index_page);
}

Result<std::string> decompress_asset(const AssetEntry& entry) {
    std::string bytes(entry.size, '\0');
    std::size_t decoded_size = bytes.size();
    auto status = BrotliDecoderDecompress(entry.compressed_size, entry.compressed, &decoded_size,
                                          reinterpret_cast<std::uint8_t*>(bytes.data()));
    // A decoded length other than the recorded size means the data does not match its entry, so it
    // is refused like a failed decode.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.size) {
        return Error{std::string("the embedded page file ") + entry.path + " cannot be decompressed"};
    }
    return bytes;
}

Result<Asset> load_asset(std::string_view request_path) {
    const auto& entry = resolve_asset(request_path);
    auto bytes = decompress_asset(entry);
    if (!bytes) return std::move(bytes).error();
    return Asset{entry.path, entry.mime_type, std::move(*bytes)};
}

}  // namespace corvane::shell
