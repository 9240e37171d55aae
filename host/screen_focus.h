#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

class GameScene;
class SPCollectionView;

// The keyboard's and gamepad's focus on the screen in front: its buttons (and in
// the shop, the grid's cells) in reading order, one of them focused and, once the
// player has used keys or a pad, ringed by a highlight drawn over everything.
// Nothing is drawn until `show`, so a screen looks as it always does to a player
// who only touches it.
class ScreenFocus {
public:
    enum class Direction { LEFT, RIGHT, UP, DOWN };
    // The game's pink, which no screen uses for a frame: it shows on dark backdrops
    // and on the shop's white and gold cell frames alike.
    static constexpr engine::Color3B kHighlightColor{250, 65, 195};

    ScreenFocus();
    ~ScreenFocus();
    ScreenFocus(const ScreenFocus&) = delete;
    ScreenFocus& operator=(const ScreenFocus&) = delete;

    // Gathers what takes the focus on the screen in front of `main` (none while the
    // game is played, or with no main scene). Called every frame: nodes come and go.
    // True when the screen in front is another one than at the last refresh; its
    // focus then starts on its first target, hidden.
    bool refresh(GameScene* main);

    // The targets in reading order: rows from the top, each from the left.
    const std::vector<engine::Node*>& getTargets() const { return targets_; }
    // The focused target, or null.
    engine::Node* getFocused() const;
    // Where a tap presses the focused target, in world points; false for none.
    bool getFocusedPoint(engine::Vec2& world) const;

    bool isShown() const { return shown_; }
    void show() { shown_ = true; }
    void hide() { shown_ = false; }
    // Left and right step through the reading order, round; up and down go to the
    // nearest target of the row above or below. A shop cell the focus lands on is
    // scrolled into the grid's view.
    void move(Direction direction);

    // What a node covers on the screen, and its middle, in world points.
    static engine::Rect worldBox(const engine::Node* node);
    static engine::Vec2 middleOf(const engine::Node& node);

    // Puts the highlight around the focused target, or takes it away.
    void draw();
    // The highlight, while it is drawn (for tests and screenshots).
    engine::Node* getHighlight() const;

private:
    void gather(engine::Node* node, bool inGrid);
    void sortInReadingOrder();
    void keepInView(engine::Node* cell);

    std::vector<engine::Node*> targets_;
    // The row of each target, counted from the top.
    std::vector<int> rows_;
    std::size_t index_ = 0;
    bool shown_ = false;
    // The node of the screen in front, to tell when it changes; never dereferenced.
    const void* screen_ = nullptr;
    SPCollectionView* grid_ = nullptr;
    engine::RefPtr<engine::Node> highlight_;
};
