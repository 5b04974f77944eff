#pragma once
#include <memory>
#include <utility>

namespace engine {

// Reference-counted base of every engine object. A new object starts with one reference;
// `create` functions hand that reference to the release pool, so an object nobody retains is
// freed at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Frees the object at once when the count reaches zero.
    void release();
    // Gives one reference to the release pool: released when the pool drains (step 7 of a frame).
    Ref* autorelease();
    unsigned getReferenceCount() const { return references_; }

    // Shared flag that turns false when the object is freed (what WeakRef reads).
    const std::shared_ptr<bool>& aliveFlag();

    // For create functions: runs init(), then autoreleases; frees the object and returns null
    // when init() fails. `return Ref::initAndAutorelease(new MyLayer());`
    template <class T>
    static T* initAndAutorelease(T* object) {
        if (!object->init()) {
            object->release();
            return nullptr;
        }
        object->autorelease();
        return object;
    }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned references_ = 1;
    std::shared_ptr<bool> alive_;
};

class ReleasePool {
public:
    static void add(Ref* object);
    // Releases everything handed over so far (objects handed over meanwhile wait for the next drain).
    static void drain();
    // Drains until the pool stays empty.
    static void drainAll();
    static size_t pending();
};

// Reads null once the object is freed. Keeps nothing alive.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }
    WeakRef& operator=(T* object) {
        reset(object);
        return *this;
    }
    void reset(T* object = nullptr) {
        object_ = object;
        alive_ = object ? object->aliveFlag() : nullptr;
    }
    T* get() const { return alive_ && *alive_ ? object_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* object_ = nullptr;
    std::shared_ptr<bool> alive_;
};

// Owning reference: retains on take, releases on drop.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.object_) {}
    RefPtr(RefPtr&& o) noexcept : object_(std::exchange(o.object_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(object_, o.object_);
        return *this;
    }
    ~RefPtr() {
        if (object_) object_->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
