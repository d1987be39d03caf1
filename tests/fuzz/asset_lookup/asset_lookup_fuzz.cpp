// Fuzzes the asset lookup over request paths: whatever path a page asks
// for, the answer is an entry of the table (the path itself when the table
// holds it) and decompresses to its recorded size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.hpp"
#include "platform/shell/assets/asset_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    const shell::AssetEntry& entry = shell::resolve_asset(request);
    const auto entries = shell::asset_entries();
    fuzz::fuzz_check(&entry >= entries.data() && &entry < entries.data() + entries.size(),
                     "an answer from outside the table");
    const std::string requested = request.starts_with('/') ? std::string(request) : "/" + std::string(request);
    if (const shell::AssetEntry* exact = shell::find_asset(requested)) {
        fuzz::fuzz_check(exact == &entry, "a path of the table answered by another entry");
        fuzz::fuzz_check(requested == exact->path, "a path found under another name");
    }
    auto asset = shell::load_asset(request);
    fuzz::fuzz_check(asset.ok(), "an entry of the table that does not decompress");
    fuzz::fuzz_check(asset->path == entry.path && asset->bytes.size() == entry.size,
                     "a loaded asset that differs from its entry");
    return 0;
}
