/*
 * Tests the window permission list built by the application context, and the matchers behind it.
 * check_permission is asked about a caller's window, page address and command. The entry it
 * returns is then combined with its plugin's scope to judge file paths and outside addresses. The
 * last test calls matches_pattern directly, with both the path and the address pattern kinds.
 */
#include "platform/shell/permissions.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/corvane_context.hpp"
#include "platform/shell/pattern_match.hpp"

namespace corvane::shell {
namespace {

// A main-window caller on a page under the application's own scheme and host. The refusal cases
// change one part of this at a time.
const Caller main_page{"main", "corvane://localhost/overview"};

class WindowPermissions : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset HOME is saved as an empty string, so TearDown sets HOME to "" rather than
        // unsetting it.
        saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", "/home/ada", 1);
    }
    void TearDown() override { setenv("HOME", saved_home_.c_str(), 1); }

    // The list is built when the fixture is constructed, before SetUp changes HOME. The /home/ada
    // cases pass, so the home folder must be resolved when a path is checked, not when the list is
    // built.
    const PermissionList list_ = build_application_context().permissions;
    std::string saved_home_;
};

TEST_F(WindowPermissions, HoldsTheListedEntriesForTheMainWindowOnly) {
    // Pins the entry count: adding or removing a permission means updating this number.
    EXPECT_EQ(list_.entries.size(), 105u);
    for (const auto& entry : list_.entries) EXPECT_EQ(entry.window, "main") << entry.command;
}

TEST_F(WindowPermissions, AdmitsListedCommandsFromTheApplicationsPagesOnly) {
    struct Case {
        Caller caller;
        std::string command;
        bool allowed;
    };
    const Case cases[] = {
        {main_page, "fs.write_file", true},
        {main_page, "dialog.save", true},
        {main_page, "dialog.open", true},
        {main_page, "dialog.message", true},
        {main_page, "opener.open_url", true},
        {main_page, "window.is_maximized", true},
        {main_page, "fs.remove", false},
        {main_page, "fs.rename", false},
        {main_page, "shell.execute", false},
        {main_page, "Fs.write_file", false},
        {main_page, "fs.write_file ", false},
        {main_page, "fs.", false},
        {main_page, ".", false},
        {{"settings", "corvane://localhost/"}, "fs.write_file", false},
        {{"main", "https://example.org/"}, "dialog.save", false},
        {{"main", "corvane://localhost.example.org/"}, "dialog.save", false},
        {{"main", "corvane://localhost"}, "dialog.save", false},
        {{"main", "file:///home/ada/index.html"}, "dialog.save", false},
    };
    for (const auto& [caller, command, allowed] : cases) {
        auto checked = check_permission(list_, caller, command);
        EXPECT_EQ(checked.ok(), allowed) << command << " from " << caller.window_label << " " << caller.page_address;
        // The result points at the matching entry, whose command must equal the name asked for.
        if (allowed && checked) {
            EXPECT_EQ((*checked)->command, command);
        }
    }
    auto refused = check_permission(list_, main_page, "fs.remove");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "fs.remove not allowed on window \"main\": the command is not in its permission list");
}

TEST_F(WindowPermissions, WriteFileScopeAdmitsFilesDirectlyInTheHomeFolder) {
    auto entry = check_permission(list_, main_page, "fs.write_file");
    ASSERT_TRUE(entry);
    // at throws if the fs plugin has no scope, so the test fails instead of going on with a null
    // pointer.
    const Scope* plugin_scope = &list_.plugin_scopes.at("fs");
    // Only files directly in the home folder are admitted, dotfiles included. Nested folders, dot
    // segments, doubled slashes, the home folder itself, a sibling such as /home/adam, relative or
    // empty paths, and an embedded NUL are refused. The NUL string is built with an explicit
    // length of 14 so the zero byte is kept.
    const std::pair<std::string, bool> cases[] = {
        {"/home/ada/diagram.png", true},
        {"/home/ada/.profile", true},
        {"/home/ada/pictures/diagram.png", false},
        {"/home/ada/../bob/diagram.png", false},
        {"/home/ada/./diagram.png", false},
        {"/home/ada/..", false},
        {"/home/ada//diagram.png", false},
        {"/home/ada", false},
        {"/home/adam/diagram.png", false},
        {"/etc/passwd", false},
        {"diagram.png", false},
        {"", false},
        {std::string("/home/ada/a\0/b", 14), false},
    };
    for (const auto& [path, admitted] : cases) {
        EXPECT_EQ(scope_admits_path((*entry)->scope, plugin_scope, path), admitted) << path;
    }
    auto dialog = check_permission(list_, main_page, "dialog.save");
    ASSERT_TRUE(dialog);
    // The dialog entry's own scope, with no plugin scope, refuses the same home file.
    EXPECT_FALSE(scope_admits_path((*dialog)->scope, nullptr, "/home/ada/diagram.png"));
}

TEST_F(WindowPermissions, OpenerAdmitsItsFourAddressPatterns) {
    auto entry = check_permission(list_, main_page, "opener.open_url");
    ASSERT_TRUE(entry);
    const Scope* plugin_scope = &list_.plugin_scopes.at("opener");
    // Only http, https, mailto and tel in lower case are admitted. Upper case, a leading space,
    // file in either form, javascript, ftp and the application's own scheme are refused.
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org/docs?page=1#top", true},
        {"http://example.org/", true},
        {"mailto:someone@example.org", true},
        {"tel:+441234567", true},
        {"file:///etc/passwd", false},
        {"file:/etc/passwd", false},
        {"javascript:alert(1)", false},
        {"corvane://localhost/", false},
        {"ftp://example.org/", false},
        {"HTTPS://example.org/", false},
        {" https://example.org/", false},
        {"", false},
    };
    for (const auto& [address, admitted] : cases) {
        EXPECT_EQ(scope_admits_address((*entry)->scope, plugin_scope, address), admitted) << address;
    }
}

// In path kind a star stops at '/', while in address kind it runs across slashes, and it may match
// nothing. The text of sixty a's has no b, so every way of sharing the a's among the four stars
// must fail and the result is false.
TEST(PatternMatch, StarStopsAtSlashesOnlyForPaths) {
    struct Case {
        std::string_view pattern;
        std::string_view text;
        PatternKind kind;
        bool matches;
    };
    const Case cases[] = {
        {"/h/*", "/h/a", PatternKind::path, true},
        {"/h/*", "/h/", PatternKind::path, true},
        {"/h/*", "/h/a/b", PatternKind::path, false},
        {"/h/*.png", "/h/a.png", PatternKind::path, true},
        {"/h/*.png", "/h/a.png.txt", PatternKind::path, false},
        {"/h/*/x", "/h/a/x", PatternKind::path, true},
        {"/h/*", "/g/a", PatternKind::path, false},
        {"https://*", "https://a/b/c", PatternKind::address, true},
        {"mailto:*", "mailto:", PatternKind::address, true},
        {"tel:*", "telephone:1", PatternKind::address, false},
        {"*a*a*a*a*b", std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
         PatternKind::address, false},
        {"exact", "exact", PatternKind::address, true},
        {"exact", "exactly", PatternKind::address, false},
    };
    for (const auto& [pattern, text, kind, matches] : cases) {
        EXPECT_EQ(matches_pattern(pattern, text, kind), matches) << pattern << " ~ " << text;
    }
}

}  // namespace
}  // namespace corvane::shell
