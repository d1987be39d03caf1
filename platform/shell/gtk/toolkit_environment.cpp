// The pages need no GPU compositing: without it WebKit and GDK skip their
// OpenGL set-up, which on software OpenGL (virtual machines, remote
// displays) costs a good part of the first paint and may leave the view
// blank. A value the user set is kept, so compositing can be turned on again.
#include <glib.h>

#include <string_view>

#include "platform/shell/backend.hpp"

namespace corvane::shell {

void prepare_toolkit_environment() {
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    // GDK's OpenGL is there for WebKit's compositing alone; with it on,
    // GDK keeps its OpenGL.
    if (std::string_view(g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE")) != "0") g_setenv("GDK_GL", "disable", FALSE);
}

}  // namespace corvane::shell
