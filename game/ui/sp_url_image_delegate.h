#pragma once

namespace engine {
class Texture2D;
}
class SPURLImage;

// Hears that a remote image's picture has arrived. Does nothing unless overridden.
class SPURLImageDelegate {
public:
    virtual ~SPURLImageDelegate() = default;
    virtual void urlImageDidLoadTexture(SPURLImage* /*image*/, engine::Texture2D* /*texture*/) {}
};
