#include "platform/engine/MainQueue.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
};

Queue& queue() {
    static Queue instance;
    return instance;
}

}  // namespace

void MainQueue::post(std::function<void()> work) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

void MainQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.work);
    }
    // Runs outside the lock: the work may post more, which waits for the next drain.
    for (auto& work : batch) {
        if (work) work();
    }
}

void MainQueue::clear() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.work.clear();
}

size_t MainQueue::pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

}  // namespace engine
