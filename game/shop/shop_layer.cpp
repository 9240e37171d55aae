/*
 * Lays out the shop and turns touches on its cells into selecting, unlocking or buying a skin. The
 * grid asks this layer, as its delegate, for the number, size and content of its cells, and the
 * answers come from ShopManager, which holds what is owned and in use. A choice is recorded with
 * the manager first and then drawn by moving the selected mark between cells. Social skins take a
 * detour through a waiting list, which either a delayed action or the closing of the layer
 * empties.
 */
#include "game/shop/shop_layer.h"

#include <algorithm>
#include <string>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/platform/ad_manager.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/platform_manager.h"
#include "game/platform/sound_director.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_layer_cell.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

const Color3B kBackdrop(15, 15, 15);
const Color3B kBottomBar(43, 43, 43);
const Color3B kVideoReady(250, 65, 195);
const Color3B kVideoUnavailable(123, 123, 123);
constexpr int kColumns = 3;
// A cell is this much taller than wide.
constexpr float kCellAspect = 1.296f;
// The social skins are given this long after their page was asked for.
constexpr float kSocialUnlockDelay = 1.f;
// Told when the shop file takes no new ball.
constexpr const char* kNotStoredMessage = "The ball could not be saved, so no gems were taken";
// The video reward's number: bold, and this share of the counter's height.
constexpr const char* kRewardFont = "fonts/Comfortaa-Bold.ttf";
constexpr float kRewardFontScale = 0.95f;

// Scales evenly, so the height follows: a picture 200 wide fitted to 50 gets scale 0.25. One with
// no width, such as an empty sprite, keeps its scale, which avoids a division by zero.
void fitWidth(engine::Sprite* sprite, float width)
{
    const float imageWidth = sprite->getContentSize().width;
    if (imageWidth > 0.f) sprite->setScale(width / imageWidth);
}

}  // namespace

