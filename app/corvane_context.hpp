// The application's fixed configuration for the shell: identity, the window
// "main" and its icon, and the permission list of the shell and plugin
// commands that the pages may call. The pages are the embedded asset table.
#pragma once

#include "platform/result/result.hpp"
#include "platform/shell/application_context.hpp"

namespace corvane {

// The context the shell is started with; built once, on the context thread.
Result<shell::ApplicationContext> make_application_context();

shell::ApplicationContext build_application_context();

}  // namespace corvane
