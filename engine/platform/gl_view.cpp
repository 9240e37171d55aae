/*
 * Maps a design-sized world onto a frame measured in pixels. Each change of frame size or design
 * resolution runs updateDesignResolution(), which derives the scales and the centred viewport that
 * the visible-area and conversion methods read. Creation goes through an installed factory, or
 * gives a headless view when there is none.
 */
#include "engine/platform/gl_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

GLView::Factory& factory()
{
    static GLView::Factory instance;
    return instance;
}

GLContextAttrs& contextAttrs()
{
    static GLContextAttrs attrs;
    return attrs;
}

// The headless surface: the base class as it stands.
class HeadlessView : public GLView {
public:
    HeadlessView(const std::string& name, const Size& size) : GLView(name, size) {}
};

}  // namespace

GLView::GLView(const std::string& name, const Size& frameSize) : name_(name), frameSize_(frameSize)
{
    updateDesignResolution();
}

GLView* GLView::create(const std::string& name)
{
    return createWithRect(name, Rect(0.f, 0.f, kDefaultWidth, kDefaultHeight));
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect)
{
    if (factory()) {
        if (GLView* view = factory()(name, rect)) return view;
        // A factory that fails yields null; there is no fallback to a headless view.
        return nullptr;
    }
    return createHeadless(rect.size, name);
}

GLView* GLView::createHeadless(const Size& frameSize, const std::string& name)
{
    GLView* view = new HeadlessView(name, frameSize);
    view->autorelease();
    return view;
}

void GLView::setFactory(Factory f)
{
    factory() = std::move(f);
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    contextAttrs() = attrs;
}

const GLContextAttrs& GLView::getGLContextAttrs()
{
    return contextAttrs();
}

void GLView::setFrameSize(float width, float height)
{
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.f || height <= 0.f) return;
    designSize_ = Size(width, height);
    designSet_ = true;
    policy_ = policy;
    updateDesignResolution();
}

// For a 1920x1080 frame and a 960x640 design the raw scales are 2 and 1.6875. NO_BORDER takes 2,
// giving a 1920x1280 viewport at y -100, cropped above and below. SHOW_ALL takes 1.6875, giving
// 1620x1080 at x 150, with bars at the sides.
void GLView::updateDesignResolution()
{
    if (!designSet_) designSize_ = frameSize_;
    if (designSize_.width <= 0.f || designSize_.height <= 0.f || frameSize_.width <= 0.f ||
        frameSize_.height <= 0.f) {
        // Scales of 1 keep the conversions from dividing by zero while a size is empty.
        scaleX_ = scaleY_ = 1.f;
        viewport_ = Rect(0.f, 0.f, frameSize_.width, frameSize_.height);
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // The requested width is replaced by what the frame shows at this scale, rounded up:
            // 1920 / 1.6875 gives 1138. The height stays as set, so a later resize starts from it
            // again.
            designSize_.width = std::ceil(frameSize_.width / scaleX_);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            designSize_.height = std::ceil(frameSize_.height / scaleY_);
            break;
    }
    const float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
    viewport_ = Rect((frameSize_.width - w) / 2.f, (frameSize_.height - h) / 2.f, w, h);
}

// Only NO_BORDER hides part of the design. In the 1920x1080 example 960x540 of it is visible,
// starting at y (640 - 540) / 2 = 50.
Size GLView::getVisibleSize() const
{
    if (policy_ == ResolutionPolicy::NO_BORDER && designSet_)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (policy_ == ResolutionPolicy::NO_BORDER && designSet_) {
        const Size visible = getVisibleSize();
        return Vec2((designSize_.width - visible.width) / 2.f, (designSize_.height - visible.height) / 2.f);
    }
    return Vec2();
}

// Frame pixels count down from the top and world units up from the bottom, so y is flipped before
// the viewport offset and scale are undone. With NO_BORDER as above, pixel y 1080 gives (0 + 100)
// / 2 = 50, the visible origin.
Vec2 GLView::convertFramePixelsToWorld(const Vec2& pixel) const
{
    const float fromBottom = frameSize_.height - pixel.y;
    return Vec2((pixel.x - viewport_.origin.x) / scaleX_, (fromBottom - viewport_.origin.y) / scaleY_);
}

// Exact reverse of convertFramePixelsToWorld(), apart from rounding; the two must change together.
Vec2 GLView::convertWorldToFramePixels(const Vec2& world) const
{
    const float fromBottom = world.y * scaleY_ + viewport_.origin.y;
    return Vec2(world.x * scaleX_ + viewport_.origin.x, frameSize_.height - fromBottom);
}

}  // namespace engine
