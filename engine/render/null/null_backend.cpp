/*
 * Drawing calls end as counter increments, and texture and render target handles as entries in
 * maps, so a test can run frames and read the results back. Handles are taken from running numbers
 * and not reused. The counters run on across frames, and pixel data passed in is neither read nor
 * kept.
 */
#include "engine/render/null/null_backend.h"

namespace engine {

void NullBackend::beginFrame(const FrameSetup& setup)
{
    setup_ = setup;
    ++counters_.frames;
    // A scissor left on by the last frame does not carry over; scissorRect_ keeps its old value
    // until the next scissor step.
    scissorEnabled_ = false;
}

void NullBackend::clear(const ClearCommand& /*command*/)
{
    ++counters_.clears;
}

void NullBackend::draw(const DrawBatch& batch)
{
    ++counters_.draws;
    counters_.vertices += batch.vertexCount;
}

void NullBackend::scissor(const ScissorCommand& command)
{
    ++counters_.scissorSteps;
    scissorEnabled_ = command.step == ScissorCommand::Step::Begin;
    scissorRect_ = scissorEnabled_ ? command.rect : Rect();
}

void NullBackend::stencil(const StencilCommand& /*command*/)
{
    ++counters_.stencilSteps;
}

void NullBackend::renderTarget(const RenderTargetCommand& /*command*/)
{
    ++counters_.renderTargetSteps;
}

TextureId NullBackend::createTexture(int width, int height, const std::uint8_t* /*pixels*/)
{
    // Checked before an id is taken, so a refused size uses up no number.
    if (!canMakeTexture(width, height)) return 0;
    const TextureId id = nextTexture_++;
    textures_[id] = Size(static_cast<float>(width), static_cast<float>(height));
    return id;
}

void NullBackend::updateTexture(TextureId texture, int width, int height, const std::uint8_t* /*pixels*/)
{
    const auto it = textures_.find(texture);
    // An unknown id or a refused size leaves the recorded size as it was.
    if (it != textures_.end() && canMakeTexture(width, height))
        it->second = Size(static_cast<float>(width), static_cast<float>(height));
}

void NullBackend::deleteTexture(TextureId texture)
{
    textures_.erase(texture);
}

RenderTargetId NullBackend::createRenderTarget(int width, int height, TextureId& colorTexture)
{
    colorTexture = createTexture(width, height, nullptr);
    // On a refused size both the result and colorTexture are 0, and no target is recorded.
    if (!colorTexture) return 0;
    const RenderTargetId id = nextTarget_++;
    targets_[id] = colorTexture;
    return id;
}

void NullBackend::deleteRenderTarget(RenderTargetId target)
{
    const auto it = targets_.find(target);
    if (it == targets_.end()) return;
    targets_.erase(it);
}

bool NullBackend::readPixels(RenderTargetId /*target*/, int /*width*/, int /*height*/,
                             std::vector<std::uint8_t>& /*rgba*/)
{
    // Nothing was ever drawn into pixels here.
    return false;
}

ProgramId NullBackend::createProgram(const std::string& /*vertexSource*/,
                                     const std::string& /*fragmentSource*/)
{
    // Nothing is compiled, so any source gets a fresh id, even one a real compiler would refuse.
    return nextProgram_++;
}

void NullBackend::deleteProgram(ProgramId /*program*/) {}

Size NullBackend::getTextureSize(TextureId texture) const
{
    const auto it = textures_.find(texture);
    return it == textures_.end() ? Size() : it->second;
}

}  // namespace engine
