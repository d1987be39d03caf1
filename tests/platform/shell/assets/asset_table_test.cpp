/*
 * Checks the embedded asset table against the page build directory named by CORVANE_PAGES_DIR: the
 * set of paths, each entry's decompressed bytes and MIME type, and lookups by path. resolve_asset
 * maps a request onto a table entry, falling back to "/index.html", and load_asset returns the
 * resolved path, the type and the bytes.
 */
#include "platform/shell/assets/asset_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/shell/assets/mime_type.hpp"

namespace corvane::shell {
namespace {

namespace fs = std::filesystem;

const fs::path page_build = CORVANE_PAGES_DIR;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AssetTable, HoldsEveryFileOfThePageBuildByteForByte) {
    std::set<std::string> built;
    for (const auto& entry : fs::recursive_directory_iterator(page_build)) {
        // Builds keys the way table entries are named: relative to the build, with forward slashes
        // and a leading "/".
        if (entry.is_regular_file()) built.insert("/" + fs::relative(entry.path(), page_build).generic_string());
    }
    std::set<std::string> embedded;
    for (const auto& entry : asset_entries()) {
        embedded.insert(entry.path);
        // find_asset must return the table's own entry, hence the comparison of addresses.
        EXPECT_EQ(find_asset(entry.path), &entry) << entry.path;
        auto bytes = decompress_asset(entry);
        ASSERT_TRUE(bytes) << bytes.error().message;
        // The leading "/" is dropped before joining, since joining an absolute path onto
        // page_build would replace it.
        EXPECT_EQ(*bytes, read_bytes(page_build / std::string(entry.path).substr(1))) << entry.path;
        EXPECT_EQ(std::string(entry.mime_type), mime_type_for(entry.path)) << entry.path;
    }
    EXPECT_EQ(embedded, built);
}

TEST(AssetTable, ResolvesRequestsWithTheFallbacks) {
    const std::string long_path = "/" + std::string(1 << 20, 'a');
    struct Case {
        std::string request;
        std::string served;
    };
    // A bare name gains ".html" and the leading slash is optional, while a trailing slash or an
    // unknown name resolves to the index. Percent escapes are not decoded, and a NUL stays part of
    // the path, so "/favicon.png\0.html" does not resolve to the icon.
    const Case cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/overview", "/overview.html"},
        {"overview", "/overview.html"},
        {"/overview.html", "/overview.html"},
        {"/decisions/new", "/decisions/new.html"},
        {"/settings/layer", "/settings/layer.html"},
        // an address without a shell of its own: the index shell, on which
        // the router draws the address's page
        {"/packages/x", "/index.html"},
        {"/crate/index", "/index.html"},
        {"/overview/", "/index.html"},
        {"/decisions/new/", "/index.html"},
        {"/_app/version.json", "/_app/version.json"},
        {"/favicon.png", "/favicon.png"},
        // odd paths never reach beyond the table
        {"/..", "/index.html"},
        {"/../ui/build/index.html", "/index.html"},
        {"/_app%2Fversion.json", "/index.html"},
        {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
        {std::string("/favicon.png\0.html", 18), "/index.html"},
        {"//", "/index.html"},
        {"/fallback.html", "/index.html"},
        {long_path, "/index.html"},
    };
    for (const auto& [request, served] : cases) {
        // Only the first 80 characters go into the failure message, which keeps the 1 MiB case
        // readable.
        EXPECT_EQ(std::string(resolve_asset(request).path), served) << request.substr(0, 80);
    }
}

TEST(AssetTable, LoadsContentWithItsType) {
    auto page = load_asset("/overview");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->path, "/overview.html");
    EXPECT_EQ(page->mime_type, "text/html");
    EXPECT_EQ(page->bytes, read_bytes(page_build / "overview.html"));

    auto icon = load_asset("/favicon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->mime_type, "image/png");
    // A PNG file starts with one non-ASCII byte followed by "PNG", so bytes 1 to 3 show the icon
    // came back intact.
    EXPECT_EQ(icon->bytes.substr(1, 3), "PNG");
}

TEST(MimeType, FollowsTheExtension) {
    // The type comes from the extension alone: a name that is only ".js", an unknown ".tar" or a
    // name with no dot at all gives application/octet-stream.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html"},
        {"/_app/immutable/entry/start.BxY.js", "text/javascript"},
        {"/_app/immutable/assets/0.Yd.css", "text/css"},
        {"/_app/version.json", "application/json"},
        {"/favicon.png", "image/png"},
        {"/icon.svg", "image/svg+xml"},
        {"/.js", "application/octet-stream"},
        {"/archive.tar", "application/octet-stream"},
        {"/html", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

}  // namespace
}  // namespace corvane::shell
