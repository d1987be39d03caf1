// Reads a whole file with the system's error texts, up to a size limit that
// holds whatever size the file reports. A FIFO, socket or device is refused
// before it is opened for reading, so a reader never waits on one and never
// sets off what opening a device does, e.g.
//   read_file("/w/missing", 1 << 20) -> Error "No such file or directory (os error 2)"
//   read_file("/w/src", 1 << 20)     -> Error "Is a directory (os error 21)"
//   read_file("/w/big", 1 << 20)     -> Error "the file is larger than the limit of 1 MiB"
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

// The text of the refusal of a FIFO, socket or device.
inline constexpr const char* not_a_file_message = "not a regular file";

// The limit as the refusal names it: "64 MiB", or "1000 bytes" where it is
// no whole number of MiB.
std::string size_limit_text(std::size_t size_limit);

// The text of the refusal of a file that holds more than `size_limit` bytes.
std::string size_limit_message(std::size_t size_limit);

Result<std::string> read_file(const std::string& path, std::size_t size_limit);

// A regular file opened for reading as read_file opens it, for a caller that
// acts on the open file before reading it, e.g. locks it:
//   auto file = ReadableFile::open("/w/architecture-def.json");
//   if (!file) return std::move(file).error();
//   DescriptorLock lock(file->descriptor(), LockMode::shared);
//   ... lock.take(...) ...
//   auto text = file->read_text(64 << 20);
class ReadableFile {
public:
    static Result<ReadableFile> open(const std::string& path);
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&&) = delete;
    ~ReadableFile();

    int descriptor() const { return fd_; }
    // The whole content, with read_file's and read_text_file's refusals.
    Result<std::string> read(std::size_t size_limit);
    Result<std::string> read_text(std::size_t size_limit);

private:
    ReadableFile(int fd, std::size_t size) : fd_(fd), size_at_opening_(size) {}
    int fd_;
    std::size_t size_at_opening_;
};

// The text of the refusal of content that is not UTF-8.
inline constexpr const char* invalid_utf8_message = "stream did not contain valid UTF-8";

// `read_file` for text: content that is not valid UTF-8 is refused.
Result<std::string> read_text_file(const std::string& path, std::size_t size_limit);

// Hands the file to `consume` piece by piece, so memory stays bounded
// whatever its size; `consume` returns false to stop early. Same refusals
// and error texts as read_file, the size limit included.
Result<void> read_file_in_pieces(const std::string& path, std::size_t size_limit,
                                 const std::function<bool(std::string_view)>& consume);

}  // namespace corvane::fs
