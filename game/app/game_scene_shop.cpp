// The main scene's side of the shop: the video that pays gems, the gem burst,
// and every ball taking the skin the player picks.
#include "engine/action/actions.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/sound_director.h"
#include "game/screens/hud_layer.h"

namespace {

constexpr int kShopVideoGems = 100;

}  // namespace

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
