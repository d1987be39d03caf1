/*
 * Checks that the toolkit environment preparation adds GPU-avoiding settings and a session-bus
 * fallback only where the user left a variable unset. Each case goes through prepared. It saves
 * the listed variables with current, installs the case's values with apply, runs
 * prepare_toolkit_environment, reads the variables again, and then restores the saved values. Only
 * names in the variables list are saved and restored, so a variable the preparation changed
 * outside that list would stay changed for later tests.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/backend.hpp"
#include "support/temporary_folder.hpp"

namespace corvane::shell {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// Every name a case sets or reads must be here. current reads only these, so prepared saves and
// restores nothing else. A name left out of this list would read back as std::nullopt from the
// result.
const std::vector<std::string> variables = {"WEBKIT_DISABLE_COMPOSITING_MODE",
                                            "GDK_GL",
                                            "WEBKIT_DISABLE_DMABUF_RENDERER",
                                            "WEBKIT_WEB_RENDER_DEVICE_FILE",
                                            "DBUS_SESSION_BUS_ADDRESS",
                                            "PATH",
                                            "XDG_RUNTIME_DIR"};

// An unset variable is held as std::nullopt, so apply can tell it apart from a variable set to an
// empty string.
Environment current() {
    Environment environment;
    for (const auto& name : variables) {
        const char* value = g_getenv(name.c_str());
        environment[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    return environment;
}

// A held value overwrites the variable (TRUE), and std::nullopt unsets it. Names absent from the
// map are left as the process has them, which is why every case lists all four rendering
// variables.
void apply(const Environment& environment) {
    for (const auto& [name, value] : environment) {
        if (value) {
            g_setenv(name.c_str(), value->c_str(), TRUE);
        } else {
            g_unsetenv(name.c_str());
        }
    }
}

// Sets the variables as given (none: unset), runs the preparation and reads
// them back; the process's own values are put back afterwards.
Environment prepared(const Environment& given) {
    const Environment saved = current();
    apply(given);
    prepare_toolkit_environment();
    Environment result = current();
    // Restoring after the read keeps one case's results from becoming the next case's input.
    apply(saved);
    return result;
}

// With nothing set, all four variables are filled in. A WEBKIT_DISABLE_COMPOSITING_MODE of "0"
// stops the other three from being touched. Values the user set are kept, while the unset
// compositing variable still becomes "1".
TEST(ToolkitEnvironment, DrawsWithoutTheGpuUnlessCompositingIsAskedFor) {
    struct Case {
        const char* name;
        Environment given;
        Environment expected;
    };
    const Case cases[] = {
        {"nothing set",
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt},
          {"GDK_GL", std::nullopt},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", std::nullopt}},
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
          {"GDK_GL", "disable"},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"}}},
        {"compositing asked for",
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"},
          {"GDK_GL", std::nullopt},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", std::nullopt}},
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"},
          {"GDK_GL", std::nullopt},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", std::nullopt}}},
        {"the user's own values",
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt},
          {"GDK_GL", "gles"},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", "0"},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/dri/renderD129"}},
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
          {"GDK_GL", "gles"},
          {"WEBKIT_DISABLE_DMABUF_RENDERER", "0"},
          {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/dri/renderD129"}}},
    };
    for (const auto& c : cases) {
        auto result = prepared(c.given);
        // Every expected name is in variables, so result[name] finds an entry that current already
        // filled in rather than inserting one.
        for (const auto& [name, value] : c.expected) EXPECT_EQ(result[name], value) << c.name << ": " << name;
    }
}

// A session bus is given up on only where GLib could not find one either:
// a bus that can be reached, or started, is left to GLib.
TEST(ToolkitEnvironment, GivesUpOnlyASessionBusThatCannotBeFound) {
    // One runtime folder throughout: GLib reads its name once per process.
    testing::TemporaryFolder runtime_folder;
    // Used as PATH, this folder offers GLib no dbus-launch to start a bus with.
    testing::TemporaryFolder empty_folder;
    testing::TemporaryFolder launcher_folder;
    // This dbus-launch only exits with failure. Just finding it on PATH is enough for the last
    // case to expect the address to stay unset.
    launcher_folder.write("dbus-launch", "#!/bin/sh\nexit 1\n").set_mode("dbus-launch", 0755);

    struct Case {
        const char* name;
        std::optional<std::string> address;
        bool socket;
        std::string path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"no address, no socket, no dbus-launch", std::nullopt, false, empty_folder.path(), "disabled:"},
        {"an address of the user's", "unix:path=/run/user/1000/bus", false, empty_folder.path(),
         "unix:path=/run/user/1000/bus"},
        {"a socket in the runtime folder", std::nullopt, true, empty_folder.path(), std::nullopt},
        {"dbus-launch on the path", std::nullopt, false, launcher_folder.path(), std::nullopt},
    };
    for (const auto& c : cases) {
        // Only the socket case creates a file named bus in the runtime folder. It is removed at
        // the end of every case, so later cases see no socket.
        if (c.socket) runtime_folder.write("bus");
        auto result = prepared(
            {{"DBUS_SESSION_BUS_ADDRESS", c.address}, {"XDG_RUNTIME_DIR", runtime_folder.path()}, {"PATH", c.path}});
        // std::nullopt means the variable was left unset for GLib to resolve. "disabled:" is
        // expected only when there is no address, no socket and no launcher.
        EXPECT_EQ(result["DBUS_SESSION_BUS_ADDRESS"], c.expected) << c.name;
        std::remove(runtime_folder.path_of("bus").c_str());
    }
}

}  // namespace
}  // namespace corvane::shell
