// One platform's window and webview: the part of the shell that is written
// once per platform (gtk/ for GTK3 and WebKitGTK). It serves the asset
// table under the application's scheme (own_origin), hands bridge messages
// to the Shell and offers the native dialogs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/result/result.hpp"
#include "platform/shell/native_ui.hpp"
#include "platform/shell/run_options.hpp"

namespace corvane::shell {

class Shell;

class Backend : public NativeUi {
public:
    // Queues work for the main loop, from any thread. It never runs in
    // place, not even on the main thread, so a caller always finishes its
    // own step first; work queued after the loop has ended may never run.
    virtual void post_to_main(std::function<void()> work) = 0;

    // Creates the window and its webview and runs the event loop until the
    // window is closed; an error when the window cannot be made.
    virtual Result<void> run(Shell& shell, const RunOptions& options) = 0;

    // How a page posts a bridge message on this platform: a script for a
    // function of the message text that returns a promise of the reply
    // text, e.g. "(text) => window.webkit.messageHandlers.corvane.postMessage(text)".
    virtual std::string bridge_post_script() const = 0;
};

// The backend of the platform the program is built for.
std::shared_ptr<Backend> make_backend();

// Sets the environment variables through which the platform's toolkit is
// configured. Called first in the process, before any other thread exists,
// as it changes the environment.
void prepare_toolkit_environment();

}  // namespace corvane::shell
