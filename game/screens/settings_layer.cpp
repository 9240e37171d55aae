/*
 * Builds the settings screen complete in init() and then answers its buttons. The lower part is
 * laid out as a chain: the promotion is placed from the separator and the studio links from the
 * promotion, so those helpers have to run in that order, after the promotion has been drawn. The
 * sound, promotion and studio buttons are bound here to handlers that switch the sound or log a
 * click and open a page or game. The back and how-to-play buttons get no action here and are left
 * to the owner.
 */
#include "game/screens/settings_layer.h"

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/platform_manager.h"
#include "game/platform/sound_director.h"
#include "game/screens/overlay_layout.h"
#include "game/ui/sp_button.h"

namespace {

const engine::Color3B kBackdropColor(15, 15, 15);
constexpr std::uint8_t kBackdropOpacity = 238;
const engine::Color3B kSeparatorStripColor(78, 78, 78);
// Above the separator at z 1, so the buttons and texts of the lower row are drawn over it.
constexpr int kContentZOrder = 2;
constexpr float kWobbleAngle = 5.f;
constexpr float kWobbleHalfPeriod = 0.4f;
constexpr float kWobbleRate = 2.3f;
constexpr float kStudioTouchAreaScale = 1.5f;

void logEvent(const char* category, const char* label)
{
    AnalyticsLogger::getInstance()->logEvent(category, "CLICKED", label, 0);
}

}  // namespace

SettingsLayer* SettingsLayer::create()
{
    auto* layer = new SettingsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SettingsLayer::init()
{
    if (!GameLayer::init()) return false;
    const engine::Size size = getContentSize();

    getBackButton()->getContentSprite()->setColor(engine::Color3B::WHITE);
    engine::Label* title = getTitleLabel();
    title->setString("SETTINGS");
    title->setColor(engine::Color3B::WHITE);
    title->setPosition(0.5f * size.width, 0.965f * size.height);

    engine::Sprite* backdrop = getBg();
    backdrop->setColor(kBackdropColor);
    backdrop->setOpacity(kBackdropOpacity);

    // Drawn once per instance. The picture and the click handler both read this index, so the game
    // that opens matches the one shown.
    promoIndex = engine::random::range(kPromoZembla, kPromoKestrel);

    addSeparator();
    addPromotion();
    addStudioLinks();
    addMiddleColumn();

    refresh_sound_button();
    animateOnEnter();
    return true;
}

void SettingsLayer::addSeparator()
{
    const engine::Size size = getContentSize();
    const engine::Size box = getContainer()->getContentSize();
    separator = engine::Sprite::create("settings/separator.png");
    const engine::Size image = separator->getContentSize();
    if (image.width > 0.f && image.height > 0.f) {
        // Stretched separately in each direction, unlike the uniform scaling of overlay_layout:
        // the full width of the layer by 0.35 of the container's height.
        separator->setScale(size.width / image.width, 0.35f * box.height / image.height);
    }
    // Half the scaled height puts the lower edge on the bottom of the layer. With a container 1600
    // high the separator is 560 high and centred at 280.
    separator->setPosition(0.5f * size.width, 0.5f * separator->getBoundingBox().size.height);
    addChild(separator, 1);

    // The picture fades out towards the bottom; the strip below it carries the studio row.
    engine::Sprite* strip = engine::Sprite::create();
    // The strip is a child of the separator, so it is measured in the picture's unscaled units and
    // stretched along with it. It covers the lowest quarter: for a picture 400 high it is 100 high
    // and centred at 50.
    strip->setTextureRect(engine::Rect(0.f, 0.f, image.width, 0.25f * image.height));
    strip->setPosition(0.5f * image.width, 0.125f * image.height);
    strip->setColor(kSeparatorStripColor);
    separator->addChild(strip);
}

void SettingsLayer::addPromotion()
{
    const engine::Size size = getContentSize();
    const engine::Size box = getContainer()->getContentSize();
    promoButton = SPButton::createWithImage(promoIndex == kPromoKestrel ? "settings/kestrel_promo.png"
                                                                        : "settings/zembla_promo.png");
    overlay_layout::scaleToHeight(promoButton, 0.18f * box.height);
    // The centre lies a fifth of the button's own height above the separator's. With a container
    // 1600 high that is 280 + 0.2 * 288 = 337.6. The button has to be scaled before this
    // measurement.
    promoButton->setPosition(0.5f * size.width,
                             separator->getPositionY() + 0.2f * promoButton->getBoundingBox().size.height);
    addChild(promoButton, kContentZOrder);
    // The first swing goes from upright to one side, and after that the button rocks between -5
    // and 5 degrees, 0.8 seconds for both ways.
    promoButton->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::RotateTo::create(kWobbleHalfPeriod, -kWobbleAngle), kWobbleRate),
        engine::EaseInOut::create(engine::RotateTo::create(kWobbleHalfPeriod, kWobbleAngle), kWobbleRate),
        nullptr)));
    promoButton->setVoidTouchDownCallback([this] { did_select_brenik_promo(); });
}

