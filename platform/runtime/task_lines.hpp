// Tasks in lines by a key: those of one key run on the pool one after the
// other, in the order spawned; the later ones wait in their line, holding
// no thread, e.g.
//   TaskLines lines(TaskPool::shared());
//   lines.spawn("graph /w core", [] { answer(build_graph()); });
// so that many identical requests that would each wait for the same thing
// (memory, a file) take one thread between them, not one each.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/runtime/task_pool.hpp"

namespace corvane {

class TaskLines {
public:
    // The pool outlives the lines.
    explicit TaskLines(TaskPool& pool) : pool_(pool) {}
    TaskLines(const TaskLines&) = delete;
    TaskLines& operator=(const TaskLines&) = delete;

    // Spawned on the pool at once when no task of its key is queued or
    // running there, else once the ones before it have returned.
    void spawn(std::string key, TaskPool::Task task);

private:
    void spawn_on_pool(std::string key, TaskPool::Task task);

    TaskPool& pool_;
    std::mutex mutex_;
    // A key is here while one of its tasks is in the pool; its line holds
    // the tasks that come after that one.
    std::unordered_map<std::string, std::deque<TaskPool::Task>> lines_;
};

}  // namespace corvane
