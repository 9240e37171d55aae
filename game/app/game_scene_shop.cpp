// The main scene's side of the shop: opening and closing it, the video that pays
// gems, the gem burst, and every ball taking the skin the player picks.
#include "engine/action/actions.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/sound_director.h"
#include "game/screens/hud_layer.h"
#include "game/shop/shop_layer.h"

namespace {

constexpr int kShopVideoGems = 100;

}  // namespace

void GameScene::didSelect_menu_customize()
{
    // One shop at a time: a second tap while it is open does nothing.
    if (shopLayer) return;
    ShopLayer* layer = ShopLayer::create();
    if (!layer) return;
    addChild(layer, kZShop);
    shopLayer = layer;
    layer->setBackCallback([this] { didSelect_back_shop(); });
    layer->setVideoCallback([this] { didSelect_shop_video(); });
}

void GameScene::didSelect_back_shop()
{
    dismiss(shopLayer);
    // The shop button's pulse follows the balance and the skins still locked.
    if (hud) hud->refresh_shop_button_state();
}

void GameScene::didSelect_shop_video()
{
    AdManager::getInstance()->show_VideoAd(VIDEO_TYPE_SHOP);
    AnalyticsLogger::getInstance()->logEvent("VIDEO_ADS", "FROM_SHOP", "PRESSED", 0);
}

void GameScene::video_reward(int count)
{
    animate_coins_reward(count, hud);
}

void GameScene::shop_video_watched()
{
    video_reward(kShopVideoGems);
    SoundDirector::playSound(SOUND_VIDEO_AD_COMPLETE);
}

void GameScene::shop_item_selected_didchange(SHOP_ITEM /*item*/)
{
    if (hud) hud->refresh_coins(0.f, 0);
    if (gameplay) gameplay->refresh_balls_ui_by_shop();
}
