// Whether the "DEV_MODE" environment variable switches the usage event off:
// it does when present with a UTF-8 value, the empty one included, e.g.
//   DEV_MODE=0 -> true; unset, or DEV_MODE=$'\xff' -> false
#pragma once

namespace corvane {

// getenv is not safe beside threads that change the environment, so this is
// called before the request's thread starts.
bool dev_mode_set();

}  // namespace corvane
