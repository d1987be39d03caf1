/*
 * Granted paths sit in a mutex-guarded set; take removes only an exact byte match, so each grant
 * admits one write.
 */
#include "platform/shell/save_grants.hpp"

namespace corvane::shell {

void SaveGrants::grant(std::string path) {
    std::lock_guard lock(mutex_);
    paths_.insert(std::move(path));
}

bool SaveGrants::take(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto found = paths_.find(path);
    if (found == paths_.end()) return false;
    paths_.erase(found);
    return true;
}

}  // namespace corvane::shell
