#pragma once

#include "engine/scene/node.h"

// Overlays size their pictures as a fraction of the screen or of the container:
// a node is scaled uniformly so that its unscaled width (or height) becomes `extent`.
// A node with nothing to measure (a picture that failed to load) keeps its scale.
namespace overlay_layout {

inline void scaleToWidth(engine::Node* node, float extent)
{
    const float width = node->getContentSize().width;
    if (width > 0.f) node->setScale(extent / width);
}

inline void scaleToHeight(engine::Node* node, float extent)
{
    const float height = node->getContentSize().height;
    if (height > 0.f) node->setScale(extent / height);
}

}  // namespace overlay_layout
