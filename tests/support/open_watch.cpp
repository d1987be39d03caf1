#include "support/open_watch.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "support/temporary_folder.hpp"

namespace corvane::testing {
namespace {

// Whether an O_PATH open shows as an open here; older kernels report it.
bool examining_counts_as_open() {
    TemporaryFolder folder;
    folder.write("probe");
    std::string probe = folder.path_of("probe");
    int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0) return false;
    ::inotify_add_watch(inotify, probe.c_str(), IN_OPEN);
    int examined = ::open(probe.c_str(), O_PATH | O_CLOEXEC);
    if (examined >= 0) ::close(examined);
    inotify_event event{};
    bool reported = ::read(inotify, &event, sizeof event) > 0;
    ::close(inotify);
    return reported;
}

}  // namespace

OpenWatch::OpenWatch(const std::vector<std::string>& paths) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        reason_ = std::string("no inotify: ") + std::strerror(errno);
        return;
    }
    if (examining_counts_as_open()) reason_ = "this system reports examining a path (O_PATH) as an open";
    // A link is followed: what it leads to is watched. Closes are watched
    // too, though not counted: the queue merges an event into an equal one
    // still unread, so two opens in a row would count once.
    for (const std::string& path : paths) {
        int watch = ::inotify_add_watch(inotify_, path.c_str(), IN_OPEN | IN_CLOSE);
        if (watch < 0) reason_ = "cannot watch " + path + ": " + std::strerror(errno);
        watches_.push_back(watch);
    }
}

OpenWatch::~OpenWatch() {
    if (inotify_ >= 0) ::close(inotify_);
}

std::vector<int> OpenWatch::opens() {
    std::vector<int> counts(watches_.size(), 0);
    if (inotify_ < 0) return counts;
    // Events are queued by the open itself, so everything opened so far is
    // here already.
    alignas(inotify_event) char buffer[16384];
    for (ssize_t length; (length = ::read(inotify_, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            auto watch = std::find(watches_.begin(), watches_.end(), event->wd);
            // A watched folder also reports the opens of its entries, by name.
            if (watch != watches_.end() && (event->mask & IN_OPEN) && event->len == 0)
                ++counts[watch - watches_.begin()];
            at += sizeof(inotify_event) + event->len;
        }
    }
    return counts;
}

}  // namespace corvane::testing
