/*
 * Checks labels in two ways. Pixel tests draw with GL and look at the ink: where it lies, how
 * large it is and what colour it has. The other tests run on the null renderer and look at
 * measured sizes, line counts, draw calls, log lines and the sides of requested textures. Sizes
 * are in points and should hold at any content scale, including when the text has to be drawn
 * smaller to fit a texture; the scale must therefore be set before the label is made.
 */
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color3B;
using engine::Label;
using engine::TextHAlignment;
using prismo::test::colorNear;

const char* const kFont = PRISMO_TEST_COMFORTAA_DIR "/Comfortaa-Bold.ttf";

class LabelPixelTest : public prismo::test::GlFixture {
protected:
    // The box around every pixel that is not the black backdrop; false when there is none.
    bool inkBounds(int& left, int& bottom, int& right, int& top) const
    {
        // Starts beyond any coordinate on the low sides and below 0 on the high ones, so the first
        // ink pixel sets all four. Without ink, right stays at -1 and the result is false; the
        // bounds then mean nothing.
        left = bottom = 1 << 20;
        right = top = -1;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const engine::Color4B p = pixelAt(x, y);
                // Leaves out the faintest edge pixels, whose three channels add up to less than
                // 30.
                if (p.r + p.g + p.b < 30) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        return right >= 0;
    }
};

TEST_F(LabelPixelTest, DrawsInItsColourInsideItsBoundingBox)
{
    Label* label = Label::createWithTTF("HI", kFont, 40.f);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(64.f, 64.f);
    scene()->addChild(label);
    step();
    const engine::Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 20.f);
    ASSERT_GT(box.size.height, 30.f);
    int left, bottom, right, top;
    ASSERT_TRUE(inkBounds(left, bottom, right, top));
    EXPECT_GE(left, static_cast<int>(box.origin.x));
    EXPECT_LE(right, static_cast<int>(box.origin.x + box.size.width));
    EXPECT_GE(bottom, static_cast<int>(box.origin.y));
    EXPECT_LE(top, static_cast<int>(box.origin.y + box.size.height));
    // The ink is text-sized, not a speck, and in the label's colour.
    EXPECT_GT(right - left, 20);
    EXPECT_GT(top - bottom, 20);
    int redPixels = 0;
    for (int x = left; x <= right; ++x) {
        // A row through the middle of the ink crosses the uprights of both letters.
        const engine::Color4B p = pixelAt(x, (bottom + top) / 2);
        if (p.r > 200) ++redPixels;
        // Holds for partly covered edge pixels as well: they are darker red, with no green mixed
        // in.
        EXPECT_LE(p.g, 2);
    }
    EXPECT_GT(redPixels, 3);
}

TEST_F(LabelPixelTest, TextColourAndOpacityMultiplyTheNodesColour)
{
    // A block of text big enough to hold fully covered pixels.
    Label* label = Label::createWithTTF("HH", kFont, 90.f);
    // The node's colour and the text colour are multiplied channel by channel: 255 * 0, 128 * 255
    // and 255 * 255, over 255, give (0, 128, 255). Opacity 128 then halves that.
    label->setColor(Color3B(255, 128, 255));
    label->setTextColor(engine::Color4B(0, 255, 255, 255));
    label->setOpacity(128);
    label->setPosition(64.f, 64.f);
    scene()->addChild(label);
    step();
    // Edge pixels are only partly covered and so darker. The pixel with the most blue stands for
    // full coverage, where the colour can be compared.
    int brightest = 0;
    engine::Color4B at;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (pixelAt(x, y).b > brightest) {
                at = pixelAt(x, y);
                brightest = at.b;
            }
    // (0, 128, 255) at half opacity over black.
    EXPECT_TRUE(colorNear(at, engine::Color4B(0, 64, 128, 255), 3));
}

TEST_F(LabelPixelTest, CentredTextSitsInTheMiddleOfItsWidth)
{
    Label* label = Label::createWithTTF("i", kFont, 30.f, engine::Size(128.f, 0.f), TextHAlignment::CENTER);
    // With the anchor at the corner and x = 0, the label spans 0 to 128, so its middle is at 64.
    label->setAnchorPoint(engine::Vec2());
    label->setPosition(0.f, 40.f);
    scene()->addChild(label);
    step();
    int left, bottom, right, top;
    ASSERT_TRUE(inkBounds(left, bottom, right, top));
    // The tolerance leaves room for the uneven space a font puts on the two sides of a letter.
    EXPECT_NEAR((left + right) / 2.0, 64.0, 4.0);
}

