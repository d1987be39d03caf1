/*
 * Drives a Shell through handle_message, with FakeBackend in place of the platform. A page's JSON
 * message is checked for shape, size, caller page and permission. It is then routed to the file,
 * dialog or opener plugin, or to the own-command handler, and its one reply arrives once the
 * backend runs posted work. The fixture points HOME at a per-process temporary folder so file
 * writes land on real files. Further tests cover the one-write grant from a save dialog, refusal
 * of links and non-files, replies dropped after the window closes, window settings and the
 * injected page script.
 */
#include "platform/shell/shell.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/corvane_context.hpp"
#include "platform/json/parse.hpp"
#include "platform/shell/plugins/dialog_plugin.hpp"
#include "platform/shell/plugins/file_plugin.hpp"
#include "platform/shell/plugins/opener_plugin.hpp"

namespace corvane::shell {
namespace {

namespace fs = std::filesystem;

// Answers every dialog at once with what the test set, and runs posted work
// when the test asks, as a main loop would.
class FakeBackend final : public Backend {
public:
    // May be called from any thread, including a task's reply thread, so the queue is guarded by
    // mutex_. Nothing runs until run_posted is called.
    void post_to_main(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    // Swaps the queue out under the lock and runs it unlocked. Work posted while running lands in
    // the fresh queue for the next call, not in this pass.
    void run_posted() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(posted_);
        }
        for (auto& item : work) item();
    }
    std::size_t posted_count() {
        std::lock_guard lock(mutex_);
        return posted_.size();
    }
    // Records the window settings the shell passes and returns at once, as if the window had been
    // closed immediately.
    Result<void> run(Shell& shell, const RunOptions&) override {
        window = shell.context().window;
        return {};
    }
    // The page-script test looks for this exact text wrapped in the bridge's call.
    std::string bridge_post_script() const override { return "(text) => window.fakeBackend.post(text)"; }

    // The dialog methods answer synchronously, inside the call, with whatever the test set
    // beforehand.
    void choose_paths(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) override {
        last_open = options;
        done(chosen_paths);
    }
    void choose_save_path(const SaveDialogOptions& options,
                          std::function<void(std::optional<std::string>)> done) override {
        last_save = options;
        done(save_path);
    }
    void show_message(const MessageOptions& options, std::function<void()> done) override {
        messages.push_back(options.message);
        done();
    }
    void ask(const MessageOptions& options, QuestionButtons, std::function<void(bool)> done) override {
        messages.push_back(options.message);
        done(answer);
    }
    Result<void> open_address(const std::string& address) override {
        opened.push_back(address);
        return {};
    }

    std::vector<std::string> chosen_paths;
    // std::nullopt makes choose_save_path answer as a cancelled save, which the bridge replies to
    // with null.
    std::optional<std::string> save_path;
    bool answer = true;
    // last_open and last_save keep the options of the latest dialog, so tests can check how the
    // bridge parsed them.
    OpenDialogOptions last_open;
    SaveDialogOptions last_save;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
    std::optional<WindowSettings> window;  // what the window would be made from

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
};

// Reads in binary mode so zero bytes and non-text bytes compare exactly.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShellBridge : public ::testing::Test {
protected:
    // shell_ is built here, before SetUp runs. backend_ and own_calls_ are declared before shell_,
    // so both already exist when make_shell captures this and passes backend_.
    ShellBridge() : shell_(make_shell()) {}

    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing a folder.
        folder_ = fs::temp_directory_path() / ("corvane-shell-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "home");
        saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (folder_ / "home").c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", saved_home_.c_str(), 1);
        fs::remove_all(folder_);
    }

    Shell make_shell() {
        std::vector<std::unique_ptr<Plugin>> plugins;
        plugins.push_back(std::make_unique<FilePlugin>());
        plugins.push_back(std::make_unique<DialogPlugin>());
        // true turns link handling on. The page-script test passes false and expects no
        // opener.open_url in the script.
        plugins.push_back(std::make_unique<OpenerPlugin>(true));
        return Shell(
            build_application_context(), std::move(plugins),
            [this](OwnCommandCall call) -> Result<void> {
                // Any name but echo is refused, worded like the unknown-command text.
                if (call.name != "echo") return Error{"Command " + call.name + " not found"};
                own_calls_.push_back(call.name);
                // Answers from another thread, as a task command does.
                std::thread([call = std::move(call)] {
                    std::string body = call.bytes ? "\"" + std::to_string(call.bytes->size()) + " bytes\"" : "\"json\"";
                    call.respond(body);
                }).join();
                return {};
            },
            backend_);
    }

