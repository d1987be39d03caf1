#!/bin/sh
# Lines of every file named *.rs below a folder, counted apart from the
# program: awk's records per file are its line feeds plus an unterminated
# last line. Usage: count_rust_lines.sh FOLDER
set -eu
find "$1" -name '*.rs' ! -name '.rs' \( -type f -o -type l \) -exec awk 'END { print NR }' {} + |
    awk '{ total += $1 } END { print total + 0 }'
