/*
 * Opens an SDL window, shown or hidden, with an OpenGL ES 2.0 context and presents frames on it.
 * The path through open is fixed: start video, set the context attributes, make the window, make
 * the context, then measure the real drawable size. close undoes these steps in reverse and may
 * run more than once, since a failed open, end and the destructor all lead to it. When frames are
 * kept, swapBuffers copies the back buffer before presenting it, and readPixels then answers from
 * that copy.
 */
#include "engine/platform/sdl_gl_view.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/image.h"

namespace engine {

namespace {

bool isOffscreenDriver()
{
    // SDL returns null here while its video is not running.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

// Starts SDL's video for one more view; a headless one gets the offscreen driver
// when nothing runs yet, whatever the environment asks for.
bool startVideo(bool headless)
{
    if (headless && !SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The hint is needed only for this one start; left in place, it would also force the
        // offscreen driver on later ones.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (ok) return true;
        log("SdlGLView: the offscreen video driver failed (%s), trying the default one", SDL_GetError());
    }
    // SDL counts these starts, so each success has to be matched by one SDL_QuitSubSystem;
    // videoStarted_ remembers that this view owes one.
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void setContextAttributes()
{
    // These must be set before the window is made, because SDL chooses the window's pixel format
    // from them.
    const GLContextAttrs& attrs = GLView::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    // The clipping node needs a stencil, whatever was asked.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits > 0 ? attrs.stencilBits : 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
}

}  // namespace

SdlGLView::SdlGLView(const std::string& name, const Size& frameSize, bool headless)
    : GLView(name, frameSize), headless_(headless)
{
}

SdlGLView::~SdlGLView()
{
    close();
}

SdlGLView* SdlGLView::create(const std::string& name, const Size& frameSize, bool headless)
{
    auto* view = new SdlGLView(name, frameSize, headless);
    if (!view->open()) {
        // The caller gets either an opened view or null, not one that is half open.
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void SdlGLView::installFactory(bool headless)
{
    GLView::setFactory([headless](const std::string& name, const Rect& rect) -> GLView* {
        // Only the size of the rectangle is used; open centres the window.
        return SdlGLView::create(name, rect.size, headless);
    });
}

bool SdlGLView::open()
{
    // Fractions are cut off, so a width of 0.5 becomes 0 and is refused below.
    const int width = static_cast<int>(getFrameSize().width);
    const int height = static_cast<int>(getFrameSize().height);
    if (width <= 0 || height <= 0) {
        log("SdlGLView: cannot open a %dx%d surface", width, height);
        return false;
    }
    if (!startVideo(headless_)) {
        log("SdlGLView: SDL video failed to start: %s", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // The environment or an earlier view may have chosen the offscreen driver already; the view
    // then counts as headless even if a window was asked for, and the flags below follow.
    if (isOffscreenDriver()) headless_ = true;

    setContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    window_ = SDL_CreateWindow(getViewName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        log("SdlGLView: no %dx%d window: %s", width, height, SDL_GetError());
        // Video is running by now, so a failure has to give it back.
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log("SdlGLView: no OpenGL ES 2.0 context: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);

    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // On a high-density display a 540x960 window may have 1080x1920 pixels; the frame size is kept
    // in pixels.
    if (drawableWidth > 0 && drawableHeight > 0 && (drawableWidth != width || drawableHeight != height))
        setFrameSize(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    return true;
}

void SdlGLView::setTitle(const std::string& title)
{
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlGLView::setIcon(const std::string& pictureFile)
{
    // Nobody sees a headless window's icon.
    if (!window_ || headless_) return false;
    SDL_Surface* icon = IMG_Load(pictureFile.c_str());
    if (!icon) {
        log("SdlGLView: no window icon %s: %s", pictureFile.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL has made its own copy of the picture by now.
    SDL_FreeSurface(icon);
    return true;
}

void SdlGLView::takeDrawableSize()
{
    if (!window_) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return;
    // The game was laid out for the size it started at; a resize only scales it.
    if (!hasDesignResolution())
        setDesignResolutionSize(getFrameSize().width, getFrameSize().height, ResolutionPolicy::SHOW_ALL);
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void SdlGLView::close()
{
    // The context goes before its window and the window before SDL's video. Clearing each handle
    // makes a second call do nothing, and the counted quit leaves video running for other views.
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    lastFrame_.clear();
}

void SdlGLView::end()
{
    close();
}

std::uint32_t SdlGLView::getWindowId() const
{
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void SdlGLView::makeCurrent()
{
    if (context_) SDL_GL_MakeCurrent(window_, context_);
}

void SdlGLView::setVSync(bool enabled)
{
    // SDL applies the interval to the current context, so with several views makeCurrent has to
    // come first.
    if (context_) SDL_GL_SetSwapInterval(enabled ? 1 : 0);
}

void SdlGLView::setKeepLastFrame(bool keep)
{
    keepLastFrame_ = keep;
    if (!keep) lastFrame_.clear();
}

void SdlGLView::swapBuffers()
{
    if (!context_) return;
    if (keepLastFrame_) readBackBuffer(lastFrame_, lastFrameWidth_, lastFrameHeight_);
    SDL_GL_SwapWindow(window_);
}

bool SdlGLView::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (!context_) return false;
    // Until the first swap with keeping on there is no copy, and the back buffer is read instead.
    if (keepLastFrame_ && !lastFrame_.empty()) {
        rgba = lastFrame_;
        width = lastFrameWidth_;
        height = lastFrameHeight_;
        return true;
    }
    return readBackBuffer(rgba, width, height);
}

bool SdlGLView::readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height) const
{
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    // Four bytes a pixel; the sizes are widened first so that the product is not worked out in
    // int.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    GLint boundFramebuffer = 0;
    // A renderer may have its own framebuffer bound; the window's is number 0, and the old binding
    // is put back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows have to be packed without gaps. An alignment of 8 would pad a row of 541 pixels, 2164
    // bytes, to 2168 and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    // GL delivers the bottom row first.
    Image::flipRows(rgba, width, height);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
