/*
 * Cycles the icon's tint through the colours of levels 0 to 6 without end, 0.075 s each, so a
 * round takes 0.525 s.
 */
#include "game/gameplay/powerup_levelup.h"

#include <vector>

#include "engine/action/actions.h"
#include "game/app/game.h"

void PowerupLevelup::animateIcon(engine::Sprite* icon)
{
    std::vector<engine::FiniteTimeAction*> tints;
    for (int level = 0; level <= 6; ++level)
        tints.push_back(engine::TintTo::create(0.075f, Game::getBallColorByLevel(level)));
    icon->runAction(engine::RepeatForever::create(engine::Sequence::create(tints)));
}
