// Reads a whole file with the system's error texts. A FIFO, socket or device
// is refused before it is read, so a reader never waits on one, e.g.
//   read_file("/w/missing") -> Error "No such file or directory (os error 2)"
//   read_file("/w/src")     -> Error "Is a directory (os error 21)"
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

// The text of the refusal of a FIFO, socket or device.
inline constexpr const char* not_a_file_message = "not a regular file";

Result<std::string> read_file(const std::string& path);

// The text of the refusal of content that is not UTF-8.
inline constexpr const char* invalid_utf8_message = "stream did not contain valid UTF-8";

// `read_file` for text: content that is not valid UTF-8 is refused.
Result<std::string> read_text_file(const std::string& path);

// Hands the file to `consume` piece by piece, so memory stays bounded
// whatever its size; `consume` returns false to stop early. Same refusals
// and error texts as read_file.
Result<void> read_file_in_pieces(const std::string& path, const std::function<bool(std::string_view)>& consume);

}  // namespace corvane::fs
