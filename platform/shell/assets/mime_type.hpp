// The content type under which the window is given a file of the page build,
// chosen by its extension, e.g. mime_type_for("/_app/immutable/entry/start.js")
// == "text/javascript" (WebKit runs module scripts only with a script type).
#pragma once

#include <string_view>

namespace corvane::shell {

std::string_view mime_type_for(std::string_view path);

}  // namespace corvane::shell
