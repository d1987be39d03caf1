/*
 * Runs tasks one key at a time: the first task of a key goes to the pool and opens its line in the
 * map, later ones wait in that line, and each finished task passes on the next one.
 */
#include "platform/runtime/task_lines.hpp"

#include <utility>

namespace corvane {

void TaskLines::spawn(std::string key, TaskPool::Task task) {
    {
        std::lock_guard lock(mutex_);
        auto [line, first] = lines_.try_emplace(key);
        if (!first) {
            line->second.push_back(std::move(task));
            return;
        }
    }
    spawn_on_pool(std::move(key), std::move(task));
}

void TaskLines::spawn_on_pool(std::string key, TaskPool::Task task) {
    pool_.spawn([this, key = std::move(key), task = std::move(task)]() mutable {
        task();
        TaskPool::Task next;
        {
            std::lock_guard lock(mutex_);
            auto line = lines_.find(key);
            // The key is erased only here, by the one task of its line in the pool, so find()
            // cannot miss.
            if (line->second.empty()) {
                lines_.erase(line);
                return;
            }
            next = std::move(line->second.front());
            line->second.pop_front();
        }
        // Behind what was queued meanwhile, so that one key does not keep a
        // worker from the others.
        spawn_on_pool(std::move(key), std::move(next));
    });
}

}  // namespace corvane