    // The reply text of one message from the application's page.
    std::string send(std::string_view message, Caller caller = {"main", "corvane://localhost/"}) {
        std::vector<std::string> replies;
        // Some replies are given straight from handle_message and others only from the posted
        // queue. Running the queue afterwards collects either kind, and exactly one reply is
        // expected.
        shell_.handle_message(message, caller, [&replies](std::string reply) { replies.push_back(std::move(reply)); });
        backend_->run_posted();
        EXPECT_EQ(replies.size(), 1u) << message.substr(0, 120);
        return replies.empty() ? std::string() : replies.front();
    }

    std::shared_ptr<FakeBackend> backend_ = std::make_shared<FakeBackend>();
    std::vector<std::string> own_calls_;
    Shell shell_;
    fs::path folder_;
    std::string saved_home_;
};

TEST_F(ShellBridge, SendsOwnCommandsToTheirHandlerAndRepliesOnTheMainLoop) {
    std::vector<std::string> replies;
    shell_.handle_message(R"({"command":"echo","args":{"path":"/w"}})", {"main", "corvane://localhost/"},
                          [&replies](std::string reply) { replies.push_back(std::move(reply)); });
    // The handler has already returned and its thread has answered, yet the reply waits in the
    // backend's queue.
    EXPECT_TRUE(replies.empty()) << "a task's reply waits for the main loop";
    backend_->run_posted();
    EXPECT_EQ(replies, std::vector<std::string>{R"({"ok":"json"})"});

    // "AAEC" decodes to three bytes, which the handler reports.
    EXPECT_EQ(send(R"({"command":"echo","args":{},"bytes":"AAEC"})"), R"({"ok":"3 bytes"})");
    EXPECT_EQ(own_calls_.size(), 2u);
}

TEST(UnknownCommandText, KeepsTheNameExactly) {
    // The name is quoted exactly as given, case and trailing space included, so two spaces come
    // before "not".
    EXPECT_EQ(unknown_command_text("get_Architecture_config "), "Command get_Architecture_config  not found");
}

TEST_F(ShellBridge, RejectsBadMessagesWithAClearError) {
    // Nesting 100000 levels deep must still come back as an invalid-message error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"({"command":"Echo"})", R"({"error":"Command Echo not found"})"},
        {R"({"command":"echo "})", R"({"error":"Command echo  not found"})"},
        {R"({"command":"fs.remove","args":{"path":"/x"}})",
         R"({"error":"fs.remove not allowed on window \"main\": the command is not in its permission list"})"},
        {R"({"command":"menu.new"})", R"({"error":"menu.new is not available in this shell"})"},
        {R"({"command":"dialog.message","args":{}})",
         R"({"error":"dialog.message needs the text argument `message`"})"},
        {R"({"command":"echo","bytes":"A"})",
         R"({"error":"invalid bridge message: invalid base64: length is not a multiple of 4"})"},
        {R"({"command":7})", R"({"error":"invalid bridge message: expected an object with a string `command`"})"},
        {R"(["echo"])", R"({"error":"invalid bridge message: expected an object with a string `command`"})"},
    };
    for (const auto& [message, reply] : cases) EXPECT_EQ(send(message), reply) << message;

    for (const std::string& message : {std::string("not json"), std::string(), deep}) {
        EXPECT_TRUE(send(message).starts_with(R"({"error":"invalid bridge message: )")) << message.substr(0, 20);
    }
    // None of these reached the own-command handler, even those naming echo.
    EXPECT_TRUE(own_calls_.empty());
}

TEST_F(ShellBridge, RefusesAHugeMessageBeforeReadingIt) {
    // One byte over max_bridge_message_size. The expected text pins how the limit is printed.
    std::string huge(max_bridge_message_size + 1, ' ');
    EXPECT_EQ(send(huge), R"({"error":"invalid bridge message: larger than 268435456 bytes"})");
}

