#include "game/shop/shop_ball.h"

#include "game/app/game.h"

ShopBall* ShopBall::create(const std::string& imagePath)
{
    auto* ball = new ShopBall();
    // A missing picture leaves an empty sprite, which is still a ball to animate.
    ball->initWithFile(imagePath);
    ball->autorelease();
    return ball;
}

void ShopBall::color_switch()
{
    setColorStep((colorStep + 1) % kColorSteps);
}

void ShopBall::setColorStep(int step)
{
    colorStep = step;
    setColor(Game::getBallColorByLevel(colorStep));
}
