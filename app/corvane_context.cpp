#include "app/corvane_context.hpp"

#include <array>
#include <string_view>

namespace corvane {
namespace {

using shell::PermissionEntry;
using shell::Scope;

// The default permission sets of the shell's core groups and of the dialog,
// opener and file plugins: the commands the window's pages may call,
// grouped as the comments say.
// clang-format off
constexpr auto allowed_commands = std::to_array<std::string_view>({
    // the application
    "app.version", "app.name", "app.identifier", "app.bundle_type", "app.shell_version",
    // events
    "event.listen", "event.unlisten", "event.emit", "event.emit_to",
    // images
    "image.new", "image.from_bytes", "image.from_path", "image.rgba", "image.size",
    // menus
    "menu.new", "menu.append", "menu.prepend", "menu.insert", "menu.remove", "menu.remove_at",
    "menu.items", "menu.get", "menu.popup", "menu.create_default", "menu.set_as_app_menu",
    "menu.set_as_window_menu", "menu.text", "menu.set_text", "menu.is_enabled", "menu.set_enabled",
    "menu.set_accelerator", "menu.set_as_windows_menu", "menu.set_as_help_menu", "menu.is_checked",
    "menu.set_checked", "menu.set_icon",
    // paths
    "path.basename", "path.dirname", "path.extname", "path.is_absolute", "path.join",
    "path.normalize", "path.resolve", "path.resolve_directory",
    // resources
    "resources.close",
    // tray icon
    "tray.new", "tray.get_by_id", "tray.remove_by_id", "tray.set_icon", "tray.set_menu",
    "tray.set_tooltip", "tray.set_title", "tray.set_visible", "tray.set_temp_dir_path",
    "tray.set_icon_as_template", "tray.set_show_menu_on_left_click",
    // webviews
    "webview.list", "webview.position", "webview.size", "webview.toggle_devtools",
    // the window
    "window.list", "window.scale_factor", "window.inner_position", "window.outer_position",
    "window.inner_size", "window.outer_size", "window.is_fullscreen", "window.is_minimized",
    "window.is_maximized", "window.is_focused", "window.is_decorated", "window.is_resizable",
    "window.is_maximizable", "window.is_minimizable", "window.is_closable", "window.is_visible",
    "window.is_enabled", "window.title", "window.current_monitor", "window.primary_monitor",
    "window.monitor_from_point", "window.available_monitors", "window.cursor_position",
    "window.theme", "window.is_always_on_top", "window.toggle_maximize",
    // the dialog plugin
    "dialog.ask", "dialog.confirm", "dialog.message", "dialog.open", "dialog.save",
    // the opener plugin
    "opener.open_url", "opener.reveal_item_in_dir",
    // the file plugin; write_file is also granted on its own, the same entry
    "fs.exists", "fs.mkdir", "fs.open", "fs.read_dir", "fs.read_file", "fs.read_text_file",
    "fs.read_text_file_lines", "fs.read_text_file_lines_next", "fs.write", "fs.write_file"});
// clang-format on

// The file plugin's scope sets for the application's own folders: named in
// the list, they admit no command.
constexpr std::array<std::string_view, 2> scope_sets{"fs.scope_app", "fs.scope_app_recursive"};

// Any file directly in the home folder, for the file commands that open or write.
bool has_home_scope(std::string_view command) {
    return command == "fs.open" || command == "fs.write" || command == "fs.write_file";
}

// A grey disc on a clear ground, 16 by 16 RGBA.
constexpr std::array<unsigned char, 16 * 16 * 4> make_window_icon() {
    std::array<unsigned char, 16 * 16 * 4> rgba{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int dx = 2 * x - 15;
            int dy = 2 * y - 15;
            int distance = dx * dx + dy * dy;  // four times the squared distance from the centre
            bool inside = distance <= 15 * 15;
            bool ring = distance >= 7 * 7 && distance <= 10 * 10;
            auto* pixel = &rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
            pixel[0] = pixel[1] = pixel[2] = ring ? 0xCC : 0x55;
            pixel[3] = inside ? 0xFF : 0x00;
        }
    }
    return rgba;
}

constexpr auto window_icon = make_window_icon();

}  // namespace

shell::ApplicationContext build_application_context() {
    shell::ApplicationContext context;
    context.identity = {"corvane", "com.corvane", "0.9.0",
                        "A CLI tool that analyses dependencies within a Cargo workspace.", "the corvane developers"};

    context.window = {.label = "main",
                      .content = "index.html",
                      .title = "corvane",
                      .width = 800,
                      .height = 600,
                      .resizable = true,
                      .closable = true,
                      .decorations = true,
                      .visible = true,
                      .focus = true,
                      .center = false,
                      .maximized = false,
                      .fullscreen = false,
                      .always_on_top = false,
                      .always_on_bottom = false,
                      .skip_taskbar = false,
                      .drag_drop_enabled = true,
                      .incognito = false};

    context.icon = {16, 16, window_icon};

    auto& permissions = context.permissions;
    for (auto command : allowed_commands) {
        Scope scope;
        if (has_home_scope(command)) scope.allow.push_back("$HOME/*");
        permissions.entries.push_back(PermissionEntry{std::string(command), "main", std::move(scope), {}});
    }
    for (auto set : scope_sets) permissions.entries.push_back(PermissionEntry{{}, "main", {}, std::string(set)});
    permissions.plugin_scopes.emplace("fs", Scope{});
    permissions.plugin_scopes.emplace("opener", Scope{{"mailto:*", "tel:*", "http://*", "https://*"}, {}});
    return context;
}

Result<shell::ApplicationContext> make_application_context() { return build_application_context(); }

}  // namespace corvane