TEST_F(ShellBridge, AnswersOnlyTheApplicationsPages) {
    // Only the page address varies. An outside site, a local file, about:blank and an empty
    // address are all refused, and the handler is never reached.
    for (const char* page : {"https://example.org/", "file:///tmp/index.html", "about:blank", ""}) {
        EXPECT_EQ(send(R"({"command":"echo"})", {"main", page}),
                  R"({"error":"the command bridge answers only the application's own pages"})")
            << page;
    }
    EXPECT_TRUE(own_calls_.empty());
}

TEST_F(ShellBridge, WritesTheExportedFileWhereTheSaveDialogPointed) {
    const auto target = (folder_ / "chosen" / "diagram.png").string();
    fs::create_directories(folder_ / "chosen");
    backend_->save_path = target;

    const std::string write = R"({"command":"fs.write_file","args":{"path":")" + target +
                              R"(","options":{"baseDir":"AppConfig"}},"bytes":"iVBORw=="})";
    // Without a save dialog the target, which lies outside the home folder, is refused as a
    // forbidden path.
    EXPECT_EQ(send(write), R"({"error":"forbidden path: )" + target + "\"}") << "no save dialog yet";

    // dialog.save replies with the backend's chosen path and lets the page write there once. The
    // options must reach the backend parsed into title, default path and filters.
    EXPECT_EQ(
        send(
            R"({"command":"dialog.save","args":{"options":{"title":"Save Diagram","defaultPath":"diagram.png","filters":[{"name":"PNG Image","extensions":["png"]}]}}})"),
        R"({"ok":")" + target + "\"}");
    EXPECT_EQ(backend_->last_save.title, "Save Diagram");
    EXPECT_EQ(backend_->last_save.default_path, "diagram.png");
    ASSERT_EQ(backend_->last_save.filters.size(), 1u);
    EXPECT_EQ(backend_->last_save.filters[0].name, "PNG Image");
    EXPECT_EQ(backend_->last_save.filters[0].extensions, std::vector<std::string>{"png"});

    EXPECT_EQ(send(write), R"({"ok":null})");
    // "iVBORw==" is written as the four bytes compared here.
    EXPECT_EQ(read_bytes(target), std::string("\x89PNG", 4));
    // The grant covers one write. Writing the same path again is refused as before.
    EXPECT_EQ(send(write), R"({"error":"forbidden path: )" + target + "\"}") << "the grant is used up";

    backend_->save_path.reset();
    // A cancelled save, with no path chosen, replies null.
    EXPECT_EQ(send(R"({"command":"dialog.save","args":{}})"), R"({"ok":null})");
}

TEST_F(ShellBridge, WritesFilesDirectlyInTheHomeFolderOnly) {
    const auto home_file = (folder_ / "home" / "graph.png").string();
    EXPECT_EQ(send(R"({"command":"fs.write_file","args":{"path":")" + home_file + R"("},"bytes":"AAE="})"),
              R"({"ok":null})");
    EXPECT_EQ(read_bytes(home_file), std::string("\0\1", 2));

    fs::create_directories(folder_ / "home" / "sub");
    const auto nested = (folder_ / "home" / "sub" / "graph.png").string();
    // The folder exists, so the refusal comes from the scope and not from a missing folder. No
    // file is created.
    EXPECT_EQ(send(R"({"command":"fs.write_file","args":{"path":")" + nested + R"("},"bytes":"AAE="})"),
              R"({"error":"forbidden path: )" + nested + "\"}");
    EXPECT_FALSE(fs::exists(nested));

    // The path is admitted, but a write without a bytes body is refused.
    EXPECT_EQ(send(R"({"command":"fs.write_file","args":{"path":")" + home_file + R"("}})"),
              R"({"error":"fs.write_file needs the file's bytes as the call's body"})");
}

