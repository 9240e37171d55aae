// Plays a skeleton's animation offscreen through GLES2 and writes a contact sheet: the
// frames sampled evenly from its start to its end, left to right, top to bottom.
//
//   skeleton_preview SKELETON(.skel|.json) ATLAS ANIMATION OUT.png [COLUMNS ROWS]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl_gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

// Fits a skeleton into an offscreen window the size of one cell, steps the director in fixed
// steps, and at evenly spaced frames reads the window back and copies its pixels into one large
// RGBA buffer, which is saved at the end. Because window and cell share a size, the copy needs no
// scaling.
constexpr int kCellWidth = 320;
constexpr int kCellHeight = 160;

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first: with a shorter s the subtraction would wrap round and compare
    // would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: %s SKELETON ATLAS ANIMATION OUT.png [COLUMNS ROWS]\n", argv[0]);
        return 2;
    }
    const std::string skeletonFile = argv[1], atlasFile = argv[2], animation = argv[3];
    const std::string out = std::filesystem::absolute(argv[4]).string();
    const int columns = argc == 7 ? std::atoi(argv[5]) : 4;
    const int rows = argc == 7 ? std::atoi(argv[6]) : 4;
    // Two cells are the minimum because the sampling below divides by cells - 1. Text that atoi
    // cannot read gives 0 and is refused here too.
    if (columns < 1 || rows < 1 || columns * rows < 2) {
        std::fprintf(stderr, "skeleton_preview: a sheet needs at least two cells\n");
        return 2;
    }
    // The final 0 keeps a driver already chosen in the environment. SDL reads the variable when
    // its video starts, so this precedes the view.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<engine::SdlGLView> view =
        engine::SdlGLView::create("skeleton preview", engine::Size(kCellWidth, kCellHeight), true);
    if (!view) return 1;
    director->setOpenGLView(view.get());
    auto backend = engine::Gles2Backend::create();
    if (!backend) return 1;
    director->setRenderBackend(std::move(backend));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);

    engine::SkeletonAnimation* node =
        endsWith(skeletonFile, ".json")
            ? engine::SkeletonAnimation::createWithJsonFile(skeletonFile, atlasFile)
            : engine::SkeletonAnimation::createWithBinaryFile(skeletonFile, atlasFile);
    // A failed load and an unknown animation name both end as null and share the message below.
    const engine::Animation* played =
        node->isLoaded() ? node->getSkeletonData()->findAnimation(animation) : nullptr;
    if (!played) {
        std::fprintf(stderr, "skeleton_preview: nothing to play\n");
        return 1;
    }
    // Sized from the setup pose, with room for the animation to move about.
    const engine::Rect box = node->getBoundingBox();
    // The smaller ratio keeps the proportions and fits both sides within 70% of the cell, 224 x
    // 112. A box of 448 x 112 gives 0.5 and 1, so 0.5 is used.
    const float scale = std::min(0.7f * kCellWidth / box.size.width, 0.7f * kCellHeight / box.size.height);
    node->setScale(scale);
    // The box was measured before scaling, so its centre is scaled here too: with a middle y of
    // 100 and a scale of 0.5, the node goes to 80 - 50 = 30.
    node->setPosition(kCellWidth / 2.f - box.getMidX() * scale, kCellHeight / 2.f - box.getMidY() * scale);
    scene->addChild(node);
    node->setAnimation(0, animation, false);

    const int cells = columns * rows;
    // Rounded up so that the last sample reaches the animation's end even when it falls between
    // two steps.
    const int lastFrame = static_cast<int>(std::ceil(played->getDuration() / engine::Director::kFixedStep));
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kCellWidth * columns) * kCellHeight * rows * 4);
    // Counts the frames drawn. For targets 0 and 4 the loop draws one frame of no time, then four
    // fixed steps.
    int frame = 0;
    for (int cell = 0; cell < cells; ++cell) {
        // The first cell gets frame 0 and the last gets lastFrame: with 16 cells and 60 frames,
        // cell 1 shows frame 4 and cell 15 frame 60.
        const int target = static_cast<int>(std::lround(static_cast<double>(cell) * lastFrame / (cells - 1)));
        // Frame 0 is the first pose: one frame of no time draws it.
        do director->mainLoop(frame == 0 && target == 0 ? 0.f : engine::Director::kFixedStep);
        while (++frame <= target);
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        if (!view->readPixels(pixels, width, height) || width != kCellWidth || height != kCellHeight)
            return 1;
        // In a sheet of four columns, cell 5 is in column 1 of row 1, so it starts at (320, 160).
        const int left = (cell % columns) * kCellWidth, top = (cell / columns) * kCellHeight;
        // Copied row by row, since a sheet row is as wide as all the columns together.
        for (int y = 0; y < kCellHeight; ++y)
            std::copy_n(pixels.begin() + static_cast<long>(y) * kCellWidth * 4, kCellWidth * 4,
                        sheet.begin() + (static_cast<long>(top + y) * kCellWidth * columns + left) * 4);
    }

    engine::Image* image = engine::Image::create();
    image->initWithRawData(std::move(sheet), kCellWidth * columns, kCellHeight * rows, true);
    const bool saved = image->saveToFile(out, false);
    // Runs before the result is checked, so a failed save also releases the scene and textures,
    // while view still holds the window.
    director->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    if (!saved) {
        std::fprintf(stderr, "skeleton_preview: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %s \"%s\", %d frames over %.2f s\n", out.c_str(), skeletonFile.c_str(),
                animation.c_str(), cells, played->getDuration());
    return 0;
}
