/*
 * Implements a windowless backend whose main loop is one thread that drains a queue of posted work
 * in order under a mutex. Dialogs answer as cancelled through that same queue, and running a
 * window or opening an address fails.
 */
#include "harness/headless_backend.hpp"

namespace corvane::harness {

// The thread starts here, so loop_ is declared after the mutex, condition and queue that it uses.
HeadlessBackend::HeadlessBackend() : loop_([this] { run_loop(); }) {}

HeadlessBackend::~HeadlessBackend() {
    {
        std::lock_guard lock(mutex_);
        // ending_ is set under the lock so the loop cannot miss it between its check and its wait.
        ending_ = true;
    }
    queued_.notify_one();
    loop_.join();
}

void HeadlessBackend::post_to_main(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    queued_.notify_one();
}

void HeadlessBackend::run_loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait(lock, [this] { return ending_ || !work_.empty(); });
        // The loop returns only once ending_ is set and the queue is empty, so work posted before
        // destruction still runs.
        if (work_.empty()) return;
        auto work = std::move(work_.front());
        work_.pop_front();
        // The lock is released while work runs, so that work can post further work without
        // deadlocking.
        lock.unlock();
        work();
        lock.lock();
    }
}

Result<void> HeadlessBackend::run(shell::Shell&, const shell::RunOptions&) {
    return Error{"the harness has no window to run"};
}

std::string HeadlessBackend::bridge_post_script() const { return "(text) => window.__corvanePost(text)"; }

void HeadlessBackend::choose_paths(const shell::OpenDialogOptions&,
                                   std::function<void(std::vector<std::string>)> done) {
    // Even a cancelled dialog answers later on the loop, never inside this call.
    post_to_main([done = std::move(done)] { done({}); });
}

void HeadlessBackend::choose_save_path(const shell::SaveDialogOptions&,
                                       std::function<void(std::optional<std::string>)> done) {
    post_to_main([done = std::move(done)] { done(std::nullopt); });
}

void HeadlessBackend::show_message(const shell::MessageOptions&, std::function<void()> done) {
    post_to_main(std::move(done));
}

void HeadlessBackend::ask(const shell::MessageOptions&, shell::QuestionButtons, std::function<void(bool)> done) {
    post_to_main([done = std::move(done)] { done(false); });
}

Result<void> HeadlessBackend::open_address(const std::string&) { return Error{"the harness opens no address"}; }

}  // namespace corvane::harness
