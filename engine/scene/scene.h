#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a tree the Director runs. It covers the visible size and its anchor is
// the lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);

protected:
    Scene() = default;
};

}  // namespace engine
