// The window's permission list and the check of every call of a shell or
// plugin command against it. Commands are named "{group}.{command}", e.g.
// "fs.write_file" or "window.is_maximized", e.g.
//   check_permission(list, {"main", "corvane://localhost/"}, "fs.write_file") -> its entry
//   check_permission(list, {"main", ...}, "fs.remove") -> Error "... not allowed ..."
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/result.hpp"

namespace corvane::shell {

struct Scope {
    std::vector<std::string> allow;  // patterns; "$HOME" stands for the home folder
    std::vector<std::string> deny;
};

struct PermissionEntry {
    std::string command;    // empty for an entry that only names a scope set
    std::string window;     // the label of the window it applies to
    Scope scope;            // the command scope; empty for most entries
    std::string scope_set;  // the scope set an entry without command names
};

struct PermissionList {
    std::vector<PermissionEntry> entries;
    std::map<std::string, Scope, std::less<>> plugin_scopes;  // by group: "fs", "opener"
};

// Who made a call: the calling window's label and the address of its page.
struct Caller {
    std::string window_label;
    std::string page_address;
};

// The application's own pages: its scheme with the host "localhost". Every
// backend serves the pages under this scheme.
inline constexpr std::string_view own_origin = "corvane://localhost";
inline constexpr std::string_view own_scheme = own_origin.substr(0, own_origin.find(':'));
bool is_own_page(std::string_view address);

// "fs" of "fs.write_file"; empty when the name has no group.
std::string_view command_group(std::string_view command);

// The entry that admits the call, or the refusal text.
Result<const PermissionEntry*> check_permission(const PermissionList& list, const Caller& caller,
                                                std::string_view command);

// A file path is admitted when an allow pattern of either scope matches it
// and no deny pattern does; paths that are not absolute or that hold "." or
// ".." components are never admitted.
bool scope_admits_path(const Scope& command_scope, const Scope* plugin_scope, std::string_view path);

// An address is admitted when an allow pattern of either scope matches it.
bool scope_admits_address(const Scope& command_scope, const Scope* plugin_scope, std::string_view address);

}  // namespace corvane::shell
