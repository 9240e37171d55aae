#pragma once

#include <functional>

#include "engine/base/ref_ptr.h"
#include "game/shop/shop_item.h"
#include "game/ui/sp_collection_view_cell.h"

namespace engine {
class Label;
}  // namespace engine

class CoinsAmmountSprite;
class ShopBall;

// One skin in the shop's grid: its frame (gold while the skin is in use), the dark field
// with the ball, and below it the price, the check mark or the name. A locked skin shows
// its lock over the field; the two social skins show their page's icon and "LIKE" or
// "FOLLOW" instead of a price.
class ShopLayerCell : public SPCollectionViewCell {
public:
    // Animation tags of the ball: the run to its orbit, the orbit, the spin.
    static constexpr int kBallEnterTag = 122;
    static constexpr int kBallOrbitTag = 123;
    static constexpr int kBallSpinTag = 20;

    static ShopLayerCell* create();

    void setItem(ShopItem* value);
    ShopItem* getItem() const { return item.get(); }
    void setSelected(bool value) { selected = value; }
    // Selects with a pop of the check mark; the other two arguments are not used.
    void setSelected(bool value, bool animated, const std::function<void()>& callback);
    bool isSelected() const { return selected; }
    void setIsPurchased(bool value) { purchased = value; }
    bool isPurchased() const { return purchased; }

    // Builds the parts on the first call, then shows them for the item's state.
    void updateContent() override;

    engine::Sprite* getFrame() const { return frame; }
    engine::Sprite* getDarkBackground() const { return darkBackground; }
    engine::Sprite* getLockIcon() const { return lockIcon; }
    CoinsAmmountSprite* getPriceCounter() const { return priceCounter; }
    engine::Sprite* getCheckMark() const { return checkMark; }
    ShopBall* getBall() const { return ball; }
    engine::Label* getNameLabel() const { return nameLabel; }

protected:
    ShopLayerCell() = default;

private:
    void build();
    // The pictures and the name that depend on the item.
    void showItem();
    void startOrbit();
    void stopOrbit();

    engine::RefPtr<ShopItem> item;
    engine::Sprite* frame = nullptr;
    engine::Sprite* darkBackground = nullptr;
    engine::Sprite* lockIcon = nullptr;
    CoinsAmmountSprite* priceCounter = nullptr;
    engine::Sprite* checkMark = nullptr;
    ShopBall* ball = nullptr;
    engine::Label* nameLabel = nullptr;
    bool selected = false;
    bool purchased = false;
    // The item the pictures were made for.
    SHOP_ITEM shownItem = SHOP_ITEM_NONE;
};
