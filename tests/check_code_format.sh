#!/bin/sh
# Fails, naming each place, where the C++ differs from the style of
# .clang-format; `clang-format -i` on the named files mends it.
clang_format=$1
find src platform app tests bench \( -name '*.cpp' -o -name '*.hpp' \) -not -path '*/node_modules/*' -print0 |
    xargs -0 "$clang_format" --dry-run -Werror
