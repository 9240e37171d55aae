#include "game/recording/share_square.h"

#include <memory>

#include "engine/base/ref_ptr.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"  // the sprite base releases its texture inline
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/render_texture.h"
#include "game/app/game.h"

namespace {

constexpr const char* kFont = "fonts/Comfortaa-Regular.ttf";
const engine::Color3B kScoreColor(224, 222, 51);
const engine::Color3B kHashtagColor(191, 191, 191);

engine::Label* addLabel(engine::Node* card, const std::string& text, float fontSize, float y,
                        const engine::Color3B& color)
{
    const engine::Size size = card->getContentSize();
    engine::Label* label = engine::Label::createWithTTF(text, kFont, fontSize * size.height);
    label->setPosition(0.5f * size.width, y * size.height);
    label->setColor(color);
    card->addChild(label);
    return label;
}

}  // namespace

ShareSquare* ShareSquare::createWithSize(const engine::Size& size)
{
    auto* card = new ShareSquare();
    if (!card->engine::Node::init()) {
        delete card;
        return nullptr;
    }
    // A sprite without a texture answers false to say just that: the card is a plain
    // white rectangle by design.
    card->init();
    card->setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
    card->prepare();
    card->autorelease();
    return card;
}

void ShareSquare::prepare()
{
    const engine::Size size = getContentSize();

    engine::Sprite* box = engine::Sprite::create("share/share_box.png");
    const float boxWidth = box->getContentSize().width;
    if (boxWidth > 0.f) box->setScale(size.width / boxWidth);
    box->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(box);

    scoreLabel = addLabel(this, std::to_string(Game::getScore(0)), 0.15f, 0.535f, kScoreColor);
    addLabel(this, "CAN YOU BEAT ME?", 0.075f, 0.4f, engine::Color3B::WHITE);
    hashtagLabel = addLabel(this, "#Prismo", 0.075f, 0.065f, kHashtagColor);
}

bool ShareSquare::renderToFile(const std::string& fileName, std::string* fullPath)
{
    const engine::Size size = getContentSize();
    engine::RefPtr<engine::RenderTexture> target(
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    if (!target) return false;

    // Drawn with its lower-left corner on the picture's, wherever the card stands on screen.
    const engine::Vec2 position = getPosition();
    const float scaleX = getScaleX();
    const float scaleY = getScaleY();
    const float rotation = getRotation();
    setScale(1.f);
    setRotation(0.f);
    setPosition(getAnchorPointInPoints());
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    target->visitNode(this);
    target->end();
    setPosition(position);
    setScale(scaleX, scaleY);
    setRotation(rotation);

    // Shared with the save step, which would outlive this call if the queue ran later.
    auto written = std::make_shared<std::string>();
    const bool queued = target->saveToFile(
        fileName, true, [written](engine::RenderTexture*, const std::string& path) { *written = path; });
    // Drawn and written now, not at the end of the frame: the caller shares the file next.
    engine::Director::getInstance()->getRenderer()->flush();
    if (fullPath && !written->empty()) *fullPath = *written;
    return queued && !written->empty();
}
