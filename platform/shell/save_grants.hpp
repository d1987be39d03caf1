// The files the save dialog has just returned: each admits one write to
// exactly that path, so an export can be written wherever the user chose,
// and nowhere else beyond the file scope.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace corvane::shell {

class SaveGrants {
public:
    void grant(std::string path);
    // True, and the grant is used up, when the path was granted.
    bool take(std::string_view path);

private:
    std::mutex mutex_;
    std::set<std::string, std::less<>> paths_;
};

}  // namespace corvane::shell
