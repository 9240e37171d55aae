/*
 * Lets keys and pads walk the buttons of the screen in front. refresh rebuilds the targets from
 * the node tree, orders them in rows and keeps the focus where it was while the screen stays the
 * same; move steps through that order, and draw lays a ring round the focused target. targets_ and
 * rows_ run in parallel, rows_[i] being the row of targets_[i], and index_ points into both. Boxes
 * are compared in world coordinates, so buttons under different parents can share a row.
 */
#include "host/screen_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game_scene.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/screens/continue_layer.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/shop/shop_layer.h"
#include "game/ui/sp_button.h"
#include "game/ui/sp_collection_view.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Over everything the game draws, the host's own panels included.
constexpr int kHighlightZ = 1 << 20;
// The ring's thickness and its gap around the target, as shares of the screen's width.
constexpr float kThicknessShare = 0.008f;
constexpr float kGapShare = 0.01f;

// A node's own flag stays set when a parent is hidden, so the whole chain up to the root is asked.
bool shownWithAncestors(const Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The overlay in front, by the depth the main scene gives each; the loading screen
// covers them all and has nothing to focus.
Node* overlayInFront(GameScene& main)
{
    // The first layer found wins: with the quit question open over the pause screen, the question
    // gets the focus.
    if (main.getExitLayer()) return main.getExitLayer();
    if (main.getLoadingLayer()) return main.getLoadingLayer();
    if (main.getContinueLayer()) return main.getContinueLayer();
    if (main.getTutorialLayer()) return main.getTutorialLayer();
    if (main.getSettingsLayer()) return main.getSettingsLayer();
    if (main.getShopLayer()) return main.getShopLayer();
    if (main.getPauseLayer()) return main.getPauseLayer();
    if (main.getGameOverLayer()) return main.getGameOverLayer();
    return nullptr;
}

bool isOverlay(const Node* node, const GameScene& main)
{
    return node == main.getExitLayer() || node == main.getLoadingLayer() || node == main.getContinueLayer() ||
           node == main.getTutorialLayer() || node == main.getSettingsLayer() ||
           node == main.getShopLayer() || node == main.getPauseLayer() || node == main.getGameOverLayer();
}

engine::Sprite* bar()
{
    engine::Sprite* sprite = engine::Sprite::create();
    // One unit by one, so that a bar's scale in draw is its width and height.
    sprite->setTextureRect(Rect(0.f, 0.f, 1.f, 1.f));
    sprite->setColor(ScreenFocus::kHighlightColor);
    return sprite;
}

}  // namespace

ScreenFocus::ScreenFocus()
{
    // Four thin plain quads ringing the target: one batch, no new kind of node.
    highlight_ = Node::create();
    for (int side = 0; side < 4; ++side) highlight_->addChild(bar());
}

ScreenFocus::~ScreenFocus()
{
    // The scene may still have the ring as a child, and it would stay on screen after this object
    // is gone.
    if (highlight_) highlight_->removeFromParent();
}

// Returns true when another screen came to the front, false when only its targets may have
// changed.
bool ScreenFocus::refresh(GameScene* main)
{
    // Read before the lists are cleared, since getFocused looks in them. Afterwards it is only
    // compared by address, so it does no harm if the node has left the tree.
    engine::Node* focused = getFocused();
    targets_.clear();
    rows_.clear();
    grid_ = nullptr;

    // The screen's identity is the address of its overlay, or of the main scene for the menu. It
    // stays null during play and without a main scene, and then there are no targets.
    const void* screen = nullptr;
    if (main) {
        if (Node* overlay = overlayInFront(*main)) {
            screen = overlay;
            if (overlay != main->getLoadingLayer()) gather(overlay, false);
            // The pause screen shows the main scene's gear beside its own buttons (the way to the
            // settings during a game): it takes the focus as they do.
            if (overlay == main->getPauseLayer() && main->getSettingsButton())
                gather(main->getSettingsButton(), false);
        } else if (const Gameplayb2d* gameplay = main->getGameplay();
                   !gameplay || !gameplay->getState().is_started || gameplay->getState().is_game_over) {
            // The menu: the HUD's buttons, the gear and the gem counter.
            screen = main;
            for (Node* child : main->getChildren())
                if (!isOverlay(child, *main)) gather(child, false);
        }
    }
    sortInReadingOrder();

    const bool changed = screen != screen_;
    screen_ = screen;
    if (changed) {
        index_ = 0;
        shown_ = false;
        // The quit question starts on its no: a stray Enter must not end the game.
        if (const ExitLayer* exit = main ? main->getExitLayer() : nullptr; exit && screen == exit) {
            // If the button is not among the targets, for instance because it is inactive, the
            // focus stays on the first one.
            const auto no = std::find(targets_.begin(), targets_.end(), exit->noButton);
            if (no != targets_.end()) index_ = static_cast<std::size_t>(no - targets_.begin());
        }
        return true;
    }
    // The same screen: the focus stays on its target, wherever that now is in the order.
    const auto found = std::find(targets_.begin(), targets_.end(), focused);
    // A target that is gone hands its place to whatever now has its index. Past the end, the last
    // target takes over: index 4 with three targets left becomes 2.
    if (found != targets_.end())
        index_ = static_cast<std::size_t>(found - targets_.begin());
    else if (index_ >= targets_.size())
        index_ = targets_.empty() ? 0 : targets_.size() - 1;
    return false;
}

