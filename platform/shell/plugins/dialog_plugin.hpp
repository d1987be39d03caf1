// The native dialogs: "dialog.open" (folders or files), "dialog.save",
// "dialog.message", "dialog.confirm" and "dialog.ask"; its page script makes
// window.alert a native message box and window.confirm a promise.
#pragma once

#include "platform/shell/plugin.hpp"

namespace corvane::shell {

class DialogPlugin final : public Plugin {
public:
    std::string_view group() const override { return "dialog"; }
    std::string_view page_script() const override;
    void handle(PluginCall call, PluginServices& services, PluginReply reply) override;
};

}  // namespace corvane::shell
