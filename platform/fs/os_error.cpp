#include "platform/fs/os_error.hpp"

#include <locale.h>
#include <string.h>

namespace corvane::fs {

std::string os_error_message(int error_number) {
    // The window's toolkit switches the process to the user's locale; these
    // texts stay English so that they read the same everywhere.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strerror_l(error_number, c_locale);
}

std::string os_error_text(int error_number) {
    return os_error_message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace corvane::fs
