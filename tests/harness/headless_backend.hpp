// The harness's stand-in for a window, under the real Shell: its main loop
// is one thread that runs the posted work in order, its pages post through
// `window.__corvanePost(text)` (which the browser tests provide), and it has
// no native dialogs: they answer as if cancelled. e.g.
//   auto backend = std::make_shared<HeadlessBackend>();
//   Shell shell(context, plugins, handler, backend);
//   backend->post_to_main([&] { shell.handle_message(text, caller, reply); });
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/shell/backend.hpp"

namespace corvane::harness {

class HeadlessBackend final : public shell::Backend {
public:
    HeadlessBackend();
    // Runs the work still queued, then ends the loop.
    ~HeadlessBackend() override;

    void post_to_main(std::function<void()> work) override;
    Result<void> run(shell::Shell& shell, const shell::RunOptions& options) override;
    std::string bridge_post_script() const override;

    void choose_paths(const shell::OpenDialogOptions& options,
                      std::function<void(std::vector<std::string>)> done) override;
    void choose_save_path(const shell::SaveDialogOptions& options,
                          std::function<void(std::optional<std::string>)> done) override;
    void show_message(const shell::MessageOptions& options, std::function<void()> done) override;
    void ask(const shell::MessageOptions& options, shell::QuestionButtons buttons,
             std::function<void(bool)> done) override;
    Result<void> open_address(const std::string& address) override;

private:
    void run_loop();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> work_;
    bool ending_ = false;
    std::thread loop_;
};

}  // namespace corvane::harness
