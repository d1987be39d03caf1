// The start-up of the application: brings up the shell with its plugins and
// the command dispatcher, builds the application context on its own thread
// and runs the window until it is closed. The exit status: 0, or 101 after a
// message on standard error when the window cannot be started.
//   int main(int argc, char** argv) { return corvane::run(argc, argv); }
// "--automation" lets a WebDriver drive the window (for tests).
#pragma once

namespace corvane {

int run(int argc, char** argv);

}  // namespace corvane
