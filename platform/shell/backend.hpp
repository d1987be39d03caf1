// One platform's window and webview: the part of the shell that is written
// once per platform (gtk/ for GTK3 and WebKitGTK). It serves the asset
// table under the application's scheme, hands bridge messages to the Shell
// and offers the native dialogs.
#pragma once

#include <functional>
#include <memory>

#include "platform/result/result.hpp"
#include "platform/shell/native_ui.hpp"

namespace corvane::shell {

class Shell;

struct RunOptions {
    bool automation = false;  // lets a WebDriver drive the window
};

class Backend : public NativeUi {
public:
    // Runs work on the main thread: at once when called there, else soon.
    virtual void post_to_main(std::function<void()> work) = 0;

    // Creates the window and its webview and runs the event loop until the
    // window is closed; an error when the window cannot be made.
    virtual Result<void> run(Shell& shell, const RunOptions& options) = 0;
};

// The backend of the platform the program is built for.
std::unique_ptr<Backend> make_backend();

}  // namespace corvane::shell
