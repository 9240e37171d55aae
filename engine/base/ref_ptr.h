#pragma once

#include <utility>

#include "engine/base/ref.h"

namespace engine {

// A retaining pointer to a Ref: holds one reference for as long as it points at the object.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object)  // NOLINT: implicit on purpose, like a raw pointer
    {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.object_) {}
    RefPtr(RefPtr&& o) noexcept : object_(std::exchange(o.object_, nullptr)) {}
    ~RefPtr()
    {
        if (object_) object_->release();
    }
    RefPtr& operator=(const RefPtr& o)
    {
        reset(o.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = std::exchange(object_, std::exchange(o.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        reset(object);
        return *this;
    }

    void reset(T* object = nullptr)
    {
        if (object == object_) return;
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const T* o) const { return object_ == o; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
