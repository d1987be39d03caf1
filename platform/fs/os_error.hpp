// The system's error texts in the form users of the tool see them:
//   os_error_text(ENOENT) == "No such file or directory (os error 2)"
#pragma once

#include <string>

namespace corvane::fs {

// The C locale's message for the error number, whatever locale the process set.
std::string os_error_message(int error_number);

// "{message} (os error {number})"
std::string os_error_text(int error_number);

}  // namespace corvane::fs
