/*
 * Picks the content type for a path from the extension of its last component, falling back to a
 * generic byte type when no listed extension matches.
 */
#include "platform/shell/assets/mime_type.hpp"

#include <array>
#include <utility>

namespace corvane::shell {

std::string_view mime_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> by_extension{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".txt", "text/plain"},
        {".wasm", "application/wasm"},
    }};
    auto slash = path.rfind('/');
    // Only the part after the last slash is tested, so a dot in a directory name is ignored, e.g.
    // "/a.js/readme" has the name "readme".
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const auto& [extension, type] : by_extension) {
        // The strict size check keeps a bare extension from matching, so ".js" gets
        // application/octet-stream while "a.js" gets text/javascript; ".woff" never matches
        // "x.woff2", so order does not matter here.
        if (name.size() > extension.size() && name.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

}  // namespace corvane::shell
