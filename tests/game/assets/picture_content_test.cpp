// What the pictures hold: the ones the game tints carry no colour of their
// own, and every ball skin has the same round silhouette.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "tests/game/assets/game_resources.h"

using namespace prismo::test;

namespace {

// Lets a unique_ptr own an SDL surface, so it is freed on every way out of a test, a failed
// assertion included.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Null when the file cannot be loaded or converted. RGBA32 puts the bytes in the order red, green,
// blue, alpha on any machine, which pixel() and the channel checks depend on.
Surface loadRgba(const std::string& path)
{
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Needs a four-byte surface and coordinates within it. Rows are stepped by pitch, since they may
// be padded beyond w * 4 bytes.
const Uint8* pixel(const SDL_Surface& s, int x, int y)
{
    return static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
}

// The names are relative to a resolution folder. Single files must match in full, so "circle.png"
// does not take in a file of that name in a subfolder; three folders count as a whole.
bool isTintedByTheGame(const std::string& name)
{
    static const char* exact[] = {"ventiliator.png",
                                  "triangle.png",
                                  "circle_0.png",
                                  "circle.png",
                                  "tail.png",
                                  "enlarge_effect.png",
                                  "powerup_levelup/level_up_circle.png",
                                  "powerup_levelup/level_up_icon.png",
                                  "finger_icon.png",
                                  "customize_button/btn.png",
                                  "customize_button/icn.png",
                                  "shop/button_video_white.png",
                                  "shop/field.png",
                                  "scroll_indicator.png",
                                  "coins/coin_blur.png",
                                  "shop/back.png"};
    for (const char* e : exact) {
        if (name == e) return true;
    }
    return name.starts_with("elements/") || name.starts_with("balls/") || name.starts_with("tails/");
}

}  // namespace

TEST(PictureContent, PicturesTheGameTintsAreWhiteOrGrey)
{
    // Counts the pictures looked at, so that the test cannot pass just because names stopped
    // matching the list.
    int checked = 0;
    for (const auto& name : inventoryPictures()) {
        if (!isTintedByTheGame(name)) continue;
        SCOPED_TRACE(name);
        Surface s = loadRgba(resourcePath("HD/" + name));
        ASSERT_TRUE(s) << IMG_GetError();
        // Counted and checked once per picture, which gives one failure with a total in place of
        // one for each pixel.
        int coloured = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = pixel(*s, x, y);
                // Nearly clear pixels are ignored, and neighbouring channels may differ by 2 for
                // rounding: (200, 202, 201) is grey, (200, 203, 203) is coloured.
                if (p[3] > 8 && (std::abs(p[0] - p[1]) > 2 || std::abs(p[1] - p[2]) > 2)) ++coloured;
            }
        }
        EXPECT_EQ(coloured, 0) << "pixels with a colour of their own";
        ++checked;
    }
    EXPECT_GT(checked, 80);
}

TEST(PictureContent, EveryBallSkinIsOneRoundWhiteDisc)
{
    for (int i = 0; i <= 38; ++i) {
        const std::string name = "HD/balls/circle_" + std::to_string(i) + ".png";
        SCOPED_TRACE(name);
        Surface s = loadRgba(resourcePath(name));
        ASSERT_TRUE(s);
        // Half the width serves as the centre on both axes, which relies on the skins being
        // square.
        const double c = s->w / 2.0;
        // Sixteen directions, 22.5 degrees apart. In a picture 100 pixels wide, step 0 samples
        // column 94, which must be opaque, and column 99, which must be almost clear, so the
        // disc's edge has to fall between them.
        for (int k = 0; k < 16; ++k) {
            const double a = k * std::numbers::pi / 8;
            const int xin = int(c + 0.44 * s->w * std::cos(a)), yin = int(c + 0.44 * s->h * std::sin(a));
            const int xout = int(c + 0.495 * s->w * std::cos(a)), yout = int(c + 0.495 * s->h * std::sin(a));
            EXPECT_EQ(pixel(*s, xin, yin)[3], 255) << "inside the rim at angle step " << k;
            EXPECT_LE(pixel(*s, std::min(xout, s->w - 1), std::min(yout, s->h - 1))[3], 16)
                << "outside the rim at angle step " << k;
        }
        // The rim itself is white, so the level colour reads at its full strength.
        EXPECT_GE(pixel(*s, int(c), int(c + 0.45 * s->h))[0], 250);
    }
}