TEST_F(LabelPixelTest, TextDrawnSmallerToFitATextureIsShownAtItsSize)
{
    // At a content scale of 200 the 40-point text would need 8000 pixels a side.
    director()->setContentScaleFactor(200.f);
    // Opened before the label is made, since the message comes while its text is being drawn.
    prismo::test::LogCapture log;
    Label* label = Label::createWithTTF("HI", kFont, 40.f);
    EXPECT_EQ(log.count("drawn smaller"), 1);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(64.f, 64.f);
    scene()->addChild(label);
    step();
    const engine::Rect box = label->getBoundingBox();
    int left, bottom, right, top;
    ASSERT_TRUE(inkBounds(left, bottom, right, top));
    // The ink fills the label's box, as text drawn at its own scale does.
    EXPECT_GT(right - left, 0.6f * box.size.width);
    // Letters fill less of the box's height than of its width, as a line also has room above and
    // below them; hence the lower share.
    EXPECT_GT(top - bottom, 0.4f * box.size.height);
    // One pixel of slack on each side, because enlarging the small drawing softens its edges.
    EXPECT_GE(left, static_cast<int>(box.origin.x) - 1);
    EXPECT_LE(right, static_cast<int>(box.origin.x + box.size.width) + 1);
    // The middle of the ink may fall in the gap between the letters, so a second point near the
    // left edge, in the upright of the H, is added. Either one being lit is enough.
    EXPECT_GT(pixelAt((left + right) / 2, (bottom + top) / 2).r + pixelAt(left + 2, (bottom + top) / 2).r,
              200);
}

class LabelTest : public prismo::test::DirectorFixture {};

TEST_F(LabelTest, ContentSizeIsTheMeasuredTextAndLineBreaksAddLines)
{
    Label* one = Label::createWithTTF("SCORE", kFont, 20.f);
    Label* two = Label::createWithTTF("SCORE\nSCORE", kFont, 20.f);
    Label* wider = Label::createWithTTF("SCORE SCORE", kFont, 20.f);
    EXPECT_GT(one->getContentSize().width, 40.f);
    EXPECT_EQ(one->getStringNumLines(), 1);
    EXPECT_EQ(two->getStringNumLines(), 2);
    // Both lines hold the same word, so the second adds height but no width.
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2.f * one->getContentSize().height);
    // Two words and the space between them are wider than twice one word.
    EXPECT_GT(wider->getContentSize().width, 2.f * one->getContentSize().width);

    one->setString("");
    // Empty text has no size at all, not the height of a line, and the next checks show that it
    // costs no draw call.
    EXPECT_EQ(one->getContentSize(), engine::Size());
    scene()->addChild(one);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
}

TEST_F(LabelTest, SizeInPointsHoldsAtAnyContentScale)
{
    const engine::Size atOne = Label::createWithTTF("PRISMO", kFont, 24.f)->getContentSize();
    director()->setContentScaleFactor(2.f);
    const engine::Size atTwo = Label::createWithTTF("PRISMO", kFont, 24.f)->getContentSize();
    // Text is measured in whole pixels at a different size for each scale, so the results in
    // points may differ by a little.
    EXPECT_NEAR(atTwo.width, atOne.width, 2.f);
    EXPECT_NEAR(atTwo.height, atOne.height, 2.f);
}

TEST_F(LabelTest, WidthWrapsLongLinesAtSpaces)
{
    Label* label = Label::createWithTTF("PLAY MORE GAMES", kFont, 20.f, engine::Size(60.f, 0.f));
    // No two of the words fit together in 60 points, so each gets its own line. The label then
    // reports the width it was given, not that of its longest line.
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 60.f);
}

