// Lines of all Rust source files below a folder: every walk entry whose
// extension is exactly "rs", at any depth, nothing skipped, e.g.
//   count_lines_of_code("/w/core") -> 1234
//   count_lines_of_code("/w/gone") -> Error "IO error for operation on /w/gone: No such file or directory (os error 2)"
#pragma once

#include <cstdint>
#include <string>

#include "platform/result/result.hpp"
#include "platform/runtime/parallel_pieces.hpp"

namespace corvane {

// Line feeds, plus one for a non-empty file that does not end in one. Stops
// at the first failure: a walk entry that cannot be read, a source that
// cannot be read ("Is a directory (os error 21)" for a folder named x.rs),
// one over the size limit of Rust sources ("the file is larger than the
// limit of 32 MiB"), or one that is not UTF-8 ("stream did not contain valid UTF-8").
// The files are read on up to `threads` threads, the caller's among them,
// each holding one piece of one file at a time.
Result<std::uint64_t> count_lines_of_code(const std::string& path, unsigned threads = pool_threads());

}  // namespace corvane
