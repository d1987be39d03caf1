#include "infra/scanner/package/graph/module_path.hpp"

#include "platform/text/utf8.hpp"

namespace corvane {

std::string module_path_of(std::string_view relative_path) {
    std::string_view path = relative_path;
    if (path.ends_with(".rs")) path.remove_suffix(3);
    std::size_t slash = path.rfind('/');
    // A "mod.rs" below a folder names that folder; directly in "src" it has
    // no folder of its own and stays "mod".
    if (slash != std::string_view::npos && path.substr(slash + 1) == "mod") path = path.substr(0, slash);

    // Separators are ASCII, so converting the whole path replaces exactly
    // the invalid parts of each component.
    std::string lossy = text::to_utf8_lossy(path);
    std::string module;
    module.reserve(lossy.size() + 8);
    for (char c : lossy) {
        if (c == '/')
            module += "::";
        else
            module += c;
    }
    return module;
}

}  // namespace corvane
