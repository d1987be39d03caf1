#include "infra/scanner/package/graph/line_count.hpp"

#include <algorithm>

#include "infra/file_size_limits.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {
namespace {

// Read piece by piece, so a huge file costs no more memory than a small one.
Result<std::uint64_t> count_file_lines(const std::string& path) {
    std::uint64_t line_feeds = 0;
    char last = '\n';
    text::Utf8Validator utf8;
    auto read = fs::read_file_in_pieces(path, rust_source_size_limit, [&](std::string_view piece) {
        if (!utf8.feed(piece)) return false;
        line_feeds += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        last = piece.back();
        return true;
    });
    if (!read) return std::move(read).error();
    if (!utf8.finish()) return make_error(fs::invalid_utf8_message);
    return line_feeds + (last == '\n' ? 0 : 1);
}

}  // namespace

Result<std::uint64_t> count_lines_of_code(const std::string& path) {
    std::uint64_t total = 0;
    fs::Walker walker(path);
    while (auto entry = walker.next()) {
        if (!*entry) return make_error("IO error for operation on " + entry->error().message);
        if ((*entry)->extension() != "rs") continue;
        auto lines = count_file_lines((*entry)->path);
        if (!lines) return lines;
        total += *lines;
    }
    return total;
}

}  // namespace corvane
