#include "platform/shell/plugins/file_plugin.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/os_error.hpp"
#include "platform/shell/plugins/plugin_arguments.hpp"

namespace corvane::shell {
namespace {

Result<void> write_whole_file(const std::string& path, std::string_view bytes) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) return Error{fs::os_error_text(errno)};
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            int error = written < 0 ? errno : EIO;
            ::close(descriptor);
            return Error{fs::os_error_text(error)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(descriptor) != 0) return Error{fs::os_error_text(errno)};
    return {};
}

}  // namespace

void FilePlugin::handle(PluginCall call, PluginServices& services, PluginReply reply) {
    if (call.command != "write_file") return reply(unavailable_command(group(), call.command));

    auto path = required_text(call.args, "path", "fs.write_file");
    if (!path) return reply(std::move(path).error());
    if (!call.bytes) return reply(Error{"fs.write_file needs the file's bytes as the call's body"});
    // The scope first, so that a grant is used up only by the write it was made for.
    bool admitted = scope_admits_path(call.command_scope, call.plugin_scope, *path) ||
                    services.save_grants.take(*path);
    if (!admitted) return reply(Error{"forbidden path: " + *path});

    auto written = write_whole_file(*path, *call.bytes);
    if (!written) return reply(std::move(written).error());
    reply(std::string("null"));
}

}  // namespace corvane::shell
