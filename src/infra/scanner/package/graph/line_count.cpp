#include "infra/scanner/package/graph/line_count.hpp"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "infra/file_size_limits.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/runtime/parallel_pieces.hpp"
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
    if (!utf8.finish()) return Error{fs::invalid_utf8_message};
    return line_feeds + (last == '\n' ? 0 : 1);
}

}  // namespace

Result<std::uint64_t> count_lines_of_code(const std::string& path, unsigned threads) {
    // The walk stops at its first failure; the files met before it still
    // count, and a failure among them comes first.
    std::vector<std::string> files;
    std::optional<Error> walk_failure;
    fs::Walker walker(path);
    while (auto entry = walker.next()) {
        if (!*entry) {
            walk_failure = Error{"IO error for operation on " + entry->error().message};
            break;
        }
        if ((*entry)->extension() == "rs") files.emplace_back((*entry)->path);
    }

    std::vector<Result<std::uint64_t>> counts(files.size(), std::uint64_t{0});
    // Files after a failure need not be read: the failure is the answer.
    std::atomic<std::size_t> first_failure = files.size();
    run_pieces(files.size(), threads, [&](std::size_t i) {
        if (i > first_failure.load(std::memory_order_relaxed)) return;
        counts[i] = count_file_lines(files[i]);
        if (counts[i]) return;
        std::size_t known = first_failure.load(std::memory_order_relaxed);
        while (i < known && !first_failure.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
        }
    });

    std::uint64_t total = 0;
    for (auto& count : counts) {
        if (!count) return count;
        total += *count;
    }
    if (walk_failure) return std::move(*walk_failure);
    return total;
}

}  // namespace corvane
