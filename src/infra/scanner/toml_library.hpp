// The one way this program includes toml++. Its implementation is compiled
// here from the headers (toml_library.cpp) rather than taken from Debian's
// prebuilt library, because that one refuses line breaks and trailing commas
// in inline tables, which Cargo accepts. Errors come back as values.
#pragma once

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_UNRELEASED_FEATURES 1
#define TOML_HEADER_ONLY 0
#include <toml++/toml.h>
