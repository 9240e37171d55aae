#pragma once

#include <string>

#include "game/ui/sp_button.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

// An amount of gems: the pink gem beside the number, as high as it was made and as
// wide as the number needs. The HUD's balance, the shop's video reward ("+" in
// front) and each shop price are one. It is a button, so its owner may make it
// tappable; it pops and flashes when gems come in, and can show a "+N" bubble.
class CoinsAmmountSprite : public SPButton {
public:
    static CoinsAmmountSprite* createWithHeight(float height);

    // Number right of the gem (true) or left of it (false, the default).
    virtual bool getLabelOnRight() const { return labelOnRight; }
    virtual void setLabelOnRight(bool value) { labelOnRight = value; }

    // Text shown in front of the number.
    void setPrefix(const std::string& value) { prefix = value; }
    const std::string& getPrefix() const { return prefix; }

    float getCoinHeight() const { return getContentSize().height; }
    // The gem, made on first use at 0.9 of the counter's height.
    engine::Sprite* getCoinSprite();
    // The number, made on first use.
    engine::Label* getCoinsLabel();
    // The bubble's pieces, or null before the first bubble.
    engine::Node* getBubbleHolder() const { return bubbleHolder; }
    engine::Label* getBubbleLabel() const { return bubbleLabel; }
    bool isBubbleReady() const { return bubbleReady; }

    // Shows the amount and fits the counter around it; `animate` flashes the gem.
    void setCoins(int amount, bool animate);

    // The gem flashes and swells for a moment.
    void animateCoinsCollect();
    // The whole counter pops from 1.2 back to its size.
    void animate_on_collect();
    // A "+amount" bubble beside the gem: it grows after `delay`, stays `hold` seconds
    // and shrinks away.
    void animate_increaseBubble(int amount, float delay, float hold);
    void fade_in(float duration, float delay);
    void fade_out(float duration, float delay);

protected:
    CoinsAmmountSprite() = default;

private:
    bool labelOnRight = false;
    bool bubbleReady = true;
    std::string prefix;
    engine::Sprite* coinSprite = nullptr;
    engine::Label* coinsLabel = nullptr;
    engine::Sprite* bubbleSprite = nullptr;
    engine::Label* bubbleLabel = nullptr;
    engine::Node* bubbleHolder = nullptr;
};
