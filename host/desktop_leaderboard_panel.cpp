/*
 * Turns a map of best scores into a card of text rows over the running scene. showOverRunningScene
 * looks for a panel already there by its node name and refreshes it, or else creates one; both
 * ways lead through setBoards, which rewrites the lines and has buildLook make the card anew.
 */
#include "host/desktop_leaderboard_panel.h"

#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace {
const engine::Color4B kDim{0, 0, 0, 150};
const engine::Color4B kCard{245, 245, 250, 255};
const engine::Color4B kRow{225, 228, 238, 255};
const engine::Color3B kTitle{40, 44, 70};
const engine::Color3B kText{60, 64, 84};
}  // namespace

DesktopLeaderboardPanel* DesktopLeaderboardPanel::create(const Boards& boards)
{
    auto* panel = new DesktopLeaderboardPanel();
    // A panel that fails to initialise has not been given to the pool yet, so it is deleted
    // directly. A good one belongs to the pool until a parent takes it.
    if (panel->initWithBoards(boards)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool DesktopLeaderboardPanel::showOverRunningScene(const Boards& boards)
{
    auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    if (auto* shown = dynamic_cast<DesktopLeaderboardPanel*>(scene->getChildByName(kName))) {
        shown->setBoards(boards);
        return true;
    }
    auto* panel = create(boards);
    if (!panel) return false;
    scene->addChild(panel, kZOrder);
    return true;
}

bool DesktopLeaderboardPanel::initWithBoards(const Boards& boards)
{
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor(kDim, size.width, size.height)) return false;
    // showOverRunningScene finds the panel by this name; without it each call would stack another
    // one.
    setName(kName);

    setBoards(boards);
    return true;
}

void DesktopLeaderboardPanel::setBoards(const Boards& boards)
{
    lines_ = {"Leaderboards"};
    // Rows follow the map's order, by board name and not by score.
    for (const auto& [name, best] : boards) lines_.push_back(name + "  " + std::to_string(best));
    if (boards.empty()) lines_.push_back("No scores yet");
    buildLook();
}

void DesktopLeaderboardPanel::buildLook()
{
    // The rows and texts are children of the old card and leave with it.
    if (card_) card_->removeFromParent();
    const engine::Size size = getContentSize();
    const float rowHeight = size.height * 0.06f;
    const float gap = rowHeight * 0.25f;
    const float cardWidth = size.width * 0.8f;
    const float hintHeight = rowHeight * 0.6f;
    // For a height of 1000 and three lines, rows are 60, gaps 15 and the hint 36, so the card is
    // 15 + 3 * 75 + 36 = 276 high. The title row sits at 276 - 75 = 201 and the last at 51,
    // leaving 51 below for the hint, centred at 25.5.
    const float cardHeight = gap + static_cast<float>(lines_.size()) * (rowHeight + gap) + hintHeight;
    card_ = engine::LayerColor::create(kCard, cardWidth, cardHeight);
    card_->setPosition((size.width - cardWidth) / 2.f, (size.height - cardHeight) / 2.f);
    addChild(card_);
    // One strip per line, the title at the top.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto* row = engine::LayerColor::create(kRow, cardWidth - 2.f * gap, rowHeight);
        row->setPosition(gap, cardHeight - static_cast<float>(i + 1) * (rowHeight + gap));
        card_->addChild(row);
        addDesktopText(row, lines_[i], rowHeight * (i == 0 ? 0.55f : 0.45f),
                       {row->getContentSize().width / 2.f, rowHeight / 2.f}, i == 0 ? kTitle : kText);
    }
    addDesktopText(card_, "Tap to close", rowHeight * 0.3f, {cardWidth / 2.f, hintHeight / 2.f + gap / 2.f},
                   kText);
}
