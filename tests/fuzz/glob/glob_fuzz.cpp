// Fuzzes the glob compiler and its matching over a prepared folder tree. An
// invalid pattern gets "Pattern syntax error near position {n}: ..." with n
// inside the pattern; a valid relative one names only existing paths below
// the base. The base lies a few folders deep in a temporary folder, and a
// pattern is expanded only while it cannot climb out of it ("." and ".."
// come only from names that begin with a dot) nor start at "/", so fuzzing
// never walks the machine's own folders. The pattern's normal spelling names
// the same paths, once canonical.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.hpp"
#include "platform/fs/canonical.hpp"
#include "platform/fs/glob.hpp"
#include "platform/text/utf8.hpp"
#include "support/temporary_folder.hpp"

namespace corvane::fuzz {
namespace {

constexpr std::size_t base_depth = 6;
constexpr std::string_view base_below_root = "1/2/3/4/5/w";

class PreparedTree {
public:
    PreparedTree() {
        const std::string base(base_below_root);
        root_.make_folder(base + "/crates/a/src").make_folder(base + "/crates/b").write(base + "/crates/c.txt");
        root_.make_folder(base + "/crates/nested/deep/x").make_folder(base + "/.hidden/x");
        root_.make_folder(base + "/tools/[x]").make_folder(base + "/tools/y").make_folder(base + "/\xff\xfe");
        root_.make_folder(base + "/caf\xc3\xa9/*?").write(base + "/crates/a/Cargo.toml");
        root_.link(base + "/crates/loop", "..").link(base + "/link", "crates").link(base + "/dangling", "nowhere");
    }
    std::string base() const { return root_.path_of(base_below_root); }

private:
    testing::TemporaryFolder root_;
};

const std::string& base() {
    static const PreparedTree tree;
    static const std::string path = tree.base();
    return path;
}

bool stays_below_base(std::string_view pattern) {
    if (!pattern.empty() && pattern.front() == '/') return false;
    std::size_t dotted = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '.' && (at == 0 || pattern[at - 1] == '/')) ++dotted;
    }
    return dotted < base_depth;
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void check_syntax_error(std::string_view pattern, const Error& error) {
    constexpr std::string_view prefix = "Pattern syntax error near position ";
    fuzz_check(error.message.rfind(prefix, 0) == 0, "a syntax error of another form");
    fuzz_check(text::is_valid_utf8(error.message), "a syntax error text that is not UTF-8");
    const std::size_t position = std::stoul(error.message.substr(prefix.size()));
    fuzz_check(position < text::decode_utf8_lossy(pattern).size(), "a syntax error outside the pattern");
}

std::set<std::string> resolved(const std::vector<std::string>& paths) {
    std::set<std::string> set;
    for (const std::string& path : paths) set.insert(fs::comparable_path(fs::canonical_or_unchanged(path)));
    return set;
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view pattern(reinterpret_cast<const char*>(data), size);
    auto glob = fs::Glob::compile(pattern);
    if (!glob) {
        fuzz::check_syntax_error(pattern, glob.error());
        return 0;
    }
    if (!fuzz::stays_below_base(pattern)) return 0;
    const std::string& base = fuzz::base();
    const std::vector<std::string> paths = glob->expand(base);
    for (const std::string& path : paths) {
        fuzz::fuzz_check(path == base || path.rfind(base + "/", 0) == 0, "a path outside the base");
        fuzz::fuzz_check(fuzz::exists(path), "a path that does not exist");
    }
    auto normal = fs::Glob::compile(fs::Glob::normal_spelling(pattern));
    fuzz::fuzz_check(normal.ok(), "a normal spelling that does not compile");
    fuzz::fuzz_check(fuzz::resolved(normal->expand(base)) == fuzz::resolved(paths),
                     "a normal spelling that names other paths");
    return 0;
}
