/*
 * Runs the harness's asset operation and checks each reply's resolved path, MIME type and base64
 * bytes against the page files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text/base64.hpp"
#include "support/harness_run.hpp"

namespace corvane {
namespace {

// The leading slash is dropped so that the join stays below CORVANE_PAGES_DIR; a file that cannot
// be opened reads as an empty string.
std::string page_file(const std::string& path) {
    std::ifstream in(std::filesystem::path(CORVANE_PAGES_DIR) / path.substr(1), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HarnessAssets, AnswersFromTheWindowsAssetTable) {
    auto replies = testing::run_harness({
        R"({"id":1,"op":"asset","path":"/overview"})",
        R"({"id":2,"op":"asset","path":"/packages/x"})",
        R"({"id":3,"op":"asset","path":"/_app/version.json"})",
        R"({"id":4,"op":"asset","path":"/../../etc/passwd"})",
        R"({"id":5,"op":"asset"})",
    });
    struct Case {
        std::uint64_t id;
        std::string path;
        std::string mime;
    };
    // /overview gains .html, while an unknown route and a path that climbs with .. both fall back
    // to /index.html.
    for (const auto& [id, path, mime] :
         {Case{1, "/overview.html", "text/html"}, Case{2, "/index.html", "text/html"},
          Case{3, "/_app/version.json", "application/json"}, Case{4, "/index.html", "text/html"}}) {
        const auto& reply = replies[id];
        ASSERT_TRUE(reply.path && reply.mime && reply.base64) << id;
        EXPECT_EQ(*reply.path, path);
        EXPECT_EQ(*reply.mime, mime);
        auto bytes = text::decode_base64(*reply.base64);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, page_file(path));
    }
    // A request without a path gets an error text instead of an asset.
    EXPECT_EQ(replies[5].error, "the request has no path");
}

}  // namespace
}  // namespace corvane
