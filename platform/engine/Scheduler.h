#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/engine/Ref.h"

namespace engine {

class Node;
class Action;

// Per-node timers and per-frame updates, owned by the director. Game code goes through Node.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr const char* kUpdateKey = "__update";

    // interval 0 = every frame (step 2); otherwise a timer (step 3).
    void add(Node* node, const std::string& key, Callback callback, float interval, unsigned repeat,
             float delay);
    void remove(Node* node, const std::string& key);
    void removeAll(Node* node);
    bool has(const Node* node, const std::string& key) const;

    void runUpdates(float dt);
    void runTimers(float dt);
    void clear();

private:
    struct Entry {
        Node* node;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned fired = 0;
        bool alive = true;
    };
    void run(std::vector<Entry>& list, float dt, bool timers);
    static void fireDue(Entry& entry, float dt);
    static void compact(std::vector<Entry>& list);

    std::vector<Entry> updates_;
    std::vector<Entry> timers_;
};

// Running actions in the order they were started; owned by the director.
class ActionManager {
public:
    void add(Action* action, Node* target);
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
        bool alive = true;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
