/*
 * Checks what the settings screen shows and what its buttons set off: the promotion picked at
 * random, the sound switch, the studio links and the layout along the bottom. A test opens the
 * layer, taps a button at its place on the screen, and then reads the records of the analytics,
 * the opened links, the host or the audio backend. Those records go on growing, so they are
 * cleared just before the tap whose effect is to be counted. The sound state lives in a singleton,
 * and the sound tests therefore set it before they open the layer.
 */
#include "game/screens/settings_layer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/platform/platform_manager.h"
#include "game/platform/sound_director.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/overlay_fixture.h"

namespace {

class SettingsLayerTest : public prismo::test::OverlayFixture {
protected:
    // Only starts the enter animation; no frame has run when it returns. The scene owns the layer.
    SettingsLayer* open()
    {
        SettingsLayer* layer = SettingsLayer::create();
        scene()->addChild(layer, 150);
        layer->animateOnEnter();
        return layer;
    }

    // Compares textures by identity, not by content. This works because the cache hands back the
    // same texture for a path it has already loaded.
    static bool shows(SPButton* button, const char* picture)
    {
        return button->getContentSprite()->getTexture() ==
               engine::TextureCache::getInstance().addImage(picture);
    }
};

}  // namespace

// Opens the screen 200 times and checks two things together: that the choice is spread evenly, and
// that the event and the link belong to the title whose picture is on the button, not to the other
// one.
TEST_F(SettingsLayerTest, EachPromotionShowsAboutHalfTheTimeAndItsTapLogsAndOpensTheTitleShown)
{
    const std::string zemblaLink = PlatformManager::promoTitle(PROMO_ZEMBLA).storeLink;
    const std::string kestrelLink = PlatformManager::promoTitle(PROMO_KESTREL).storeLink;
    ASSERT_NE(zemblaLink, kestrelLink);

    constexpr int kOpenings = 200;
    int zembla = 0;
    int kestrel = 0;
    for (int opening = 0; opening < kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        // Seeds 500 to 699, one for each opening, make the picks the same in every run, so the
        // counts below cannot fail by chance.
        engine::random::seed(static_cast<std::uint32_t>(500 + opening));
        SettingsLayer* layer = open();
        analytics->events.clear();
        openedLinks.clear();
        tap(screenPoint(layer->promoButton));

        const bool showsZembla = shows(layer->promoButton, "settings/zembla_promo.png");
        const bool showsKestrel = shows(layer->promoButton, "settings/kestrel_promo.png");
        // Two bools that differ mean that exactly one of the pictures is shown; neither or both
        // would fail here.
        ASSERT_NE(showsZembla, showsKestrel);
        zembla += showsZembla;
        kestrel += showsKestrel;
        ASSERT_EQ(1u, analytics->events.size());
        ASSERT_EQ(1u, openedLinks.size());
        if (showsZembla) {
            EXPECT_EQ("CROSS_PROMO/CLICKED/ZEMBLA/0", analytics->events[0]);
            EXPECT_EQ(zemblaLink, openedLinks[0]);
        } else {
            EXPECT_EQ("CROSS_PROMO/CLICKED/KESTREL/0", analytics->events[0]);
            EXPECT_EQ(kestrelLink, openedLinks[0]);
        }
        layer->removeFromParent();
    }
    // An even choice gives about 100 each, with a standard deviation near 7. A count of 70 would
    // be more than four deviations off, so the bound allows ordinary spread but catches a clear
    // bias. As the two add up to 200, each must lie between 71 and 129.
    EXPECT_GT(zembla, 70);
    EXPECT_GT(kestrel, 70);
}

TEST_F(SettingsLayerTest, ThePromotionWobblesFiveDegreesEachWay)
{
    SettingsLayer* layer = open();
    float least = 0.f;
    float most = 0.f;
    // 120 frames are two seconds of wobble. The angle is only sampled once a frame and may miss
    // the exact peak, hence the small tolerance below.
    for (int frame = 0; frame < 120; ++frame) {
        step();
        least = std::min(least, layer->promoButton->getRotation());
        most = std::max(most, layer->promoButton->getRotation());
    }
    EXPECT_NEAR(-5.f, least, 0.05f);
    EXPECT_NEAR(5.f, most, 0.05f);
}

