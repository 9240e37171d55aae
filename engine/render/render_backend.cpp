/*
 * Tests a texture size against the backend's own limit before anything is made; a side exactly at
 * the limit passes.
 */
#include "engine/render/render_backend.h"

#include "engine/base/log.h"

namespace engine {

bool RenderBackend::canMakeTexture(int width, int height) const
{
    if (width <= 0 || height <= 0) return false;
    const int most = getMaxTextureSize();
    if (width <= most && height <= most) return true;
    log("%s: no %dx%d texture: its sides may be at most %d", getName(), width, height, most);
    return false;
}

}  // namespace engine
