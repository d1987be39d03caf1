// Fuzzes the bridge's argument reading through dispatch_command. The input is
// the command name, a line feed and the arguments: JSON text, or raw bytes
// when it is not JSON. Every call of one of the twelve must be answered
// exactly once, with a JSON body or a UTF-8 rejection text; any other name
// must be left unanswered for the shell.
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

CommandArguments arguments_of(std::string_view text) {
    auto value = json::parse_value(text);
    if (!value) return RawBytes{std::string(text)};
    if (auto* members = value->is_object() ? &value->as_object() : nullptr) {
        auto path = members->find("path");
        if (path != members->end() && path->second.is_string()) {
            path->second = json::Value(prepared_folders().folder_for(path->second.as_string()));
        }
    }
    return std::move(*value);
}

void check_reply(const CommandReply& reply) {
    if (!reply) {
        fuzz_check(!reply.error().message.empty(), "a rejection without text");
        fuzz_check(text::is_valid_utf8(reply.error().message), "a rejection text that is not UTF-8");
        return;
    }
    fuzz_check(text::is_valid_utf8(*reply), "a reply body that is not UTF-8");
    fuzz_check(json::parse_value(*reply).ok(), "a reply body that is not JSON");
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line_end = input.find('\n');
    const std::string name(input.substr(0, line_end));
    const auto arguments_text = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

    fuzz::prepared_folders().reset();
    auto answered = std::make_shared<std::promise<CommandReply>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto reply = answered->get_future();
    const bool dispatched = dispatch_command({name, fuzz::arguments_of(arguments_text), [answered, answers](CommandReply r) {
                                                  fuzz::fuzz_check(answers->fetch_add(1) == 0, "a call answered twice");
                                                  answered->set_value(std::move(r));
                                              }});
    if (!dispatched) {
        fuzz::fuzz_check(*answers == 0, "an unknown command was answered");
        return 0;
    }
    fuzz::check_reply(reply.get());
    return 0;
}
