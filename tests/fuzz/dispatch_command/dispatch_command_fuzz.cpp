// Fuzzes the bridge's argument reading through dispatch_command. The input is
// one message of the command bridge as a page posts it,
//   {"command":"get_package_name","args":{"path":"workspace"},"bytes":"<base64>"},
// read by parse_bridge_message and handed over as the shell does: raw bytes
// when the message has them, else the JSON arguments. Every call of one of
// the own commands must be answered exactly once, with a reply text that is JSON
// (a body or a UTF-8 rejection text); any other name must be left unanswered
// for the shell.
//
// Fuzz input never picks a path: a `path` argument that is a string names one
// of the prepared folders below (by its label, else the workspace), all inside
// one temporary folder.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string_view>

#include "fuzz/support/fuzz_check.hpp"
#include "lib/dispatch_command.hpp"
#include "platform/json/parse.hpp"
#include "platform/shell/bridge_message.hpp"
#include "platform/shell/permissions.hpp"
#include "platform/text/utf8.hpp"
#include "support/temporary_folder.hpp"

namespace corvane::fuzz {
namespace {

class PreparedFolders {
public:
    PreparedFolders() {
        root_.write("workspace/Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n");
        root_.package("workspace/crates/a", "a", {"b = { path = \"../b\" }", "serde = \"1\""});
        root_.package("workspace/crates/b", "b");
        root_.write("workspace/crates/a/src/lib.rs", "pub mod inner;\nuse crate::inner::C;\nuse b::D;\n");
        root_.write("workspace/crates/a/src/inner.rs", "pub struct C;\n");
        root_.write("broken-manifest/Cargo.toml", "[workspace\n");
        root_.make_folder("fresh");
        root_.make_folder("definition-is-a-folder/architecture-def.json");
        root_.write("broken-definition/architecture-def.json", "{\"layers\": [1]}");
        root_.write("a-file", "");
        for (const char* label :
             {"workspace", "broken-manifest", "fresh", "definition-is-a-folder", "broken-definition", "a-file"}) {
            paths_[label] = root_.path_of(label);
        }
        paths_["missing"] = root_.path_of("missing/folder");
    }

    // The prepared folder for a fuzzed path text.
    const std::string& folder_for(const std::string& label) const {
        auto found = paths_.find(label);
        return found == paths_.end() ? paths_.at("workspace") : found->second;
    }

    // "fresh" has no definition file before each call, so loading creates it.
    void reset() const { std::filesystem::remove(root_.path_of("fresh/architecture-def.json")); }

private:
    testing::TemporaryFolder root_;
    std::map<std::string, std::string, std::less<>> paths_;
};

const PreparedFolders& prepared_folders() {
    static const PreparedFolders folders;
    return folders;
}

CommandArguments arguments_of(shell::BridgeRequest& request) {
    if (request.bytes) return RawBytes{std::move(*request.bytes)};
    if (auto* members = request.args.is_object() ? &request.args.as_object() : nullptr) {
        auto path = members->find("path");
        if (path != members->end() && path->second.is_string()) {
            path->second = json::Value(prepared_folders().folder_for(path->second.as_string()));
        }
    }
    return std::move(request.args);
}

// What the page receives must be JSON, its error texts UTF-8.
void check_reply(const CommandReply& reply) {
    if (!reply) check_error_text(reply.error());
    if (reply) fuzz_check(text::is_valid_utf8(*reply), "a reply body that is not UTF-8");
    fuzz_check(json::parse_value(shell::reply_text(reply)).ok(), "a reply text that is not JSON");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    auto request = shell::parse_bridge_message(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!request) {
        fuzz::check_reply(std::move(request).error());
        return 0;
    }
    // Names with a group ("fs.write_file") go to the shell's plugins.
    if (!shell::command_group(request->command).empty()) return 0;

    fuzz::prepared_folders().reset();
    auto answered = std::make_shared<std::promise<CommandReply>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto reply = answered->get_future();
    CommandCall call{request->command, fuzz::arguments_of(*request), [answered, answers](CommandReply outcome) {
                         fuzz::fuzz_check(answers->fetch_add(1) == 0, "a call answered twice");
                         answered->set_value(std::move(outcome));
                     }};
    if (!dispatch_command(std::move(call))) {
        fuzz::fuzz_check(*answers == 0, "an unknown command was answered");
        return 0;
    }
    fuzz::check_reply(reply.get());
    return 0;
}
