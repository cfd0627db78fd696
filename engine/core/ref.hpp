#pragma once
// Weak references to engine objects. Every node and component owns a small shared "life" cell that
// points back at it; the object clears it in its destructor. A Ref keeps the cell, never the object,
// so a Ref to something freed reads as none instead of dangling.
#include <memory>

#include "engine/core/cached_cast.hpp"

namespace engine {

struct LifeCell {
    const void* object = nullptr;
};

class Tracked {
public:
    Tracked() : life_(std::make_shared<LifeCell>(LifeCell{this})) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { life_->object = nullptr; }

    const std::shared_ptr<LifeCell>& Life() const { return life_; }

private:
    std::shared_ptr<LifeCell> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T may be an interface of a Tracked object (a component implementing IPoolObject, say): the cell
    // comes from the object, the pointer keeps its own adjustment.
    template <class U>
    Ref(U* object) : ptr_(object) {
        if (object) life_ = AsTracked(object)->Life();
    }
    template <class U>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* Get() const {
        // The object is asked for from memory while its life cell is read: for thousands of objects
        // out of the caches the two waits overlap instead of following each other. (Asking for memory
        // that is gone does no harm: nothing is read from it unless the cell says it lives.)
        __builtin_prefetch(ptr_);
        return life_ && life_->object ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { life_.reset(); ptr_ = nullptr; }

    // Identity compares what the reference was made from, alive or not.
    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_ && a.life_ == b.life_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    template <class U>
    static const Tracked* AsTracked(U* object) {
        if constexpr (std::is_base_of_v<Tracked, U>) return object;
        else return CachedCast<const Tracked>(object);
    }

    std::shared_ptr<LifeCell> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
