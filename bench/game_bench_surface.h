#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/sdl_gl_view.h"

namespace engine {
class RenderBackend;
}

namespace prismo::bench {

// The Director on a fresh state, seeded, drawing through the real GLES2 backend into an
// offscreen surface of `size` (or, with `gles2` false, on the null backend), reading the
// game's own resources and keeping its stores in a scratch folder. `wrap`, when given,
// may put a backend of its own around the GLES2 one. False (and the benchmark skipped)
// when there is no surface.
bool openGameSurface(benchmark::State& state, const engine::Size& size, bool gles2,
                     engine::RefPtr<engine::SdlGLView>& view,
                     std::unique_ptr<engine::RenderBackend> (*wrap)(std::unique_ptr<engine::RenderBackend>) =
                         nullptr);

// Lets go of what openGameSurface set up.
void closeGameSurface();

}  // namespace prismo::bench
