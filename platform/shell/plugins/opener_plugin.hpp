// Opening outside addresses with the system's browser, mail or telephone
// program: "opener.open_url", for addresses its scope admits. With link
// handling on, its page script sends clicks on outside links there.
#pragma once

#include "platform/shell/plugin.hpp"

namespace corvane::shell {

class OpenerPlugin final : public Plugin {
public:
    explicit OpenerPlugin(bool link_handling) : link_handling_(link_handling) {}

    std::string_view group() const override { return "opener"; }
    std::string_view page_script() const override;
    void handle(PluginCall call, PluginServices& services, PluginReply reply) override;

private:
    bool link_handling_;
};

}  // namespace corvane::shell
