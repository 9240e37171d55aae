#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/gl_view.h"

struct SDL_Window;

namespace engine {

// A GLView with a real OpenGL ES 2.0 context made through SDL2: a window on a desktop,
// or an offscreen surface (SDL's offscreen video driver) for headless runs and tests.
// Events are not read here: the host polls SDL and turns them into touches, finding
// this view's window by its id.
class SdlGLView : public GLView {
public:
    // Null (and one log line) when SDL or the context cannot be had. A headless view
    // asks for the offscreen driver when SDL's video is not running yet; with
    // SDL_VIDEODRIVER=offscreen every view is headless.
    static SdlGLView* create(const std::string& name, const Size& frameSize, bool headless = false);
    // Makes `GLView::create…` build SdlGLViews.
    static void installFactory(bool headless = false);

    bool isOpenGLReady() const override { return context_ != nullptr; }
    void swapBuffers() override;
    void end() override;
    bool windowShouldClose() const override { return shouldClose_; }
    // The host calls this when the window's close button was pressed.
    void setWindowShouldClose(bool close) { shouldClose_ = close; }

    bool isHeadless() const { return headless_; }
    SDL_Window* getWindow() const { return window_; }
    // SDL's id of the window, as events carry it; 0 once ended.
    std::uint32_t getWindowId() const;
    // Makes this view's context the current one (several views in one process).
    void makeCurrent();
    // Waits for the display between frames (true) or not (false).
    void setVSync(bool enabled);

    // The last frame drawn, RGBA with the top row first, `width` x `height` pixels.
    // With `setKeepLastFrame` on, the copy kept at the last swap; otherwise the back
    // buffer as it stands: the frame itself on an offscreen surface (its swap keeps the
    // pixels), while a window's swap may leave anything there. False with no context.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Keeps a copy of every frame at the swap, for a screenshot of a windowed run.
    void setKeepLastFrame(bool keep);

    // The window's title bar text and its icon (a picture file); no-ops headless.
    void setTitle(const std::string& title);
    bool setIcon(const std::string& pictureFile);
    // After a resize: the frame takes the window's drawable size, and the design size
    // (fixed on the first resize at what the frame was) is fitted into it whole.
    void takeDrawableSize();

protected:
    SdlGLView(const std::string& name, const Size& frameSize, bool headless);
    ~SdlGLView() override;

private:
    bool open();
    void close();
    bool readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    bool headless_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool shouldClose_ = false;
    bool keepLastFrame_ = false;
    std::vector<std::uint8_t> lastFrame_;
    int lastFrameWidth_ = 0;
    int lastFrameHeight_ = 0;
};

}  // namespace engine