// A path that the page may write can have been swapped for a link, a FIFO
// or a folder since it was chosen: only a regular file is replaced.
TEST_F(ShellBridge, WritesNeitherThroughALinkNorOverAnythingButAFile) {
    const fs::path home = folder_ / "home";
    std::ofstream(folder_ / "outside.txt") << "precious";
    fs::create_symlink(folder_ / "outside.txt", home / "link.png");
    fs::create_symlink(folder_ / "missing.txt", home / "dangling.png");
    ASSERT_EQ(::mkfifo((home / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(home / "folder.png");
    std::ofstream(home / "old.png") << "old";
    // Each name's expected refusal text; an empty text means the write must succeed.
    const std::pair<std::string, std::string> cases[] = {
        {"link.png", "is a symbolic link"},
        {"dangling.png", "is a symbolic link"},
        {"pipe.png", "is not a regular file"},
        {"folder.png", "is not a regular file"},
        {"old.png", ""},
    };
    for (const auto& [name, refusal] : cases) {
        const std::string target = (home / name).string();
        const std::string reply =
            send(R"({"command":"fs.write_file","args":{"path":")" + target + R"("},"bytes":"AAE="})");
        EXPECT_EQ(reply,
                  refusal.empty() ? R"({"ok":null})" : R"({"error":"not written: )" + target + " " + refusal + "\"}")
            << name;
    }
    // The link target stays untouched, the dangling link's target is never created, the regular
    // file gets the new bytes, and the link is still a link.
    EXPECT_EQ(read_bytes(folder_ / "outside.txt"), "precious");
    EXPECT_FALSE(fs::exists(folder_ / "missing.txt"));
    EXPECT_EQ(read_bytes(home / "old.png"), std::string("\0\1", 2));
    EXPECT_TRUE(fs::is_symlink(home / "link.png"));
}

TEST_F(ShellBridge, OpensOnlyAdmittedOutsideAddresses) {
    EXPECT_EQ(send(R"({"command":"opener.open_url","args":{"url":"https://example.org/docs"}})"), R"({"ok":null})");
    EXPECT_EQ(send(R"({"command":"opener.open_url","args":{"url":"file:///etc/passwd"}})"),
              R"({"error":"not allowed to open the address file:///etc/passwd"})");
    // open_outside_address applies the same opener scope. The javascript address is refused
    // without a reply, so only the two admitted addresses reach the backend.
    shell_.open_outside_address("mailto:someone@example.org");
    shell_.open_outside_address("javascript:alert(1)");
    EXPECT_EQ(backend_->opened, (std::vector<std::string>{"https://example.org/docs", "mailto:someone@example.org"}));
}

TEST_F(ShellBridge, ShowsNativeDialogs) {
    backend_->chosen_paths = {"/work/space"};
    // One folder chosen without multiple replies with a plain string. With multiple set the reply
    // is an array, and an empty choice replies null.
    EXPECT_EQ(send(R"({"command":"dialog.open","args":{"options":{"directory":true,"multiple":false}}})"),
              R"({"ok":"/work/space"})");
    EXPECT_TRUE(backend_->last_open.directory);
    backend_->chosen_paths = {"/a", "/b"};
    EXPECT_EQ(send(R"({"command":"dialog.open","args":{"options":{"multiple":true}}})"), R"({"ok":["/a","/b"]})");
    backend_->chosen_paths.clear();
    EXPECT_EQ(send(R"({"command":"dialog.open","args":{"options":{"directory":true}}})"), R"({"ok":null})");

    EXPECT_EQ(send(R"({"command":"dialog.message","args":{"message":"Error: no crate"}})"), R"({"ok":null})");
    backend_->answer = false;
    // dialog.confirm replies with the backend's answer, and each message text is recorded in
    // order.
    EXPECT_EQ(send(R"({"command":"dialog.confirm","args":{"message":"Delete?"}})"), R"({"ok":false})");
    EXPECT_EQ(backend_->messages, (std::vector<std::string>{"Error: no crate", "Delete?"}));
}

TEST_F(ShellBridge, QuotesRejectionTextsAsValidJson) {
    // The command name holds a quote, a backslash, a newline and an escaped é. The error must
    // parse back to the same text, with é as its two UTF-8 bytes.
    auto reply = json::parse_value(send(R"({"command":"a\"b\\c\nd\u00e9"})"));
    ASSERT_TRUE(reply);
    const json::Value* error = reply->find("error");
    ASSERT_TRUE(error && error->is_string());
    EXPECT_EQ(error->as_string(), "Command a\"b\\c\nd\xc3\xa9 not found");
}

// The window closes while tasks still run. A reply that waited in the
// queue and one that comes after the loop has ended are both dropped, and
// the backend lives until the last task lets go of its call.
TEST(ShellClosing, RepliesOfTasksThatOutliveTheWindowAreDropped) {
    auto backend = std::make_shared<FakeBackend>();
    // The weak pointer shows when the last owner of the backend lets go.
    const std::weak_ptr<FakeBackend> backend_alive = backend;
    std::vector<OwnCommandCall> in_flight;
    std::vector<std::string> replies;
    {
        Shell shell(
            build_application_context(), {},
            [&in_flight](OwnCommandCall call) -> Result<void> {
                in_flight.push_back(std::move(call));
                return {};
            },
            backend);
        for (int call = 0; call < 2; ++call) {
            shell.handle_message(R"({"command":"validation_handler","args":{}})", {"main", "corvane://localhost/"},
                                 [&replies](std::string reply) { replies.push_back(std::move(reply)); });
        }
        ASSERT_EQ(in_flight.size(), 2u);
        // This reply is queued in the backend before run, while the loop counts as running.
        in_flight[0].respond(std::string("[]"));  // queued while the loop runs
        ASSERT_TRUE(shell.run({}));               // the fake's loop ends at once, as when the window is closed
    }
    // With the shell gone and this pointer reset, only the calls still held in in_flight can keep
    // the backend alive.
    backend.reset();
    ASSERT_FALSE(backend_alive.expired()) << "a task can still answer through it";

    // The second call answers from another thread after the loop has ended. The count staying at
    // one, the earlier reply, shows this late reply was not queued.
    std::thread task([call = std::move(in_flight[1])] { call.respond(std::string("[]")); });
    task.join();
    EXPECT_EQ(backend_alive.lock()->posted_count(), 1u) << "nothing is queued once the loop has ended";
    // Running the reply that waited in the queue delivers nothing either.
    backend_alive.lock()->run_posted();
    EXPECT_TRUE(replies.empty());

    // Clearing the held calls drops the last references, which must free the backend.
    in_flight.clear();
    EXPECT_TRUE(backend_alive.expired());
}

TEST(ShellWindow, TheBackendMakesTheApplicationsOneWindow) {
    auto backend = std::make_shared<FakeBackend>();
    // nullptr as the own-command handler, since no message is sent here.
    Shell shell(build_application_context(), {}, nullptr, backend);
    ASSERT_TRUE(shell.run({}));
    ASSERT_TRUE(backend->window);
    const auto& window = *backend->window;
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.content, "index.html");
    EXPECT_EQ(window.title, "corvane");
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);
    const struct {
        std::string_view setting;
        bool value;
        bool expected;
    } flags[] = {
        {"resizable", window.resizable, true},
        {"closable", window.closable, true},
        {"decorations", window.decorations, true},
        {"visible", window.visible, true},
        {"focus", window.focus, true},
        {"center", window.center, false},
        {"maximized", window.maximized, false},
        {"fullscreen", window.fullscreen, false},
        {"always_on_top", window.always_on_top, false},
        {"always_on_bottom", window.always_on_bottom, false},
        {"skip_taskbar", window.skip_taskbar, false},
        {"drag_drop_enabled", window.drag_drop_enabled, true},
        {"incognito", window.incognito, false},
    };
    // Each flag is compared to the value expected from the application's window settings, named on
    // failure.
    for (const auto& flag : flags) EXPECT_EQ(flag.value, flag.expected) << flag.setting;
}

TEST(ShellPageScript, HoldsTheBridgeAndThePluginsScripts) {
    auto backend = std::make_shared<FakeBackend>();
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(std::make_unique<DialogPlugin>());
    plugins.push_back(std::make_unique<OpenerPlugin>(false));
    Shell shell(build_application_context(), std::move(plugins), nullptr, backend);
    auto script = shell.page_script();
    EXPECT_NE(script.find("__CORVANE__"), std::string::npos);
    EXPECT_NE(script.find(")((text) => window.fakeBackend.post(text));"), std::string::npos)
        << "the bridge posts through the backend's function";
    // The shared part must not name a backend. Backend-specific text comes only from
    // bridge_post_script.
    EXPECT_EQ(script.find("webkit"), std::string::npos) << "the shared part names no backend";
    EXPECT_NE(script.find("window.alert"), std::string::npos);
    EXPECT_EQ(script.find("opener.open_url"), std::string::npos) << "link handling is off";
}

}  // namespace
}  // namespace corvane::shell