ShopLayer* ShopLayer::create()
{
    auto* layer = new ShopLayer();
    if (!layer->init()) {
        // Not yet handed to the autorelease pool, so a layer that failed to build is deleted
        // directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShopLayer::init()
{
    if (!GameLayer::init()) return false;
    const Size s = layerSize();
    setTouchBlock(true);
    getBg()->setColor(kBackdrop);
    getBg()->setOpacity(255);
    getBackButton()->getContentSprite()->setColor(Color3B::WHITE);

    engine::Label* title = getTitleLabel();
    title->setString("BALLS");
    title->setColor(Color3B::WHITE);
    title->setPosition(0.5f * s.width, 0.965f * s.height);

    // Must exist before buildGrid, which takes the bar's height as the grid's lower edge.
    bottomBar = engine::Sprite::create();
    bottomBar->setTextureRect(engine::Rect(0.f, 0.f, s.width, 0.085f * s.height));
    bottomBar->setColor(kBottomBar);
    bottomBar->setPosition(0.5f * s.width, 0.5f * bottomBar->getContentSize().height);
    addChild(bottomBar, 3);

    buildVideoButton();
    buildGrid();
    return true;
}

void ShopLayer::buildVideoButton()
{
    const Size s = layerSize();
    videoButton = SPButton::createWithImage("shop/button_video_white.png");
    // The grid is 0.825 of the container wide, so the button takes 40 percent of the grid's width.
    fitWidth(videoButton, 0.825f * 0.4f * containerSize().width);
    videoButton->setPosition(0.5f * s.width, 0.895f * s.height);
    addChild(videoButton, 2);

    engine::Sprite* picture = videoButton->getContentSprite();
    // The icon and the counter are children of the picture, so they are placed in its own unscaled
    // size and shrink or grow with the button.
    const Size p = picture->getContentSize();
    auto* icon = engine::Sprite::create("shop/video_icon.png");
    fitWidth(icon, 0.2f * p.width);
    icon->setPosition(0.25f * p.width, 0.5f * p.height);
    picture->addChild(icon);

    rewardCounter = CoinsAmmountSprite::createWithHeight(0.5f * p.height);
    rewardCounter->setAnchorPoint(Vec2(0.5f, 0.5f));
    rewardCounter->setPosition(0.55f * p.width, 0.5f * p.height);
    rewardCounter->setPrefix("+");
    rewardCounter->setLabelOnRight(false);
    // The counter is part of the button's picture: the touch belongs to the button.
    rewardCounter->setActive(false);
    // The counter's usual thin number is hard to read this small on the pink: bold letters
    // nearly as tall as the counter read at a phone's size.
    engine::Label* reward = rewardCounter->getCoinsLabel();
    reward->setFontFile(kRewardFont);
    reward->setFontSize(kRewardFontScale * rewardCounter->getCoinHeight());
    rewardCounter->setCoins(kVideoReward, false);
    picture->addChild(rewardCounter);

    // The callback is looked up at touch time, so it may be set after the button is built. The
    // greying comes after it, so the button ends inactive even if the callback itself refreshes
    // it.
    videoButton->setVoidTouchDownCallback([this] {
        if (videoCallback) videoCallback();
        videoButton->getContentSprite()->setColor(kVideoUnavailable);
        videoButton->setActive(false);
    });
    // Comes last because the refresh also changes the counter's gem, and its only guard is for a
    // missing button.
    refresh_video_reward_button();
}

// The grid fills the space between the bottom bar and the video button. On a layer 1000 high the
// bar is 85 high, so the grid is 835 - 85 + 2 = 752 high and reaches from 85 to 837, where the
// line is drawn over its top edge.
void ShopLayer::buildGrid()
{
    const Size s = layerSize();
    const float barTop = bottomBar->getContentSize().height;
    const Size size(0.825f * containerSize().width, 0.835f * s.height - barTop + 2.f);
    grid = SPCollectionView::createWithSize(size);
    grid->setAnchorPoint(Vec2(0.5f, 0.5f));
    grid->setPosition(0.5f * s.width, barTop + 0.5f * size.height);
    grid->setOpacity(100);
    addChild(grid, 2);
    // The delegate has to be in place before reloadData, as the cells come from it. Scrolling to
    // the skin in use follows the reload because it searches the cells the view holds.
    grid->setCollectionViewDelegate(this);
    grid->setScaleCellonTouch(true);
    grid->scrollToTop();
    grid->reloadData();
    scroll_to_cell_with_animate_all_cells(grid);

    auto* line = engine::Sprite::create("shop/shop_line.png");
    fitWidth(line, 1.05f * size.width);
    line->setPosition(0.5f * s.width, barTop + size.height);
    addChild(line, 3);
}

// The callback is kept here as well as in the button, because didSelectCell runs it too when the
// skin in use is touched.
void ShopLayer::setBackCallback(std::function<void()> callback)
{
    backCallback = std::move(callback);
    getBackButton()->setVoidTouchDownCallback(backCallback);
}

void ShopLayer::refresh_video_reward_button()
{
    if (!videoButton) return;
    const bool available = AdManager::getInstance()->is_available_VideoAd();
    videoButton->setActive(available);
    videoButton->getContentSprite()->setColor(available ? kVideoReady : kVideoUnavailable);
    rewardCounter->getCoinSprite()->setTexture(available ? "shop/gem_pink.png" : "shop/money_inactive.png");
}

// The category is ignored: the answer is the list of balls whatever is asked for.
std::vector<SHOP_ITEM> ShopLayer::get_items(SHOP_ITEMS_CATEGORY /*category*/) const
{
    return ShopManager::getInstance()->get_items(SHOP_CATEGORY_BALLS);
}

// Goes to the first cell marked as selected, with half a cell's height as offset. When no cell is
// marked, the view stays where it is.
void ShopLayer::scroll_to_cell_with_animate_all_cells(SPCollectionView* view)
{
    for (SPCollectionViewCell* cell : view->getCells()) {
        auto* shopCell = static_cast<ShopLayerCell*>(cell);
        if (!shopCell->isSelected()) continue;
        view->scrollToCellAt(cell->getSectionIndex(), cell->getItemIndex(),
                             cell->getContentSize().height * 0.5f, false, nullptr);
        view->visibilityUpdate(0.f);
        return;
    }
}

int ShopLayer::getNumberOfSections(SPCollectionView* /*view*/)
{
    return 1;
}

int ShopLayer::getNumberOfItems(SPCollectionView* /*view*/, int /*section*/)
{
    return static_cast<int>(get_items(SHOP_CATEGORY_BALLS).size());
}

// Three cells share the width: a grid 300 wide gives cells of 100 by 129.6, and the gap above the
// section is then about 11.7.
Size ShopLayer::getCellSize(SPCollectionView* view)
{
    const float width = view->getContentSize().width / kColumns;
    return Size(width, width * kCellAspect);
}

float ShopLayer::getSeperatorBefore(SPCollectionView* view, int /*section*/)
{
    return 0.09f * getCellSize(view).height;
}

float ShopLayer::getSeperatorAfter(SPCollectionView* /*view*/, int /*section*/)
{
    return 0.f;
}

// Takes a cell the view offers for reuse, or makes one and adds it to the view. It only sets the
// cell's state; the pictures change when the cell's updateContent runs.
SPCollectionViewCell* ShopLayer::getCellItem(SPCollectionView* view, int section, int index)
{
    auto* cell = static_cast<ShopLayerCell*>(view->dequeCellItem(section, index));
    if (!cell) {
        cell = ShopLayerCell::create();
        view->addCell(cell);
    }
    const std::vector<SHOP_ITEM> items = get_items(SHOP_CATEGORY_BALLS);
    // The list is fetched anew here, so an index outside it gets the cell back without a new item.
    if (index < 0 || index >= static_cast<int>(items.size())) return cell;
    const SHOP_ITEM id = items[index];
    const auto shop = ShopManager::getInstance();
    ShopItem* item = shop->get_item(id);
    cell->setSelected(id == shop->get_item_selected(SHOP_CATEGORY_BALLS));
    cell->setIsPurchased(shop->is_item_purchased(id));
    cell->setItem(item);
    // Gives up this method's reference. It comes after setItem so that the item is still alive
    // when the cell receives it.
    item->release();
    return cell;
}

// Unmarks the old cells before marking the new one, so that one cell at most is left with the
// frame and the orbiting ball. The manager is not told; callers record the choice first.
void ShopLayer::showAsSelected(ShopLayerCell* cell)
{
    for (SPCollectionViewCell* other : grid->getCells()) {
        auto* shopCell = static_cast<ShopLayerCell*>(other);
        if (!shopCell->isSelected()) continue;
        shopCell->setSelected(false);
        shopCell->updateContent();
    }
    cell->setIsPurchased(true);
    cell->setSelected(true);
    cell->updateContent();
    // updateContent builds the check mark if the cell had none, so this second call makes sure
    // there is one to animate.
    cell->setSelected(true, true, nullptr);
}

// The waiting list decides whether there is anything to give. The delayed action and cleanup may
// both ask for the same entry; whichever comes second finds it gone and does nothing.
void ShopLayer::giveSocialSkin(SHOP_ITEM id, ShopLayerCell* cell)
{
    const auto waiting = std::find(socialSkinsToGive.begin(), socialSkinsToGive.end(), id);
    if (waiting == socialSkinsToGive.end()) return;
    socialSkinsToGive.erase(waiting);
    const auto manager = ShopManager::getInstance();
    manager->set_item_purchase(id);
    manager->set_item_selected(id);
    // Without a cell the skin is still recorded as owned and in use, but nothing is drawn or
    // played.
    if (!cell) return;
    showAsSelected(cell);
    SoundDirector::playSound(SOUND_SHOP_POSITIVE);
}

void ShopLayer::cleanup()
{
    // In the order their pages were opened, so the last one asked for ends in use.
    const std::vector<SHOP_ITEM> waiting = socialSkinsToGive;
    // Walks a copy, because giveSocialSkin erases from the member vector and would invalidate the
    // loop's iterators.
    for (const SHOP_ITEM id : waiting) giveSocialSkin(id, nullptr);
    GameLayer::cleanup();
}

// The order of the cases matters: the skin in use closes the shop, another owned skin is put in
// use, a social skin opens its page, and what is left is bought with gems. Social skins return
// before the purchase, so they never cost gems.
void ShopLayer::didSelectCell(SPCollectionView* /*view*/, SPCollectionViewCell* touched)
{
    auto* cell = static_cast<ShopLayerCell*>(touched);
    if (!cell || !cell->getItem()) return;
    const SHOP_ITEM id = cell->getItem()->getId();
    const auto shop = ShopManager::getInstance();
    const bool owned = shop->is_item_purchased(id);

    if (owned && cell->isSelected()) {
        SoundDirector::playSound(SOUND_SHOP_POSITIVE);
        if (backCallback) backCallback();
        return;
    }
    if (owned) {
        shop->set_item_selected(id);
        showAsSelected(cell);
        SoundDirector::playSound(SOUND_SHOP_POSITIVE);
        return;
    }
    if (id == SHOP_ITEM_HEARTY || id == SHOP_ITEM_SHUTTER) {
        if (id == SHOP_ITEM_HEARTY)
            PlatformManager::open_facebook();
        else
            PlatformManager::open_instagram();
        // The page is not checked: visiting it is taken on trust.
        socialSkinsToGive.push_back(id);
        // Holds a reference for the length of the delay, so the cell outlives its removal from the
        // grid until the action has run or been dropped.
        const engine::RefPtr<ShopLayerCell> keep(cell);
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kSocialUnlockDelay),
            engine::CallFunc::create([this, keep, id] { giveSocialSkin(id, keep.get()); }), nullptr));
        return;
    }
    // Only BOUGHT leaves the switch; the other two results return with the cell still locked.
    switch (shop->buy_with_gems(id, Shop::ITEM_PRICE)) {
        case ShopManager::GemPurchase::TOO_FEW_GEMS:
            SoundDirector::playSound(SOUND_SHOP_NEGATIVE);
            return;
        case ShopManager::GemPurchase::NOT_STORED:
            SoundDirector::playSound(SOUND_SHOP_NEGATIVE);
            PlatformManager::show_message(kNotStoredMessage);
            return;
        case ShopManager::GemPurchase::BOUGHT:
            break;
    }
    showAsSelected(cell);
    SoundDirector::playSound(SOUND_UNLOCK_BALL);
    // Counted after the purchase, so the new ball is included.
    const auto ownedCount = shop->get_items_purchased(SHOP_CATEGORY_ALL).size();
    AnalyticsLogger::getInstance()->logEvent("BALLS_PURCHASED", "COUNT", std::to_string(ownedCount), 0);
}