// Walks the tree depth first. A button ends its branch, while inGrid is passed down so that
// buttons inside a grid's cells are not listed beside the cells themselves.
void ScreenFocus::gather(Node* node, bool inGrid)
{
    if (auto* grid = dynamic_cast<SPCollectionView*>(node)) {
        // Every cell, in view or not: moving the focus scrolls to it.
        grid_ = grid;
        for (SPCollectionViewCell* cell : grid->getCells()) targets_.push_back(cell);
        inGrid = true;
    }
    if (auto* button = dynamic_cast<SPButton*>(node); button && !inGrid) {
        // A button that takes no touch takes no focus either.
        if (button->isActive() && shownWithAncestors(button)) targets_.push_back(button);
        return;
    }
    for (Node* child : node->getChildren()) gather(child, inGrid);
}

Vec2 ScreenFocus::middleOf(const Node& node)
{
    const Rect box = worldBox(&node);
    return Vec2(box.getMidX(), box.getMidY());
}

// A bounding box is in its parent's coordinates, so two opposite corners are converted through the
// parent. Taking the minimum and the absolute difference keeps the size positive when an ancestor
// is mirrored. The result is exact as long as no ancestor is rotated.
Rect ScreenFocus::worldBox(const Node* node)
{
    const Node* parent = node->getParent();
    const Rect box = node->getBoundingBox();
    if (!parent) return box;
    const Vec2 a = parent->convertToWorldSpace(box.origin);
    const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void ScreenFocus::sortInReadingOrder()
{
    std::vector<std::pair<Rect, Node*>> boxes;
    for (Node* target : targets_) boxes.emplace_back(worldBox(target), target);
    // World y grows upwards, so the larger middle comes first.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.first.getMidY() > b.first.getMidY(); });
    // Targets whose middles are within half a height of a row's first one share its row.
    targets_.clear();
    rows_.clear();
    std::size_t rowStart = 0;
    int row = -1;
    // Runs one step past the end to close the last row; the end test stands first so that boxes[i]
    // is not read there. Step 0 only opens row 0. With a first box of height 100 and middle 500, a
    // middle of 450 still joins the row and 449 starts the next. Measuring from the row's first
    // box keeps a gentle staircase from running together into one row.
    for (std::size_t i = 0; i <= boxes.size(); ++i) {
        const bool newRow = i == boxes.size() || i == 0 ||
                            boxes[rowStart].first.getMidY() - boxes[i].first.getMidY() >
                                0.5f * std::max(boxes[rowStart].first.size.height, 1.f);
        if (!newRow) continue;
        if (i > 0) {
            std::stable_sort(
                boxes.begin() + static_cast<std::ptrdiff_t>(rowStart),
                boxes.begin() + static_cast<std::ptrdiff_t>(i),
                [](const auto& a, const auto& b) { return a.first.getMidX() < b.first.getMidX(); });
            for (std::size_t j = rowStart; j < i; ++j) {
                targets_.push_back(boxes[j].second);
                rows_.push_back(row);
            }
        }
        rowStart = i;
        ++row;
    }
}

Node* ScreenFocus::getFocused() const
{
    return index_ < targets_.size() ? targets_[index_] : nullptr;
}

bool ScreenFocus::getFocusedPoint(Vec2& world) const
{
    const Node* focused = getFocused();
    if (!focused) return false;
    world = middleOf(*focused);
    return true;
}

// Left and right wrap round the whole order; up and down stop at the outer rows.
void ScreenFocus::move(Direction direction)
{
    if (targets_.empty()) return;
    const std::size_t count = targets_.size();
    switch (direction) {
        case Direction::RIGHT:
            index_ = (index_ + 1) % count;
            break;
        case Direction::LEFT:
            // The count is added before subtracting because the index is unsigned: from 0 of 5
            // this gives 4.
            index_ = (index_ + count - 1) % count;
            break;
        case Direction::UP:
        case Direction::DOWN: {
            // Beyond the top or bottom row no target matches, and the focus stays put.
            const int row = rows_[index_] + (direction == Direction::DOWN ? 1 : -1);
            const float x = worldBox(targets_[index_]).getMidX();
            float nearest = 0.f;
            bool found = false;
            for (std::size_t i = 0; i < count; ++i) {
                if (rows_[i] != row) continue;
                // From x 300, a row with middles at 100, 280 and 500 gives 280. On a tie the
                // target further left wins, as it comes first.
                const float distance = std::abs(worldBox(targets_[i]).getMidX() - x);
                if (!found || distance < nearest) {
                    nearest = distance;
                    index_ = i;
                    found = true;
                }
            }
            break;
        }
    }
    if (grid_ && dynamic_cast<SPCollectionViewCell*>(getFocused())) keepInView(getFocused());
}

void ScreenFocus::keepInView(Node* node)
{
    // The cast is unchecked: move calls this only after testing that the focused node is a cell
    // and a grid exists.
    auto* cell = static_cast<SPCollectionViewCell*>(node);
    const Rect view = worldBox(grid_);
    const Rect box = worldBox(cell);
    // Turns world lengths into the grid's own: a content height of 800 shown 400 high gives 2, so
    // a gap of 5 is passed on as 10.
    const float scale = view.size.height > 0.f ? grid_->getContentSize().height / view.size.height : 1.f;
    const float gap = 0.05f * box.size.height;
    if (box.getMaxY() > view.getMaxY()) {
        grid_->scrollToCellAt(cell->getSectionIndex(), cell->getItemIndex(), gap * scale, false, {});
    } else if (box.getMinY() < view.getMinY()) {
        // With a view 400 high, a cell of 100 and a gap of 5, the offset is 295 before scaling,
        // which leaves the gap below the cell.
        grid_->scrollToCellAt(cell->getSectionIndex(), cell->getItemIndex(),
                              (view.size.height - box.size.height - gap) * scale, false, {});
    } else {
        return;
    }
    grid_->visibilityUpdate(0.f);
}

void ScreenFocus::draw()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const Node* focused = getFocused();
    // The ring is taken out of the tree rather than hidden, which is why getHighlight can tell by
    // its parent whether it is shown.
    if (!shown_ || !focused || !scene) {
        if (highlight_->getParent()) highlight_->removeFromParent();
        return;
    }
    // When another scene is running, the ring has to leave the old parent before it can join the
    // new one.
    if (highlight_->getParent() != scene) {
        if (highlight_->getParent()) highlight_->removeFromParent();
        scene->addChild(highlight_.get(), kHighlightZ);
    }
    const float width = engine::Director::getInstance()->getWinSize().width;
    const float thick = kThicknessShare * width;
    const float gap = kGapShare * width;
    const Rect box = worldBox(focused);
    // On a screen 1000 wide the bars are 8 thick with a gap of 10, so a target of 200 by 100 gets
    // a ring of 236 by 136.
    const Rect ring(box.origin.x - gap - thick, box.origin.y - gap - thick,
                    box.size.width + 2.f * (gap + thick), box.size.height + 2.f * (gap + thick));
    // Bottom, top, left, right; each bar a unit quad scaled to its size.
    const Rect bars[4] = {
        Rect(ring.origin.x, ring.origin.y, ring.size.width, thick),
        Rect(ring.origin.x, ring.getMaxY() - thick, ring.size.width, thick),
        Rect(ring.origin.x, ring.origin.y, thick, ring.size.height),
        Rect(ring.getMaxX() - thick, ring.origin.y, thick, ring.size.height),
    };
    const std::vector<Node*>& sides = highlight_->getChildren();
    for (std::size_t i = 0; i < 4 && i < sides.size(); ++i) {
        // Anchored at the lower left corner, a bar's position is simply its rectangle's origin.
        sides[i]->setAnchorPoint(Vec2(0.f, 0.f));
        sides[i]->setPosition(bars[i].origin);
        sides[i]->setScale(bars[i].size.width, bars[i].size.height);
    }
}

Node* ScreenFocus::getHighlight() const
{
    return highlight_->getParent() ? highlight_.get() : nullptr;
}
