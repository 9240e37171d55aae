#pragma once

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
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
