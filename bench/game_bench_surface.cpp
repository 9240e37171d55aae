/*
 * Brings the engine's shared singletons to a known state before a benchmark and clears them
 * afterwards. Opening resets the director, installs either an offscreen GLES2 view with its
 * backend or a headless view, and then sets up file lookup and content scale. Closing must follow
 * the benchmark, since the state is process-wide.
 */
#include "bench/game_bench_surface.h"

#include <filesystem>
#include <string>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/platform/gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/app/space_director.h"

namespace prismo::bench {

// False means the benchmark is already marked as skipped, so the caller must not go on to measure.
// `view` is assigned only when `gles2` is set, and `wrap` may be null.
bool openGameSurface(benchmark::State& state, const engine::Size& size, bool gles2,
                     engine::RefPtr<engine::SdlGLView>& view,
                     std::unique_ptr<engine::RenderBackend> (*wrap)(std::unique_ptr<engine::RenderBackend>))
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // A fixed seed gives each opening the same random sequence, so runs stay comparable.
    engine::random::seed(11);
    engine::TextureCache::getInstance().removeAllTextures();
    if (gles2) {
        view = engine::SdlGLView::create("bench", size, true);
        if (!view) {
            state.SkipWithError("no offscreen GLES2 surface");
            return false;
        }
        director->setOpenGLView(view.get());
        std::unique_ptr<engine::RenderBackend> backend = engine::Gles2Backend::create();
        if (!backend) {
            state.SkipWithError("the GLES2 backend did not start");
            return false;
        }
        // A wrapper takes ownership of the backend, and the director gets whatever it returns.
        director->setRenderBackend(wrap ? wrap(std::move(backend)) : std::move(backend));
    } else {
        director->setOpenGLView(engine::GLView::createHeadless(size));
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(PRISMO_RESOURCE_DIR);
    // The game's stores (settings, shop file) go to a scratch folder, not the working directory.
    files.setWritablePath((std::filesystem::temp_directory_path() / "prismo-bench").string() + "/");
    // Recreated so that the paths and scale below don't come from an instance left by an earlier
    // benchmark.
    SpaceDirector::destroyInstance();
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
    return true;
}

void closeGameSurface()
{
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    // Opening doesn't drop this instance, so it has to go here.
    engine::UserDefault::destroyInstance();
}

}  // namespace prismo::bench
