// Fuzzes config_from_text, the reader of the definition file. An accepted
// text must survive both writers unchanged; a refused one gets a UTF-8 error
// text with its position.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/definition_round_trip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = config_from_text(text);
    if (!config) {
        fuzz::check_error_text(config.error());
        fuzz::fuzz_check(config.error().message.find(" at line ") != std::string::npos,
                         "a file error without its position");
        return 0;
    }
    fuzz::check_definition_round_trip(*config);
    return 0;
}
