#pragma once
#include <cstddef>
#include <functional>

namespace engine {

// Work posted from any thread; the director runs it on the main thread in step 4 of a frame,
// in the order it was posted.
class MainQueue {
public:
    static void post(std::function<void()> work);
    // Runs what was posted before this call; work posted meanwhile waits for the next drain.
    static void drain();
    static void clear();
    static size_t pending();
};

}  // namespace engine
