/*
 * Runs the per-frame callbacks, timers and actions of nodes. Scheduler and ActionManager both step
 * their vectors by index, since a callback may add entries and move the storage. While a walk is
 * in progress a removed entry is only marked dead, so indexes stay valid, and it is erased once
 * the outermost walk ends. A scheduler entry added during a frame is also marked fresh and sits
 * out until endFrame() clears the mark.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"

namespace engine {

namespace {
// Frame times are sums of floats; a timer due within this margin counts as due.
constexpr double kTimeEpsilon = 1e-6;

template <class E>
void dropDead(std::vector<E>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const E& e) { return !e.alive; }), list.end());
}
}  // namespace

// --- Scheduler --------------------------------------------------------------------------------

void Scheduler::add(std::vector<Entry>& list, Entry entry) {
    // Clears the key from both lists, so a node cannot hold an update and a timer under one key at
    // once.
    remove(entry.node, entry.key);
    entry.fresh = Director::get().inFrame();
    list.push_back(std::move(entry));
}

void Scheduler::addUpdate(Node* node, const std::string& key, Callback callback) {
    Entry entry{node, key, std::move(callback)};
    entry.repeat = kRepeatForever;
    add(updates_, std::move(entry));
}

void Scheduler::addTimer(Node* node, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay) {
    Entry entry{node, key, std::move(callback)};
    entry.interval = std::max(interval, 0.0f);
    entry.repeat = repeat;
    // With delay 1 and interval 0.5 the timer is due at 1, 1.5 and 2 seconds of its own elapsed
    // time.
    entry.nextDue = delay > 0 ? delay : entry.interval;
    add(timers_, std::move(entry));
}

void Scheduler::remove(const Node* node, const std::string& key) {
    for (auto* list : {&updates_, &timers_})
        for (Entry& e : *list)
            if (e.alive && e.node == node && e.key == key) e.alive = false;
    if (!iterating_) {
        dropDead(updates_);
        dropDead(timers_);
    }
}

void Scheduler::removeAll(const Node* node) {
    for (auto* list : {&updates_, &timers_})
        for (Entry& e : *list)
            if (e.node == node) e.alive = false;
    if (!iterating_) {
        dropDead(updates_);
        dropDead(timers_);
    }
}

bool Scheduler::has(const Node* node, const std::string& key) const {
    for (const auto* list : {&updates_, &timers_})
        for (const Entry& e : *list)
            if (e.alive && e.node == node && e.key == key) return true;
    return false;
}

template <class Fn>
void Scheduler::forEachReady(std::vector<Entry>& list, Fn fn) {
    // A counter, not a flag: a walk started inside another must not erase entries the outer one
    // still indexes.
    ++iterating_;
    // Fixed before the loop, so entries appended by callbacks are not reached in this walk.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = list[i];
        if (e.alive && !e.fresh && e.node->isRunning()) fn(i);
    }
    --iterating_;
    if (!iterating_) {
        dropDead(updates_);
        dropDead(timers_);
    }
}

void Scheduler::runUpdates(float dt) {
    forEachReady(updates_, [&](size_t i) {
        Callback callback = updates_[i].callback;  // the entry may be replaced inside the call
        callback(dt);
    });
}

void Scheduler::fireDue(std::vector<Entry>& list, size_t index, float dt) {
    list[index].elapsed += dt;
    while (list[index].alive && list[index].node->isRunning() &&
           list[index].elapsed + kTimeEpsilon >= list[index].nextDue) {
        Entry& e = list[index];
        ++e.fired;
        // With repeat 2 the third fire makes fired 3, which exceeds 2 and retires the timer. This
        // comes before the call, so the last callback already sees the timer as gone.
        if (e.repeat != kRepeatForever && e.fired > e.repeat) e.alive = false;
        e.nextDue += e.interval;
        // What the call and the break need is copied out first, because the callback may add a
        // timer and leave e dangling.
        bool oncePerFrame = e.interval <= 0;
        float argument = e.interval > 0 ? e.interval : dt;
        Callback callback = e.callback;
        callback(argument);
        // A zero interval does not move nextDue, so without this break the loop would not end.
        if (oncePerFrame) break;
    }
}

void Scheduler::runTimers(float dt) {
    forEachReady(timers_, [&](size_t i) { fireDue(timers_, i, dt); });
}

void Scheduler::endFrame() {
    for (auto* list : {&updates_, &timers_})
        for (Entry& e : *list) e.fresh = false;
}

void Scheduler::clear() {
    updates_.clear();
    timers_.clear();
}

// --- ActionManager ----------------------------------------------------------------------------

void ActionManager::add(Action* action, Node* target) {
    entries_.push_back(Entry{RefPtr<Action>(action), target});
}

void ActionManager::step(float dt) {
    ++iterating_;
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[i].alive || !entries_[i].target->isRunning()) continue;
        RefPtr<Action> action = entries_[i].action;  // stays alive if stopped inside its own step
        // Starting waits for the first step in which the target is running, so an action given to
        // a node outside the scene begins only once that node runs.
        if (!entries_[i].started) {
            entries_[i].started = true;
            action->startWithTarget(entries_[i].target);
        }
        action->advance(dt);
        if (action->isDone()) entries_[i].alive = false;
    }
    --iterating_;
    compact();
}

void ActionManager::stopEntry(Entry& entry) {
    if (!entry.alive) return;
    // Marked before stop() is called, so a second request for the same entry, even from inside
    // stop(), returns at once.
    entry.alive = false;
    // Composites see the stop and leave their step at once.
    if (entry.started) entry.action->stop();
}

void ActionManager::compact() {
    if (!iterating_) dropDead(entries_);
}

void ActionManager::removeAll(const Node* target) {
    for (Entry& e : entries_)
        if (e.target == target) stopEntry(e);
    compact();
}

void ActionManager::remove(Action* action) {
    for (Entry& e : entries_)
        if (e.action.get() == action) stopEntry(e);
    compact();
}

void ActionManager::removeByTag(const Node* target, int tag) {
    for (Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            stopEntry(e);
            // Stops only the oldest live match; later actions with the same tag run on.
            break;
        }
    compact();
}

Action* ActionManager::findByTag(const Node* target, int tag) const {
    for (const Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::countRunning(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.alive && e.target == target && !e.action->isDone();
    }));
}

void ActionManager::clear() { entries_.clear(); }

}  // namespace engine
