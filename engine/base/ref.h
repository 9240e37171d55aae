#pragma once

namespace engine {

// Intrusive reference count shared by every engine object. A new object starts
// with one reference held by its creator; `autorelease()` hands that reference
// to the current frame's pool, which drops it when the frame ends.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Retains `value`, releases `slot`'s old object and stores `value` in it.
template <typename T>
void assignRetained(T*& slot, T* value)
{
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
