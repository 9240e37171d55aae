/*
 * Keeps a flat list of owed releases, drained whole or from a remembered size onward.
 */
#include "engine/base/autorelease_pool.h"

#include <algorithm>

#include "engine/base/ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    objects_.push_back(object);
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> draining;
    // A release can run a destructor that autoreleases more objects, so the loop walks a separate
    // vector that such additions cannot reallocate.
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

void AutoreleasePool::releaseSince(std::size_t mark)
{
    if (mark >= objects_.size()) return;
    std::vector<Ref*> releasing(objects_.begin() + static_cast<std::ptrdiff_t>(mark), objects_.end());
    objects_.resize(mark);
    for (Ref* object : releasing) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
