#include "engine/render/gles2/gles2_backend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/draw_planner.h"
#include "engine/render/image.h"

namespace engine {

namespace {

// The ortho projection of a world `w` x `h` points onto the viewport, column-major.
void orthoProjection(float w, float h, float out[16])
{
    std::fill(out, out + 16, 0.f);
    // Maps 0..w and 0..h to -1..1. With w = 540 the factor is 2/540, so x = 0 lands on -1 and x =
    // 540 on 1 after the shift in out[12]. An empty world falls back to a factor of 1 instead of
    // dividing by zero.
    out[0] = w > 0.f ? 2.f / w : 1.f;
    out[5] = h > 0.f ? 2.f / h : 1.f;
    out[10] = -1.f;
    out[12] = -1.f;
    out[13] = -1.f;
    out[15] = 1.f;
}

GLuint makeTexture(int width, int height, const std::uint8_t* pixels)
{
    // The new texture is left bound, so callers have to bring boundTexture_ up to date. Null
    // pixels reserve storage with undefined contents, which createRenderTarget clears afterwards.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Pictures of any size: no mipmaps and clamped edges keep them legal in GLES2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows come without padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

}  // namespace

std::unique_ptr<Gles2Backend> Gles2Backend::create()
{
    // GL returns null here when no context is current on this thread.
    if (!glGetString(GL_VERSION)) {
        log("GLES2: no current OpenGL ES context");
        return nullptr;
    }
    std::unique_ptr<Gles2Backend> backend(new Gles2Backend());
    if (!backend->init()) return nullptr;
    return backend;
}

bool Gles2Backend::init()
{
    // Only what the first pictures are drawn with is compiled now; the rest waits for the
    // frames after the first (warmUpNext), or for the first draw that needs it.
    if (!buildProgram(program::kTextureColor)) return false;
    // Render targets bring a stencil of their size: the smaller limit holds for both.
    GLint textureSide = 0, renderbufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    maxTextureSize_ =
        std::max(64, std::min(textureSide, renderbufferSide > 0 ? renderbufferSide : textureSide));
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(1, 1, white);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Drawing may come before the first frame (a render texture flushed at start-up).
    resetState();
    for (const ProgramId program :
         {program::kTextureColor, program::kColor, program::kTextureColorAlphaTest}) {
        for (const BlendFunc& blend :
             {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE}) {
            warmUps_.push_back(WarmUp{program, blend});
            if (program == program::kTextureColorAlphaTest) break;
        }
    }
#ifdef PRISMO_COMPILE_SHADERS_BEFORE_THE_FIRST_FRAME
    while (!warmUps_.empty()) warmUpNext();
#endif
    return true;
}

bool Gles2Backend::buildProgram(ProgramId id)
{
    // A program the driver refused once is not tried, and logged, again on every draw.
    if (refusedPrograms_.count(id)) return false;
    const char* fragment = nullptr;
    switch (id) {
        case program::kTextureColor:
            fragment = gles2_shaders::kTextureColorFragment;
            break;
        case program::kColor:
            fragment = gles2_shaders::kColorFragment;
            break;
        case program::kTextureColorAlphaTest:
            fragment = gles2_shaders::kTextureColorAlphaTestFragment;
            break;
        default:
            return false;
    }
    auto built = std::make_unique<Gles2Program>();
    if (!built->build(gles2_shaders::kVertex, fragment)) {
        refusedPrograms_.insert(id);
        return false;
    }
    programs_[id] = std::move(built);
    usedProgram_ = 0;
    return true;
}

// A software driver compiles each program again for every blend it is drawn with, on the
// first draw that needs it: tens of milliseconds with a cold shader cache. Compiling them
// all before the first frame held that frame back, and compiling them on first need
// stalls the frame that needs them; one program and blend a frame, drawn as one pixel
// before the frame's clear covers it, spreads the work over the splash's quiet frames.
void Gles2Backend::warmUpNext()
{
    const WarmUp next = warmUps_.front();
    // A program is compiled on a frame of its own, and each of its blends on one after.
    if (!programs_.count(next.program)) {
        if (!buildProgram(next.program) || next.program == program::kTextureColorAlphaTest)
            warmUps_.erase(warmUps_.begin());
        return;
    }
    warmUps_.erase(warmUps_.begin());
    // A clipping mask's alpha test draws into the stencil alone: compiling it is enough.
    if (next.program == program::kTextureColorAlphaTest) return;
    const Surface saved = surface_;
    surface_ = Surface{};
    surface_.viewport = Rect(0.f, 0.f, 1.f, 1.f);
    surface_.world = Size(1.f, 1.f);
    applySurface();
    const Vertex corner[3] = {Vertex{Vec2(0.f, 0.f), Color4B(0, 0, 0, 0), Vec2()},
                              Vertex{Vec2(1.f, 0.f), Color4B(0, 0, 0, 0), Vec2(1.f, 0.f)},
                              Vertex{Vec2(0.f, 1.f), Color4B(0, 0, 0, 0), Vec2(0.f, 1.f)}};
    DrawBatch batch;
    batch.vertices = corner;
    batch.vertexCount = 3;
    batch.material.program = next.program;
    batch.material.blend = next.blend;
    draw(batch);
    surface_ = saved;
    applySurface();
    resetState();
}

Gles2Backend::~Gles2Backend()
{
    // The colour texture of a target is not deleted in this loop: it is also listed in textures_,
    // which the next loop empties once.
    for (const auto& [id, target] : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        if (target.stencil) glDeleteRenderbuffers(1, &target.stencil);
    }
    for (const auto& [id, texture] : textures_) glDeleteTextures(1, &texture);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    programs_.clear();
}

// --- frame and surfaces ----------------------------------------------------------------

void Gles2Backend::beginFrame(const FrameSetup& setup)
{
    // Not the first frame: it shows as soon as it can.
    if (framesBegun_++ > 0 && !warmUps_.empty()) warmUpNext();
    surfaceStack_.clear();
    surface_ = Surface{};
    surface_.viewport = setup.viewport;
    surface_.world = setup.worldPoints;
    // Whatever touched GL between frames, start from a known state.
    resetState();
    // The whole surface is cleared, borders included.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, static_cast<GLsizei>(setup.surfacePixels.width),
               static_cast<GLsizei>(setup.surfacePixels.height));
    // Held until the first command: a whole-surface clear coming first gives its colour.
    frameClearPending_ = true;
    applySurface();
}

void Gles2Backend::clearFrame(const Color4F& colour)
{
    frameClearPending_ = false;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    // Only colour: nothing tests depth, and every clipping mask clears its own stencil bit
    // before it draws. Clearing the stencil, which shares its buffer with the depth,
    // was a read and a write of every pixel each frame on a software rasteriser.
    glClear(GL_COLOR_BUFFER_BIT);
    if (surface_.scissorEnabled) glEnable(GL_SCISSOR_TEST);
    screenJustCleared_ = true;
}

void Gles2Backend::settleFrameClear()
{
    if (!frameClearPending_) return;
    const GLuint framebuffer = surface_.framebuffer;
    if (framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearFrame(Color4F(0.f, 0.f, 0.f, 1.f));
    if (framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void Gles2Backend::endFrame()
{
    settleFrameClear();
    glFlush();
}

void Gles2Backend::resetState()
{
    // These are values no real draw asks for, so the next one sends its texture, program and blend
    // again. The projection and threshold caches stay, because uniforms live in the program object
    // and survive outside changes of binding.
    boundTexture_ = 0;
    usedProgram_ = 0;
    blend_ = BlendFunc{0xFFFFFFFFu, 0xFFFFFFFFu};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    // Enabled once here; draw only sets the pointers.
    glEnableVertexAttribArray(Gles2Program::kPositionAttribute);
    glEnableVertexAttribArray(Gles2Program::kColorAttribute);
    glEnableVertexAttribArray(Gles2Program::kTexCoordAttribute);
}

void Gles2Backend::applySurface()
{
    // GL has one viewport, scissor and stencil setting shared by all framebuffers, so moving to
    // another surface means sending all of them again, not just the binding.
    glBindFramebuffer(GL_FRAMEBUFFER, surface_.framebuffer);
    glViewport(static_cast<GLint>(std::lround(surface_.viewport.origin.x)),
               static_cast<GLint>(std::lround(surface_.viewport.origin.y)),
               static_cast<GLsizei>(std::lround(surface_.viewport.size.width)),
               static_cast<GLsizei>(std::lround(surface_.viewport.size.height)));
    orthoProjection(surface_.world.width, surface_.world.height, projection_);
    // Marks the matrix in every program as out of date; useProgram uploads it when a program is
    // next used.
    ++projectionVersion_;
    if (surface_.scissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(surface_.scissorPixels.origin.x),
                  static_cast<GLint>(surface_.scissorPixels.origin.y),
                  static_cast<GLsizei>(surface_.scissorPixels.size.width),
                  static_cast<GLsizei>(surface_.scissorPixels.size.height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    applyStencil();
}

void Gles2Backend::renderTarget(const RenderTargetCommand& command)
{
    settleFrameClear();
    if (command.step == RenderTargetCommand::Step::End) {
        if (surfaceStack_.empty()) return;
        surface_ = std::move(surfaceStack_.back());
        surfaceStack_.pop_back();
        applySurface();
        return;
    }
    const auto it = targets_.find(command.target);
    if (it == targets_.end()) {
        log("GLES2: drawing into unknown render target %u", command.target);
        // Pair the coming End, and let nothing meant for the target land on the screen.
        surfaceStack_.push_back(surface_);
        surface_.discard = true;
        return;
    }
    surfaceStack_.push_back(surface_);
    surface_ = Surface{};
    surface_.framebuffer = it->second.framebuffer;
    surface_.viewport =
        command.viewport.size.width > 0.f && command.viewport.size.height > 0.f
            ? command.viewport
            : Rect(0.f, 0.f, static_cast<float>(it->second.width), static_cast<float>(it->second.height));
    surface_.world = command.pointSize.width > 0.f && command.pointSize.height > 0.f
                         ? command.pointSize
                         : Size(static_cast<float>(it->second.width), static_cast<float>(it->second.height));
    applySurface();
}

void Gles2Backend::clear(const ClearCommand& command)
{
    if (surface_.discard) return;
    if (frameClearPending_ && surface_.framebuffer == 0 && !surface_.scissorEnabled &&
        surface_.stencil.empty() && command.clearColor) {
        // The frame's own clear, in the colour asked for (the stencil needs none, see clearFrame).
        clearFrame(command.color);
        return;
    }
    settleFrameClear();
    // A clear of the screen to opaque black before anything is drawn repeats the frame's
    // own (the stencil needs none, see beginFrame): a whole surface written for nothing.
    const bool repeat = screenJustCleared_ && surface_.framebuffer == 0 && !surface_.scissorEnabled &&
                        surface_.stencil.empty() &&
                        (!command.clearColor || (command.color.r == 0.f && command.color.g == 0.f &&
                                                 command.color.b == 0.f && command.color.a == 1.f));
    if (repeat) return;
    GLbitfield bits = 0;
    if (command.clearColor) {
        glClearColor(command.color.r, command.color.g, command.color.b, command.color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (command.clearStencil) {
        glClearStencil(0);
        glStencilMask(0xFF);
        // With the depth the stencil is one plain fill, not a masked rewrite of the pair.
        bits |= GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    screenJustCleared_ = false;
    applyStencil();
}

bool Gles2Backend::fillRect(const Rect& worldRect, const Color4F& color)
{
    if (surface_.discard) return true;
    settleFrameClear();
    // Inside a clipping mask the stencil decides, which a clear would ignore.
    if (!surface_.stencil.empty()) return false;
    // Exactly the pixels the quad would cover; an edge through a row of pixel centres is
    // left to the rasteriser's own rule.
    int covered[4];
    if (!DrawPlanner::quadPixels(worldRect, surface_.viewport, surface_.world, covered)) return false;
    int x0 = covered[0], x1 = covered[1], y0 = covered[2], y1 = covered[3];
    if (surface_.scissorEnabled) {
        x0 = std::max(x0, static_cast<int>(surface_.scissorPixels.getMinX()));
        x1 = std::min(x1, static_cast<int>(surface_.scissorPixels.getMaxX()));
        y0 = std::max(y0, static_cast<int>(surface_.scissorPixels.getMinY()));
        y1 = std::min(y1, static_cast<int>(surface_.scissorPixels.getMaxY()));
    }
    screenJustCleared_ = false;
    if (x1 <= x0 || y1 <= y0) return true;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (surface_.scissorEnabled) {
        glScissor(static_cast<GLint>(surface_.scissorPixels.origin.x),
                  static_cast<GLint>(surface_.scissorPixels.origin.y),
                  static_cast<GLsizei>(surface_.scissorPixels.size.width),
                  static_cast<GLsizei>(surface_.scissorPixels.size.height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    return true;
}

void Gles2Backend::scissor(const ScissorCommand& command)
{
    // Scissors do not nest: a new start replaces the rectangle and End switches the test off.
    if (command.step == ScissorCommand::Step::End) {
        surface_.scissorEnabled = false;
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // World points to the target's pixels, rounded outward.
    const float sx = surface_.world.width > 0.f ? surface_.viewport.size.width / surface_.world.width : 1.f;
    const float sy =
        surface_.world.height > 0.f ? surface_.viewport.size.height / surface_.world.height : 1.f;
    // At 1.5 pixels a point, a rectangle from x = 1 with width 3 spans 1.5 to 6, which becomes 1
    // to 6: five pixels, with the half-covered one kept.
    const float x0 = std::floor(surface_.viewport.origin.x + command.rect.origin.x * sx);
    const float y0 = std::floor(surface_.viewport.origin.y + command.rect.origin.y * sy);
    const float x1 =
        std::ceil(surface_.viewport.origin.x + (command.rect.origin.x + command.rect.size.width) * sx);
    const float y1 =
        std::ceil(surface_.viewport.origin.y + (command.rect.origin.y + command.rect.size.height) * sy);
    surface_.scissorEnabled = true;
    // GL rejects negative sizes, so an inverted rectangle becomes an empty one. The pixels are
    // stored because applySurface and fillRect send them again later.
    surface_.scissorPixels = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0),
              static_cast<GLsizei>(surface_.scissorPixels.size.width),
              static_cast<GLsizei>(surface_.scissorPixels.size.height));
}

// --- clipping ---------------------------------------------------------------------------

// Each nesting level of clipping owns one stencil bit. Content draws where every
// level's bit is as it asks: set for a plain clipper, clear for an inverted one.
void Gles2Backend::stencil(const StencilCommand& command)
{
    settleFrameClear();
    screenJustCleared_ = false;
    std::vector<StencilLevel>& levels = surface_.stencil;
    switch (command.step) {
        case StencilCommand::Step::BeginMask: {
            StencilLevel level;
            level.bit = 1u << (std::clamp(command.level, 1, 8) - 1);
            level.inverted = command.inverted;
            level.alphaThreshold = command.alphaThreshold;
            level.drawingMask = true;
            levels.push_back(level);
            glEnable(GL_STENCIL_TEST);
            glStencilMask(level.bit);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            break;
        }
        case StencilCommand::Step::BeginContent:
            if (!levels.empty()) levels.back().drawingMask = false;
            break;
        case StencilCommand::Step::End:
            if (!levels.empty()) levels.pop_back();
            break;
    }
    applyStencil();
}

void Gles2Backend::applyStencil()
{
    const std::vector<StencilLevel>& levels = surface_.stencil;
    // Without levels the colour and stencil masks are opened again, since a mask or content step
    // may have closed them.
    if (levels.empty()) {
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const StencilLevel& top = levels.back();
    if (top.drawingMask) {
        // The mask only marks its bit; nothing reaches the colour buffer.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(top.bit);
        // GL_NEVER fails every fragment, which makes the stencil-fail operation, GL_REPLACE, write
        // the bit wherever the mask is drawn. Outer levels are not tested here; the content test
        // below combines them all.
        glStencilFunc(GL_NEVER, static_cast<GLint>(top.bit), top.bit);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
        return;
    }
    // With a plain clipper on bit 1 and an inverted one on bit 2, mask is 3 and ref is 1: content
    // shows where the first bit is set and the second is clear.
    GLuint mask = 0, ref = 0;
    for (const StencilLevel& level : levels) {
        mask |= level.bit;
        if (!level.inverted) ref |= level.bit;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Content must not alter the marks, because whatever is drawn after it on this level is tested
    // against them too.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// --- drawing ----------------------------------------------------------------------------

Gles2Program* Gles2Backend::programFor(const Material& material, float& alphaThreshold)
{
    ProgramId id = material.program;
    alphaThreshold = material.alphaThreshold;
    // A clipping mask with a threshold keeps only its fragments above it.
    const std::vector<StencilLevel>& levels = surface_.stencil;
    if (!levels.empty() && levels.back().drawingMask && levels.back().alphaThreshold < 1.f &&
        (id == program::kTextureColor || id == program::kColor)) {
        id = program::kTextureColorAlphaTest;
        alphaThreshold = levels.back().alphaThreshold;
    }
    auto it = programs_.find(id);
    // A built-in program the warm-up has not reached yet is compiled now.
    if (it == programs_.end() && id < program::kFirstCustom && buildProgram(id)) it = programs_.find(id);
    if (it == programs_.end()) return programs_[program::kTextureColor].get();
    return it->second.get();
}

void Gles2Backend::useProgram(Gles2Program& program)
{
    // glUniform calls act on the program in use, so the switch has to come before the upload.
    if (usedProgram_ != program.id()) {
        glUseProgram(program.id());
        usedProgram_ = program.id();
    }
    // Each program keeps its own copy of the matrix. After one change of surface, two programs in
    // turn upload it once each, and further draws with them upload nothing.
    if (program.projectionVersion != projectionVersion_) {
        glUniformMatrix4fv(program.mvpLocation(), 1, GL_FALSE, projection_);
        program.projectionVersion = projectionVersion_;
    }
}

void Gles2Backend::draw(const DrawBatch& batch)
{
    if (!batch.vertices || batch.vertexCount == 0 || surface_.discard) return;
    settleFrameClear();
    screenJustCleared_ = false;
    float alphaThreshold = 0.f;
    Gles2Program* program = programFor(batch.material, alphaThreshold);
    if (!program) return;
    useProgram(*program);
    if (program->alphaThresholdLocation() >= 0 && program->alphaThreshold != alphaThreshold) {
        glUniform1f(program->alphaThresholdLocation(), alphaThreshold);
        program->alphaThreshold = alphaThreshold;
    }

    GLuint texture = whiteTexture_;
    if (batch.material.texture) {
        const auto it = textures_.find(batch.material.texture);
        if (it != textures_.end()) texture = it->second;
    }
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    if (batch.material.blend != blend_) {
        glBlendFunc(batch.material.blend.src, batch.material.blend.dst);
        blend_ = batch.material.blend;
    }

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertexCount * sizeof(Vertex)), batch.vertices,
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(Gles2Program::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(Gles2Program::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(Gles2Program::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));

    const GLenum mode = batch.primitive == Primitive::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    if (batch.indices && batch.indexCount > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(batch.indexCount * sizeof(std::uint16_t)), batch.indices,
                     GL_STREAM_DRAW);
        glDrawElements(mode, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(batch.vertexCount));
    }
}

// --- textures, targets, programs ---------------------------------------------------------

TextureId Gles2Backend::createTexture(int width, int height, const std::uint8_t* pixels)
{
    if (!canMakeTexture(width, height)) return 0;
    const GLuint texture = makeTexture(width, height, pixels);
    boundTexture_ = texture;
    const TextureId id = nextTexture_++;
    textures_[id] = texture;
    return id;
}

void Gles2Backend::updateTexture(TextureId texture, int width, int height, const std::uint8_t* pixels)
{
    const auto it = textures_.find(texture);
    if (it == textures_.end() || !canMakeTexture(width, height)) return;
    glBindTexture(GL_TEXTURE_2D, it->second);
    boundTexture_ = it->second;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void Gles2Backend::updateTextureRegion(TextureId texture, int x, int y, int width, int height,
                                       const std::uint8_t* pixels)
{
    const auto it = textures_.find(texture);
    // Unlike a full update, a region has to come with pixels. It also has to lie inside the
    // texture, or GL refuses it.
    if (it == textures_.end() || width <= 0 || height <= 0 || !pixels) return;
    glBindTexture(GL_TEXTURE_2D, it->second);
    boundTexture_ = it->second;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void Gles2Backend::deleteTexture(TextureId texture)
{
    const auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    // GL may give the deleted name to the next texture; a stale cache entry would then match it
    // and skip the bind.
    if (boundTexture_ == it->second) boundTexture_ = 0;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
}

RenderTargetId Gles2Backend::createRenderTarget(int width, int height, TextureId& colorTexture)
{
    colorTexture = 0;
    const TextureId texture = createTexture(width, height, nullptr);
    if (!texture) return 0;
    Target target;
    target.texture = texture;
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[texture], 0);
    // A stencil lets clipping nodes draw into the target too.
    glGenRenderbuffers(1, &target.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, target.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some drivers refuse a lone stencil; colour alone still makes a render texture.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &target.stencil);
        target.stencil = 0;
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, surface_.framebuffer);
    if (!complete) {
        log("GLES2: no %dx%d render target on this driver", width, height);
        glDeleteFramebuffers(1, &target.framebuffer);
        deleteTexture(texture);
        return 0;
    }
    // A new target starts transparent, not with what the driver left in memory.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, surface_.framebuffer);
    if (surface_.scissorEnabled) glEnable(GL_SCISSOR_TEST);
    applyStencil();
    colorTexture = texture;
    const RenderTargetId id = nextTarget_++;
    targets_[id] = target;
    return id;
}

void Gles2Backend::deleteRenderTarget(RenderTargetId target)
{
    const auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // GL falls back to framebuffer 0 when the bound one is deleted, and the surface record follows
    // it. The colour texture is kept; it goes through deleteTexture.
    if (surface_.framebuffer == it->second.framebuffer) surface_.framebuffer = 0;
    glDeleteFramebuffers(1, &it->second.framebuffer);
    if (it->second.stencil) glDeleteRenderbuffers(1, &it->second.stencil);
    targets_.erase(it);
}

bool Gles2Backend::readPixels(RenderTargetId target, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (width <= 0 || height <= 0) return false;
    GLuint framebuffer = 0;
    if (target != 0) {
        const auto it = targets_.find(target);
        if (it == targets_.end()) return false;
        if (width > it->second.width || height > it->second.height) return false;
        framebuffer = it->second.framebuffer;
    }
    settleFrameClear();
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, surface_.framebuffer);
    Image::flipRows(rgba, width, height);
    return glGetError() == GL_NO_ERROR;
}

ProgramId Gles2Backend::createProgram(const std::string& vertexSource, const std::string& fragmentSource)
{
    auto built = std::make_unique<Gles2Program>();
    if (!built->build(vertexSource, fragmentSource)) return 0;
    // Makes the next draw call glUseProgram again, whatever is in use after building.
    usedProgram_ = 0;
    const ProgramId id = nextProgram_++;
    programs_[id] = std::move(built);
    return id;
}

void Gles2Backend::deleteProgram(ProgramId program)
{
    // The built-in programs lie below this id and stay, as programFor falls back on one of them.
    if (program < program::kFirstCustom) return;
    const auto it = programs_.find(program);
    if (it == programs_.end()) return;
    // As with textures, GL may reuse the name, and a stale match would skip glUseProgram.
    if (usedProgram_ == it->second->id()) usedProgram_ = 0;
    programs_.erase(it);
}

}  // namespace engine
