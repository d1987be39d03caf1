// The JSON arguments of a command call that names a folder, the path written
// as a JSON string whatever bytes it holds, e.g.
//   path_arguments("/w")                          -> {"path":"/w"}
//   path_arguments("/w", R"("packageName":"a")")  -> {"packageName":"a","path":"/w"}
#pragma once

#include <string>
#include <string_view>

namespace corvane::testing {

// `members_before`: further members, written as they are, ahead of the path.
std::string path_arguments(std::string_view path, std::string_view members_before = {});

}  // namespace corvane::testing
