#include "infra/tracking/dev_mode.hpp"

#include <cstdlib>

#include "platform/text/utf8.hpp"

namespace corvane {

bool dev_mode_set() {
    // A value that is not UTF-8 does not count as set, so the event is sent.
    const char* value = std::getenv("DEV_MODE");
    return value != nullptr && text::is_valid_utf8(value);
}

}  // namespace corvane
