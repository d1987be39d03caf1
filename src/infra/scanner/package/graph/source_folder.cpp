/*
 * Resolves the package's "src" to a canonical path. It accepts the folder when it is the root
 * itself or lies below the root; otherwise it returns an error that names the package, the root
 * and the resolved target.
 */
#include "infra/scanner/package/graph/source_folder.hpp"

#include "platform/fs/canonical.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {

Result<void> check_source_folder(const std::string& package_folder, const std::string& root) {
    auto target = fs::canonical_path(fs::join_path(package_folder, "src"));
    if (!target) return {};
    std::string inside = fs::canonical_or_unchanged(root);
    // The trailing slash stops "/w" from admitting "/work/src" by a plain prefix match.
    if (!inside.ends_with('/')) inside += '/';
    // Appending '/' to the target matches the case where "src" resolves to the root itself.
    if (*target + '/' == inside || target->starts_with(inside)) return {};
    return Error{"the \"src\" folder of " + text::to_utf8_lossy(package_folder) + " leads outside " +
                 text::to_utf8_lossy(root) + ", to " + text::to_utf8_lossy(*target)};
}

}  // namespace corvane
