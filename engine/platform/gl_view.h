#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

// How the design size is fitted into the frame.
enum class ResolutionPolicy {
    // Stretches to fill; the aspect may change.
    EXACT_FIT,
    // Fills the frame, cutting off what does not fit.
    NO_BORDER,
    // Shows all of it, with borders where the aspects differ.
    SHOW_ALL,
    // Keeps the design height; the width follows the frame.
    FIXED_HEIGHT,
    // Keeps the design width; the height follows the frame.
    FIXED_WIDTH,
};

// Pixel format the rendering surface is asked for.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

// The surface the game is drawn on: its size in pixels and how the design size (the
// world in points) maps onto it. This base class is the surface of a headless run;
// windowed hosts derive from it and add the window.
class GLView : public Ref {
public:
    using Factory = std::function<GLView*(const std::string& name, const Rect& rect)>;

    static constexpr float kDefaultWidth = 540.f;
    static constexpr float kDefaultHeight = 960.f;

    // A view of the default size, made by the installed factory (a headless one without).
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);
    // A view with no window, whatever factory is installed. Tests use it.
    static GLView* createHeadless(const Size& frameSize, const std::string& name = "headless");
    // Hosts install how their views are made; an empty factory restores the headless one.
    static void setFactory(Factory factory);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

    virtual bool isOpenGLReady() const { return true; }
    virtual void swapBuffers() {}
    virtual void pollEvents() {}
    virtual void end() {}
    virtual bool windowShouldClose() const { return false; }

    const std::string& getViewName() const { return name_; }
    const Size& getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(float width, float height);

    // Until one is set, the design size is the frame size (one point a pixel).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Whether a design size was set, rather than following the frame.
    bool hasDesignResolution() const { return designSet_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that is on screen, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lands on the frame, in pixels from the lower-left corner.
    const Rect& getViewPortRect() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // A point in frame pixels measured from the top-left corner (as windows and people
    // point) to world points from the lower-left corner.
    Vec2 convertFramePixelsToWorld(const Vec2& pixel) const;
    Vec2 convertWorldToFramePixels(const Vec2& world) const;

protected:
    GLView(const std::string& name, const Size& frameSize);

private:
    void updateDesignResolution();

    std::string name_;
    Size frameSize_;
    Size designSize_;
    bool designSet_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    Rect viewport_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
};

}  // namespace engine
