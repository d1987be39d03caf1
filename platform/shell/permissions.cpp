/*
 * Decides whether a call may run and whether a file path or address lies within its scope.
 * check_permission first requires the caller's page to be under own_origin, then looks for an
 * entry whose command and window label both match. Plugins then pass that entry's scope, with the
 * group's scope, to scope_admits_path or scope_admits_address. The allow lists of both scopes are
 * pooled, as are their deny lists, and any deny match wins. Patterns that start with "$HOME" are
 * expanded again on every match.
 */
#include "platform/shell/permissions.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ranges>

#include "platform/shell/pattern_match.hpp"

namespace corvane::shell {
namespace {

// HOME is used when set and not empty, else the home folder in the password entry of the real
// user; the empty result makes expand_pattern drop every "$HOME" pattern.
std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

// "$HOME/*" -> "/home/u/*"; a pattern whose home folder is unknown matches nothing.
std::string expand_pattern(const std::string& pattern) {
    constexpr std::string_view home_variable = "$HOME";
    if (!pattern.starts_with(home_variable)) return pattern;
    auto home = home_folder();
    if (home.empty()) return {};
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    return home + pattern.substr(home_variable.size());
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view text, PatternKind kind) {
    return std::ranges::any_of(patterns, [&](const std::string& pattern) {
        auto expanded = expand_pattern(pattern);
        // An empty expansion stands for an unknown home folder and is skipped rather than matched.
        return !expanded.empty() && matches_pattern(expanded, text, kind);
    });
}

bool is_plain_absolute_path(std::string_view path) {
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
    // Split by hand: clang 14 (the fuzz build) cannot compile libstdc++'s views::split.
    for (std::size_t start = 1; start < path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        if (end == path.size()) break;
        start = end + 1;
        if (start == path.size()) return false;  // a trailing separator ends in an empty component
    }
    return true;
}

bool admits(const Scope& command_scope, const Scope* plugin_scope, std::string_view text, PatternKind kind) {
    bool allowed =
        any_matches(command_scope.allow, text, kind) || (plugin_scope && any_matches(plugin_scope->allow, text, kind));
    bool denied =
        any_matches(command_scope.deny, text, kind) || (plugin_scope && any_matches(plugin_scope->deny, text, kind));
    // A deny pattern of either scope overrides an allow pattern of either scope.
    return allowed && !denied;
}

}  // namespace

bool is_own_page(std::string_view address) {
    return address.starts_with(own_origin) && address.size() > own_origin.size() && address[own_origin.size()] == '/';
}

std::string_view command_group(std::string_view command) {
    auto dot = command.find('.');
    // Only the first dot splits: "a.b.c" gives "a". The shell sends names without a group to the
    // own-command handler.
    return dot == std::string_view::npos ? std::string_view{} : command.substr(0, dot);
}

Result<const PermissionEntry*> check_permission(const PermissionList& list, const Caller& caller,
                                                std::string_view command) {
    if (!is_own_page(caller.page_address)) {
        return Error{std::string(command) + " not allowed: the caller is not one of the application's pages"};
    }
    for (const auto& entry : list.entries) {
        // Entries with an empty command only name a scope set, so even an empty command name never
        // matches them.
        if (!entry.command.empty() && entry.command == command && entry.window == caller.window_label) {
            return &entry;
        }
    }
    return Error{std::string(command) + " not allowed on window \"" + caller.window_label +
                 "\": the command is not in its permission list"};
}

bool scope_admits_path(const Scope& command_scope, const Scope* plugin_scope, std::string_view path) {
    return is_plain_absolute_path(path) && admits(command_scope, plugin_scope, path, PatternKind::path);
}

bool scope_admits_address(const Scope& command_scope, const Scope* plugin_scope, std::string_view address) {
    return admits(command_scope, plugin_scope, address, PatternKind::address);
}

}  // namespace corvane::shell
