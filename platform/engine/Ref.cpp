/*
 * Counts references and keeps one process-wide list of objects whose release is put off until a
 * drain. autorelease() leaves the count alone: the list takes over a reference the caller already
 * holds.
 */
#include "platform/engine/Ref.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() {
    if (alive_) *alive_ = false;
}

void Ref::retain() { ++references_; }

void Ref::release() {
    assert(references_ > 0);
    if (--references_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::add(this);
    return this;
}

const std::shared_ptr<bool>& Ref::aliveFlag() {
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

void ReleasePool::add(Ref* object) { pool().push_back(object); }

void ReleasePool::drain() {
    std::vector<Ref*> batch;
    // A release can run a destructor that adds to the pool, so the loop walks a detached batch
    // that cannot grow under it.
    batch.swap(pool());
    for (Ref* object : batch) object->release();
}

void ReleasePool::drainAll() {
    while (!pool().empty()) drain();
}

size_t ReleasePool::pending() { return pool().size(); }

}  // namespace engine