TEST_F(LabelTest, MissingFontLogsOnceAndFallsBackToTheSystemFont)
{
    prismo::test::LogCapture log;
    Label* label = Label::createWithTTF("0", "fonts/NoSuchFont.ttf", 20.f);
    // A second label and a change of its text ask for the same missing font again; the count of 1
    // shows that repeated requests stay silent.
    Label::createWithTTF("1", "fonts/NoSuchFont.ttf", 20.f)->setString("2");
    EXPECT_EQ(log.count("fonts/NoSuchFont.ttf"), 1);
    // A width above 0 means that the text was still measured, with the fallback font.
    EXPECT_GT(label->getContentSize().width, 0.f);
}

// The null renderer, noting the longest side of every texture asked of it.
class SideNotingBackend : public engine::NullBackend {
public:
    engine::TextureId createTexture(int width, int height, const std::uint8_t* pixels) override
    {
        // Notes the request before passing it on, so a size that the base class might refuse is
        // recorded too.
        longestSide = std::max({longestSide, width, height});
        return NullBackend::createTexture(width, height, pixels);
    }
    int longestSide = 0;
};

// Each round installs a new backend with its own limit, measures a reference label at content
// scale 1, then makes the large one and checks the texture sides, the log and the size shown.
TEST_F(LabelTest, TextTooBigForATextureIsDrawnSmallerOrCutAndSaysSoOnce)
{
    struct Case {
        const char* name;
        std::string text;
        float fontSize;
        float contentScale;
        // The side a renderer accepts. At 33.6 points and a scale of 400 a line is about 13440
        // pixels high, over 8192; at 40 points and a scale of 40 it is about 1600, over 1000.
        int rendererMost;
        // The size it is shown at stays that of the text (drawn smaller), or it is cut.
        bool cut;
    };
    const Case cases[] = {
        // The HUD's best on a 1x960 screen: 33.6 points at a content scale of 400.
        {"a sliver's best", "BEST: 0", 33.6f, 400.f, 8192, false},
        {"a renderer with a small limit", "BEST: 0", 40.f, 40.f, 1000, false},
        {"an absurd font size", "BEST: 0", 1e30f, 1.f, 8192, false},
        {"a line of a hundred thousand letters", std::string(100000, 'W'), 20.f, 1.f, 8192, true},
        {"a hundred thousand lines", std::string(100000, '\n') + "X", 20.f, 1.f, 8192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_unique<SideNotingBackend>();
        // The director takes over the backend below, so this pointer is good until the next round
        // replaces it.
        SideNotingBackend* noted = backend.get();
        noted->setMaxTextureSize(c.rendererMost);
        director()->setRenderBackend(std::move(backend));
        // Undoes the scale left by the previous round, so that the reference label is measured
        // without any shrinking.
        director()->setContentScaleFactor(1.f);
        const engine::Size fits = Label::createWithTTF("BEST: 0", kFont, 20.f)->getContentSize();
        director()->setContentScaleFactor(c.contentScale);

        // Starts after the reference label, so the lines counted belong to the label under test.
        prismo::test::LogCapture log;
        Label* label = Label::createWithTTF(c.text, kFont, c.fontSize);
        // Labels have a cap of 4096 of their own beside the renderer's limit: a renderer allowing
        // 8192 still gets at most 4096, and one allowing 1000 gets at most 1000.
        EXPECT_LE(noted->longestSide, std::min(4096, c.rendererMost));
        EXPECT_GT(noted->longestSide, 0) << "it still shows";
        EXPECT_EQ(log.count("a label's texture may have"), 1) << ::testing::PrintToString(log.lines());
        // One line a label, however often its text changes.
        label->setString(c.text + "0");
        EXPECT_EQ(log.count("a label's texture may have"), 1);

        const engine::Size shown = label->getContentSize();
        if (c.cut) {
            EXPECT_EQ(log.count("cut"), 1);
            EXPECT_GT(shown.width, 0.f);
        } else if (c.fontSize < 100.f) {
            // Shown at the size its font size gives, whatever it was drawn at.
            const float points = c.fontSize / 20.f;
            // Height grows with font size: 33.6 points is 1.68 times the reference's 20, so 1.68
            // times its height is expected, within 5 percent. The absurd font size is left out by
            // the condition above.
            EXPECT_NEAR(Label::createWithTTF("BEST: 0", kFont, c.fontSize)->getContentSize().height,
                        points * fits.height, 0.05f * points * fits.height);
        }
    }
}

}  // namespace
