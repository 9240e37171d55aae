// Labels draw their text from pages shared by a font at one size: the text must look as
// it did from a texture of its own, and new text must not make a new texture.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color3B;
using engine::Label;
using engine::Vec2;

const char* const kFont = PRISMO_TEST_COMFORTAA_DIR "/Comfortaa-Bold.ttf";

// A line of text as a label showed it from a texture of its own: the TrueType library's
// rendering in premultiplied white, one font line tall.
engine::Texture2D* ownTexture(const std::string& text, int pixelSize)
{
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(kFont, pixelSize);
    if (!font) return nullptr;
    int width = 0, height = 0;
    TTF_SizeUTF8(font, text.c_str(), &width, &height);
    const int lineSkip = TTF_FontLineSkip(font);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* line = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * lineSkip * 4, 0);
    if (line) {
        for (int y = 0; y < std::min(line->h, lineSkip); ++y)
            for (int x = 0; x < std::min(line->w, width); ++x) {
                const std::uint8_t a =
                    static_cast<const std::uint8_t*>(line->pixels)[y * line->pitch + x * 4 + 3];
                std::fill_n(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], 4, a);
            }
        SDL_FreeSurface(line);
    }
    if (rendered) SDL_FreeSurface(rendered);
    TTF_CloseFont(font);
    engine::Image* image = engine::Image::create();
    if (!image->initWithRawData(std::move(rgba), width, lineSkip, true)) return nullptr;
    return engine::Texture2D::createWithImage(image);
}

class LabelAtlasPixelTest : public prismo::test::GlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(256.f, 128.f); }
    std::vector<engine::Color4B> frame() const
    {
        std::vector<engine::Color4B> pixels;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) pixels.push_back(pixelAt(x, y));
        return pixels;
    }
};

// The same text, placed, scaled and tinted alike, from the label and from a texture of its
// own: within a step per channel everywhere, and it did show.
TEST_F(LabelAtlasPixelTest, TextLooksAsItDidFromATextureOfItsOwn)
{
    struct Case {
        const char* text;
        int size;
        Vec2 at;
        float scale;
        Color3B color;
    };
    const Case cases[] = {
        {"+12", 40, Vec2(20.f, 30.f), 1.f, Color3B::WHITE},
        {"+4567", 61, Vec2(10.3f, 20.6f), 1.f, Color3B(255, 200, 40)},
        {"Tap to play", 24, Vec2(5.5f, 50.25f), 1.7f, Color3B(90, 200, 255)},
        {"AVAWAY To", 32, Vec2(3.f, 40.f), 0.6f, Color3B(255, 60, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<engine::Color4B> shots[2];
        for (int k = 0; k < 2; ++k) {
            scene()->removeAllChildren();
            engine::Node* node = nullptr;
            if (k == 0) {
                node = Label::createWithTTF(c.text, kFont, static_cast<float>(c.size));
            } else {
                engine::Texture2D* texture = ownTexture(c.text, c.size);
                ASSERT_NE(texture, nullptr);
                node = engine::Sprite::createWithTexture(texture);
            }
            node->setAnchorPoint(Vec2());
            node->setPosition(c.at);
            node->setScale(c.scale);
            node->setColor(c.color);
            scene()->addChild(node);
            step();
            shots[k] = frame();
        }
        int differing = 0, shown = 0;
        for (std::size_t i = 0; i < shots[0].size(); ++i) {
            if (!prismo::test::colorNear(shots[0][i], shots[1][i], 1)) ++differing;
            if (shots[1][i].r + shots[1][i].g + shots[1][i].b > 60) ++shown;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(shown, 50);
    }
}

class LabelAtlasTest : public prismo::test::DirectorFixture {
protected:
    std::size_t liveTextures()
    {
        return static_cast<engine::NullBackend&>(director()->getRenderer()->getBackend())
            .getLiveTextureCount();
    }
};

// A score's floating "+N" every few seconds, for a long game: after the first, no label
// makes a texture, and the places of labels that went are used again.
TEST_F(LabelAtlasTest, NewTextMakesNoNewTexture)
{
    engine::RefPtr<Label> first(Label::createWithTTF("+1", kFont, 30.f));
    const std::size_t textures = liveTextures();
    ASSERT_GT(textures, 0u);
    std::vector<engine::RefPtr<Label>> floating;
    for (int n = 2; n < 2000; ++n) {
        floating.emplace_back(Label::createWithTTF("+" + std::to_string(n), kFont, 30.f));
        ASSERT_GT(floating.back()->getContentSize().width, 0.f);
        // A handful float at once; older ones have gone.
        if (floating.size() > 8) floating.erase(floating.begin());
        step(1);  // a frame lets go of what nothing holds
        EXPECT_EQ(liveTextures(), textures) << "after +" << n;
        if (liveTextures() != textures) break;
    }
    // Changing a label's text keeps to the pages too.
    first->setString("+123456");
    EXPECT_EQ(liveTextures(), textures);
}

// Labels of one font and size draw from one page: one draw call for all of them.
TEST_F(LabelAtlasTest, LabelsOfOneFontDrawInOneCall)
{
    for (int n = 0; n < 6; ++n) {
        Label* label = Label::createWithTTF("+" + std::to_string(n * 7), kFont, 30.f);
        label->setPosition(20.f + 40.f * static_cast<float>(n), 100.f);
        scene()->addChild(label);
    }
    step(1);
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
}

}  // namespace
