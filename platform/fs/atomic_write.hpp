// Writes a whole file in one step: the bytes go to a private temporary file
// beside the target, which is flushed, given its final permission bits and
// renamed over the target, and the folder is flushed after the rename. A
// reader sees the old file or the new one, never a part, and neither a crash
// nor a power loss brings back the old file once the write has succeeded, e.g.
//   write_file_atomically("/w/architecture-def.json", text, IfExists::replace);
//   write_file_atomically("/home/u/graph.png", png, IfExists::replace_regular_file)
//     -> Error "not written: /home/u/graph.png is a symbolic link" when it is one
// A file that this user could not open for writing is not replaced
// ("Permission denied (os error 13)"). A writable file is written in place
// instead where a new file could not take its place whole: the folder takes
// no new file or refuses the rename, the file is mounted over another (a
// bind mount), the new file could not be given the old one's owner and
// group, or the file has other names (hard links). Space for the new bytes
// is taken before the old ones are touched, so that a full disk keeps the
// old file whole. A file that does not exist yet is written unnamed in its
// folder and linked in once complete, where the system allows it: it needs
// no rename (an append-only folder takes it) and a failure leaves nothing.
// A write in place holds the file's flock alone (descriptor_lock.hpp), so
// that readers that share it never see the file half written; it waits for
// the readers of this process, and for another program's 5 seconds at most:
// "not written: another program keeps {path} locked".
// Temporary files are named ".{name}.{pid}.{number}.tmp"; a taken name is
// skipped, and each write first removes the ones of its target that a
// killed write left behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

enum class IfExists {
    // Whatever the path names is replaced; a link itself, never its target.
    replace,
    // An existing entry is kept and the write fails with "File exists (os error 17)".
    fail,
    // Only a regular file is replaced; a link or any other kind of entry is refused.
    replace_regular_file,
};

// A regular file that is replaced keeps its permission bits (never set-id
// bits), owner and group; a new file gets the mode that the system gives a
// file created in its folder (the umask applied).
Result<void> write_file_atomically(const std::string& path, std::string_view bytes, IfExists if_exists);

}  // namespace corvane::fs
