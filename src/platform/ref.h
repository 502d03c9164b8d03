// Intrusive reference counting for engine objects, with an autorelease pool that the director
// drains at the end of every frame.
#pragma once

#include <cstddef>
#include <vector>

namespace pf {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the pool: released when the pool drains.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& get();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

template <typename T>
inline void SafeRelease(T*& object) {
    if (object) {
        object->release();
        object = nullptr;
    }
}

}  // namespace pf
