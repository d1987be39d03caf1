// File access: "fs.write_file" writes a call's raw bytes to a path that the
// file scope admits, or to the path the save dialog has just returned. It
// replaces a regular file or makes a new one; a link or any other kind of
// entry at the path is refused ("not written: /home/u/a.png is a symbolic link").
#pragma once

#include "platform/shell/plugin.hpp"

namespace corvane::shell {

class FilePlugin final : public Plugin {
public:
    std::string_view group() const override { return "fs"; }
    std::string_view page_script() const override { return {}; }
    void handle(PluginCall call, PluginServices& services, PluginReply reply) override;
};

}  // namespace corvane::shell
