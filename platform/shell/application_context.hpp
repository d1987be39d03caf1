// What the shell is started with: the application's identity, its one
// window, the window icon and the permission list of the shell and plugin
// commands. The pages come from the embedded asset table (assets/).
#pragma once

#include <span>
#include <string>

#include "platform/shell/permissions.hpp"

namespace corvane::shell {

struct Identity {
    std::string product_name;
    std::string identifier;
    std::string version;
    std::string description;
    std::string authors;
};

// What the backend sets on the window and its webview. The rest is left to
// GTK, which has no setting for it and whose defaults the window keeps: the
// user may maximise and minimise it, the system draws its frame's shadow,
// it is opaque and may be captured, and the webview has no zoom hot keys.
struct WindowSettings {
    std::string label;    // the name the permission list uses for the window
    std::string content;  // the page it opens on, a path of the asset table
    std::string title;
    double width = 800;  // logical pixels
    double height = 600;
    bool resizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focus = true;
    bool center = false;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool drag_drop_enabled = true;  // files dragged onto the page reach it as drag events
    bool incognito = false;         // web data kept in memory only
};

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const unsigned char> rgba;  // width * height * 4 bytes
};

struct ApplicationContext {
    Identity identity;
    WindowSettings window;
    WindowIcon icon;
    PermissionList permissions;
};

}  // namespace corvane::shell
