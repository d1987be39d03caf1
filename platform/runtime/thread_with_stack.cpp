/*
 * Starts a POSIX thread with the asked stack size and joins it before returning, so the body and
 * its start data stay on the caller's stack for the whole run.
 */
#include "platform/runtime/thread_with_stack.hpp"

#include <pthread.h>

#include "platform/fs/os_error.hpp"

namespace corvane {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* data) {
    auto* start = static_cast<ThreadStart*>(data);
    pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
    start->body();
    return nullptr;
}

}  // namespace

Result<void> run_on_new_thread(std::size_t stack_size, const std::string& name, std::function<void()> body) {
    ThreadStart start{name, std::move(body)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread;
    if (error == 0) error = pthread_create(&thread, &attributes, thread_main, &start);
    pthread_attr_destroy(&attributes);
    // A stack size the system refuses also lands here, with no thread created and so none to join.
    if (error != 0) return Error{fs::os_error_text(error)};
    pthread_join(thread, nullptr);
    return {};
}

}  // namespace corvane
