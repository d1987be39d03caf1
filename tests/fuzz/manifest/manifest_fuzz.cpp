// Fuzzes the manifest records over TOML text: the same text read as a package
// manifest and as a root manifest. A refusal gets a UTF-8 error text; a
// reading never crashes, however the text nests or what bytes it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/fuzz_check.hpp"
#include "infra/scanner/manifest_decoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto manifest = decode_manifest(text);
    if (!manifest) fuzz::check_error_text(manifest.error());
    auto root = decode_root_manifest(text);
    if (!root) fuzz::check_error_text(root.error());
    return 0;
}
