// The environment of GTK and WebKit, set before either starts. A value the
// user set is kept, so each of these can be turned back.
#include <glib.h>

#include <string_view>

#include "platform/shell/backend.hpp"

namespace corvane::shell {
namespace {

// The pages need no GPU: without it WebKit and GDK skip their OpenGL set-up,
// which on software OpenGL (virtual machines, remote displays) costs a good
// part of the first paint and may leave the view blank.
void draw_without_gpu() {
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    if (std::string_view(g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE")) == "0") return;
    // GDK's OpenGL is there for WebKit's compositing alone.
    g_setenv("GDK_GL", "disable", FALSE);
    // Uncomposited frames never travel as DMA-BUF buffers, and with a render
    // device named WebKit does not open an OpenGL display to find one; nothing
    // opens it while no GPU buffer is asked for.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
}

// Without a session bus address GLib looks for the bus in the runtime folder
// and then by starting dbus-launch, anew for each caller (accessibility,
// WebKit's processes), and every try forks the whole process. Where neither
// can be found the search cannot succeed, so it is answered at once.
void skip_a_bus_search_that_cannot_succeed() {
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
    const bool socket_exists = g_file_test(socket, G_FILE_TEST_EXISTS);
    g_free(socket);
    if (socket_exists) return;
    gchar* launcher = g_find_program_in_path("dbus-launch");
    if (!launcher) g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", FALSE);
    g_free(launcher);
}

}  // namespace

void prepare_toolkit_environment() {
    draw_without_gpu();
    skip_a_bus_search_that_cannot_succeed();
}

}  // namespace corvane::shell
