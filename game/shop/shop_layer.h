#pragma once

#include <functional>
#include <vector>

#include "game/screens/game_layer.h"
#include "game/shop/shop.h"
#include "game/ui/sp_collection_view.h"

class CoinsAmmountSprite;
class SPButton;
class ShopLayerCell;

// The shop, titled "BALLS": a grid of the skins, three a row, in which the player
// picks an owned skin, buys a locked one for gems, or unlocks one of the two social
// skins by visiting its page; above it a button that plays a rewarded video for gems.
// The main scene opens and closes it and decides what its buttons do.
class ShopLayer : public GameLayer, public SPCollectionViewDelegate {
public:
    static constexpr int kVideoReward = 100;

    static ShopLayer* create();

    bool init() override;
    // A social skin whose page was opened is given now if its delay has not run out:
    // the shop closing must not cost the player a skin.
    void cleanup() override;

    // Lights the video button when a rewarded video can be watched, greys it otherwise.
    void refresh_video_reward_button();
    std::vector<SHOP_ITEM> get_items(SHOP_ITEMS_CATEGORY category) const;
    // Scrolls the grid to the skin in use.
    void scroll_to_cell_with_animate_all_cells(SPCollectionView* view);

    // What the video button does; it greys itself after a touch until the next refresh.
    void setVideoCallback(std::function<void()> callback) { videoCallback = std::move(callback); }
    // What closes the shop: the back button, and a touch on the skin already in use.
    void setBackCallback(std::function<void()> callback);

    SPCollectionView* getGrid() const { return grid; }
    SPButton* getVideoButton() const { return videoButton; }
    CoinsAmmountSprite* getRewardCounter() const { return rewardCounter; }
    engine::Sprite* getBottomBar() const { return bottomBar; }

    int getNumberOfSections(SPCollectionView* view) override;
    int getNumberOfItems(SPCollectionView* view, int section) override;
    engine::Size getCellSize(SPCollectionView* view) override;
    using SPCollectionViewDelegate::getCellSize;
    SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int index) override;
    void didSelectCell(SPCollectionView* view, SPCollectionViewCell* cell) override;
    float getSeperatorAfter(SPCollectionView* view, int section) override;
    float getSeperatorBefore(SPCollectionView* view, int section) override;

protected:
    ShopLayer() = default;

private:
    void buildVideoButton();
    void buildGrid();
    // Makes `cell` the one skin shown as in use.
    void showAsSelected(ShopLayerCell* cell);
    // Records a social skin still to be given as owned and in use, and shows it in
    // `cell` when there is one.
    void giveSocialSkin(SHOP_ITEM id, ShopLayerCell* cell);

    std::function<void()> videoCallback;
    std::function<void()> backCallback;
    CoinsAmmountSprite* rewardCounter = nullptr;
    SPCollectionView* grid = nullptr;
    SPButton* videoButton = nullptr;
    engine::Sprite* bottomBar = nullptr;
    // Social skins whose page was opened, waiting for their delay.
    std::vector<SHOP_ITEM> socialSkinsToGive;
};
