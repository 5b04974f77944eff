#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/engine/Ref.h"

namespace engine {

class Node;
class Action;

// Per-node timers and per-frame updates, owned by the director. Game code goes through Node.
// A key names one entry per node: adding it again replaces the entry. Entries added during a
// frame start counting at the next frame; nodes outside the running scene are skipped.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr const char* kUpdateKey = "__update";

    // Every frame, in step 2, in the order added.
    void addUpdate(Node* node, const std::string& key, Callback callback);
    // Step 3: first fire after `delay` when positive, else after `interval`, then every
    // `interval`, repeat + 1 fires in all. A due timer fires as often as it is due in one frame.
    void addTimer(Node* node, const std::string& key, Callback callback, float interval, unsigned repeat,
                  float delay);
    void remove(const Node* node, const std::string& key);
    void removeAll(const Node* node);
    bool has(const Node* node, const std::string& key) const;

    void runUpdates(float dt);
    void runTimers(float dt);
    // Entries added during the frame take part from the next one.
    void endFrame();
    void clear();

private:
    struct Entry {
        Node* node;
        std::string key;
        Callback callback;
        float interval = 0;
        unsigned repeat = 0;
        double nextDue = 0;
        double elapsed = 0;
        unsigned fired = 0;
        bool alive = true;
        bool fresh = false;
    };
    void add(std::vector<Entry>& list, Entry entry);
    // Runs list entries in order; entries added meanwhile wait.
    template <class Fn>
    void forEachReady(std::vector<Entry>& list, Fn fn);
    static void fireDue(std::vector<Entry>& list, size_t index, float dt);

    std::vector<Entry> updates_;
    std::vector<Entry> timers_;
    int iterating_ = 0;
};

// Running actions in the order they were started; owned by the director.
class ActionManager {
public:
    void add(Action* action, Node* target);
    // Steps the actions present when the step begins; actions started meanwhile wait.
    void step(float dt);
    void removeAll(const Node* target);
    void remove(Action* action);
    void removeByTag(const Node* target, int tag);
    Action* findByTag(const Node* target, int tag) const;
    size_t countRunning(const Node* target) const;
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool started = false;
        bool alive = true;
    };
    static void stopEntry(Entry& entry);
    void compact();

    std::vector<Entry> entries_;
    int iterating_ = 0;
};

}  // namespace engine