void SettingsLayer::addStudioLinks()
{
    const engine::Size size = getContentSize();
    const engine::Size box = getContainer()->getContentSize();
    const float promoY = promoButton->getPositionY();
    // Measured while the button is still upright, as the wobble has not taken a step yet. A tilted
    // button has a larger bounding box, which would shift the links.
    const float promoHeight = promoButton->getBoundingBox().size.height;

    studioFacebookButton = SPButton::createWithImage("settings/fb.png");
    overlay_layout::scaleToHeight(studioFacebookButton, 0.065f * box.height);
    // The two icons stand at 0.25 and 0.4 of the container's width from the middle, and the studio
    // title above them at 0.325, halfway between.
    studioFacebookButton->setPosition(0.5f * size.width + 0.25f * box.width, promoY - 0.165f * promoHeight);
    studioFacebookButton->setTouchAreaScale(kStudioTouchAreaScale);
    studioFacebookButton->setVoidTouchDownCallback([this] { did_select_brenik_facebook(); });
    addChild(studioFacebookButton, kContentZOrder);

    studioInstagramButton = SPButton::createWithImage("settings/inst.png");
    overlay_layout::scaleToHeight(studioInstagramButton, 0.065f * box.height);
    studioInstagramButton->setPosition(0.5f * size.width + 0.4f * box.width, promoY - 0.165f * promoHeight);
    studioInstagramButton->setTouchAreaScale(kStudioTouchAreaScale);
    studioInstagramButton->setVoidTouchDownCallback([this] { did_select_brenik_instagram(); });
    addChild(studioInstagramButton, kContentZOrder);

    studioTitle = engine::Sprite::create("splash_quorvel/splash_brenik_title.png");
    overlay_layout::scaleToHeight(studioTitle, 0.055f * box.height);
    studioTitle->setPosition(0.5f * size.width + 0.325f * box.width,
                             promoY + 0.6f * studioTitle->getBoundingBox().size.height);
    addChild(studioTitle, kContentZOrder);

    playMoreLabel =
        engine::Label::createWithTTF("PLAY MORE\nGAMES!", "fonts/Comfortaa-Bold.ttf", 0.0225f * box.height,
                                     engine::Size(), engine::TextHAlignment::CENTER);
    playMoreLabel->setColor(engine::Color3B::WHITE);
    // The subtraction cancels the lift the studio title was given, so the label is centred exactly
    // at the promotion's height. Its x mirrors the title's on the other side.
    playMoreLabel->setPosition(
        0.5f * size.width - 0.325f * box.width,
        studioTitle->getPositionY() - 0.6f * studioTitle->getBoundingBox().size.height);
    addChild(playMoreLabel, kContentZOrder);
}

void SettingsLayer::addMiddleColumn()
{
    const engine::Size size = getContentSize();
    const engine::Size box = getContainer()->getContentSize();
    // The column sits a little above the middle, clear of the promotion row.
    const float lift = 0.135f * box.height;

    howToPlayButton = SPButton::createWithImage("settings/how.png");
    overlay_layout::scaleToHeight(howToPlayButton, 0.08f * box.height);
    howToPlayButton->setPosition(0.5f * size.width, 0.5f * size.height + 0.15f * box.height + lift);
    addChild(howToPlayButton, kContentZOrder);

    // This picture is only a starting point, which init() replaces through refresh_sound_button()
    // once the column is built.
    soundButton = SPButton::createWithImage("settings/sound_off.png");
    overlay_layout::scaleToHeight(soundButton, 0.08f * box.height);
    // The two centres are 0.115 of the container's height apart and each button is 0.08 high. At a
    // height of 1600 that is 184 and 128, which leaves a gap of 56.
    soundButton->setPosition(0.5f * size.width, 0.5f * size.height + 0.035f * box.height + lift);
    soundButton->setVoidTouchDownCallback([this] { did_select_sound(); });
    addChild(soundButton, kContentZOrder);
}

// Every piece already has its final look when init() calls this, so there is nothing to play.
void SettingsLayer::animateOnEnter() {}

bool SettingsLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/)
{
    // Claims the touch whatever the touch-blocking flag says, unlike the base class, so init()
    // does not need to set it.
    return true;
}

void SettingsLayer::refresh_sound_button()
{
    // Only the texture changes. The button keeps the scale measured on the "off" picture, so the
    // two pictures need the same size to look alike.
    soundButton->getContentSprite()->setTexture(SoundDirector::getInstance()->is_sound_enabled()
                                                    ? "settings/sound_on.png"
                                                    : "settings/sound_off.png");
}

void SettingsLayer::did_select_sound()
{
    auto sound = SoundDirector::getInstance();
    sound->setSound(!sound->is_sound_enabled());
    // The picture is chosen by asking the sound director again, so it shows the state that was
    // actually set.
    refresh_sound_button();
}

void SettingsLayer::did_select_brenik_facebook()
{
    // Logged before the page is opened, since opening it can take the player out of the app.
    logEvent("BRENIK_LINK", "FB");
    PlatformManager::open_facebook_brenik();
}

void SettingsLayer::did_select_brenik_instagram()
{
    logEvent("BRENIK_LINK", "INSTAGRAM");
    PlatformManager::open_instagram_brenik();
}

void SettingsLayer::did_select_brenik_promo()
{
    // The same test as in addPromotion(), with the other game as the fallback in both; the two
    // have to change together.
    if (promoIndex == kPromoKestrel) {
        logEvent("CROSS_PROMO", "KESTREL");
        PlatformManager::open_game(PROMO_KESTREL);
    } else {
        logEvent("CROSS_PROMO", "ZEMBLA");
        PlatformManager::open_game(PROMO_ZEMBLA);
    }
}