TEST_F(SettingsLayerTest, TheSoundButtonShowsTheSwitchAndOneTapTurnsMusicAndEffectsOffAndOn)
{
    auto sound = SoundDirector::getInstance();
    // Sets the starting state outright, since the director is shared and may hold what an earlier
    // test left.
    sound->setSound(true);
    SettingsLayer* layer = open();
    EXPECT_TRUE(shows(layer->soundButton, "settings/sound_on.png"));

    audio->clearCalls();
    tap(screenPoint(layer->soundButton));
    EXPECT_FALSE(sound->is_music_enabled());
    EXPECT_FALSE(sound->is_sound_effects_enabled());
    EXPECT_TRUE(shows(layer->soundButton, "settings/sound_off.png"));
    // Only the last volume counts: calls on the way there may carry other values, but the backend
    // must end up silent.
    const auto musicVolumes = audio->callsOf(engine::AudioCall::Kind::SetMusicVolume);
    ASSERT_FALSE(musicVolumes.empty());
    EXPECT_EQ(0.f, musicVolumes.back().volume) << "the music must go quiet";
    const auto effectVolumes = audio->callsOf(engine::AudioCall::Kind::SetEffectsVolume);
    ASSERT_FALSE(effectVolumes.empty());
    EXPECT_EQ(0.f, effectVolumes.back().volume);

    audio->clearCalls();
    tap(screenPoint(layer->soundButton));
    EXPECT_TRUE(sound->is_sound_enabled());
    EXPECT_TRUE(shows(layer->soundButton, "settings/sound_on.png"));
    ASSERT_FALSE(audio->callsOf(engine::AudioCall::Kind::SetMusicVolume).empty());
    // Music comes back at half volume, not at 1.
    EXPECT_EQ(0.5f, audio->callsOf(engine::AudioCall::Kind::SetMusicVolume).back().volume);
}

// The switch reads on only when both music and effects are on. From music off and effects on, one
// tap must give both on; flipping each by itself would give music on and effects off.
TEST_F(SettingsLayerTest, WithOnlyOneOfMusicAndEffectsOnTheSwitchReadsOffAndATapTurnsBothOn)
{
    auto sound = SoundDirector::getInstance();
    sound->setBackgroundMusicOn(false);
    sound->setSoundEffectsOn(true);
    SettingsLayer* layer = open();
    EXPECT_TRUE(shows(layer->soundButton, "settings/sound_off.png"));
    tap(screenPoint(layer->soundButton));
    EXPECT_TRUE(sound->is_music_enabled());
    EXPECT_TRUE(sound->is_sound_effects_enabled());
    EXPECT_TRUE(shows(layer->soundButton, "settings/sound_on.png"));
}

TEST_F(SettingsLayerTest, TheStudioButtonsLogTheirEventAndAskTheHostForTheirPage)
{
    SettingsLayer* layer = open();
    struct Case {
        SPButton* button;
        const char* event;
        const char* hostMethod;
    };
    const Case cases[] = {
        {layer->studioFacebookButton, "BRENIK_LINK/CLICKED/FB/0", "open_facebook_brenik"},
        {layer->studioInstagramButton, "BRENIK_LINK/CLICKED/INSTAGRAM/0", "open_instagram_brenik"},
    };
    // Both records are cleared for each button, so that a size of 1 means this tap logged one
    // event and made one call to the host. The size is asserted before element 0 is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostMethod);
        analytics->events.clear();
        host->calls.clear();
        tap(screenPoint(c.button));
        ASSERT_EQ(1u, analytics->events.size());
        EXPECT_EQ(c.event, analytics->events[0]);
        ASSERT_EQ(1u, host->calls.size());
        EXPECT_EQ(c.hostMethod, host->calls[0].name);
    }
    // These pages are opened through the host's own methods, so nothing may turn up among the
    // links that the promotion uses.
    EXPECT_TRUE(openedLinks.empty());
}

// The test binds both callbacks itself, as the layer's owner would, and checks that each tap
// reaches its own button.
TEST_F(SettingsLayerTest, TheBackAndHowToPlayButtonsAreTheMainScenesToBind)
{
    SettingsLayer* layer = open();
    std::string fired;
    layer->getBackButton()->setVoidTouchDownCallback([&] { fired += "back "; });
    layer->howToPlayButton->setVoidTouchDownCallback([&] { fired += "how "; });
    tap(screenPoint(layer->getBackButton()));
    tap(screenPoint(layer->howToPlayButton));
    EXPECT_EQ("back how ", fired);
    EXPECT_EQ("SETTINGS", layer->getTitleLabel()->getString());
    // How to play sits above the sound switch, both above the promotion row.
    EXPECT_GT(screenPoint(layer->howToPlayButton).y, screenPoint(layer->soundButton).y);
    EXPECT_GT(screenPoint(layer->soundButton).y, screenPoint(layer->studioTitle).y);
}

// Sizes are fractions of the container's height. With a height of 1000 the separator is 350 high
// with its middle at 175; the promotion, 180 high, sits a fifth of that, 36, higher, at 211.
TEST_F(SettingsLayerTest, TheSeparatorSpansTheScreenAlongTheBottom)
{
    SettingsLayer* layer = open();
    const engine::Rect box = layer->separator->getBoundingBox();
    const float ch = layer->getContainer()->getContentSize().height;
    EXPECT_NEAR(0.f, box.getMinX(), 0.01f);
    EXPECT_NEAR(540.f, box.getMaxX(), 0.01f);
    EXPECT_NEAR(0.f, box.getMinY(), 0.01f);
    EXPECT_NEAR(0.35f * ch, box.size.height, 0.01f);
    // The promotion rests on it, a fifth of its own height above the separator's middle.
    EXPECT_NEAR(box.getMidY() + 0.2f * 0.18f * ch, layer->promoButton->getPositionY(), 0.01f);
}
