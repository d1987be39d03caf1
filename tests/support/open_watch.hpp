// Counts how often files or folders are opened, through inotify, so that a
// test can tell that a read opened a file once, or never opened it at all,
// or how often a folder was listed, e.g.
//   OpenWatch watch({"/w/Cargo.toml", "/w/src/lib.rs"});
//   extract_workspace_graph("/w");
//   EXPECT_EQ(watch.opens(), (std::vector<int>{1, 0}));
// Opens that only examine a path (O_PATH) are not counted; where this
// system counts them, `usable()` is false and says why in `reason()`.
#pragma once

#include <string>
#include <vector>

namespace corvane::testing {

class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& paths);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool usable() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

    // The opens of each watched path since the last call, in the order given.
    std::vector<int> opens();

private:
    int inotify_ = -1;
    std::vector<int> watches_;
    std::string reason_;
};

}  // namespace corvane::testing
