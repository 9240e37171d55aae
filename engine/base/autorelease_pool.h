#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects handed over by `Ref::autorelease()` wait here and are released once
// when the pool is drained, at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every pooled object once. Objects autoreleased while draining
    // wait for the next drain.
    void clear();
    // Releases, once, the objects pooled since the pool held `mark` of them: what one
    // piece of work (an input) let go of, while older objects wait for the frame's end.
    void releaseSince(std::size_t mark);
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
