#include "platform/shell/plugins/file_plugin.hpp"

#include "platform/fs/atomic_write.hpp"
#include "platform/shell/plugins/plugin_arguments.hpp"

namespace corvane::shell {

void FilePlugin::handle(PluginCall call, PluginServices& services, PluginReply reply) {
    if (call.command != "write_file") return reply(unavailable_command(group(), call.command));

    auto path = required_text(call.args, "path", "fs.write_file");
    if (!path) return reply(std::move(path).error());
    if (!call.bytes) return reply(Error{"fs.write_file needs the file's bytes as the call's body"});
    // The scope first, so that a grant is used up only by the write it was made for.
    bool admitted = scope_admits_path(call.command_scope, call.plugin_scope, *path) || services.save_grants.take(*path);
    if (!admitted) return reply(Error{"forbidden path: " + *path});

    // Replaced in one step and never through a link: the path may have been
    // swapped for a link to another file since the dialog returned it.
    auto written = fs::write_file_atomically(*path, *call.bytes, fs::IfExists::replace_regular_file);
    if (!written) return reply(std::move(written).error());
    reply(std::string("null"));
}

}  // namespace corvane::shell
