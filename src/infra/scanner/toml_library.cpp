// Compiles toml++'s implementation once, with the options of toml_library.hpp.
#define TOML_IMPLEMENTATION
#include "infra/scanner/toml_library.hpp"
