/*
 * Sends touches to SPButton through the scene and checks which action fires, whether the click
 * sounds and whether the touch reaches the node behind. A standard button covers x 150 to 250 and
 * y 280 to 320, and the cases change it from there. The variations are rows of one table, run by a
 * loop that builds the scene anew for each. Separate tests cover the shrinking content, scaling,
 * overlap, removal from within an action and the factories.
 */
#include "game/ui/sp_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/platform/sound_director.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;
using Phase = engine::EventDispatcher::TouchPhase;

namespace {

class SPButtonTest : public prismo::test::ScreenFixture {
protected:
    // A 100 x 40 button centred at (200, 300) in a plain node of the scene, with
    // both kinds of action counting.
    SPButton* addButton()
    {
        // The button hangs under its own node and not directly in the scene, so a case can hide an
        // ancestor without hiding the scene.
        holder = engine::Node::create();
        scene()->addChild(holder, 1);
        SPButton* button = SPButton::createWithSize(engine::Size(100.f, 40.f));
        button->setPosition(200.f, 300.f);
        holder->addChild(button);
        // Set from the start, so a case that wants only the bool action has to clear this one.
        button->setVoidTouchDownCallback([this] { ++voidFired; });
        return button;
    }

    // Owned by the scene, and replaced by each addButton call; after the scene is emptied it must
    // not be used until then.
    engine::Node* holder = nullptr;
    int voidFired = 0;
    int boolFired = 0;
};

struct Gesture {
    Phase phase;
    Vec2 at;
};

// One row of the table: a change to the standard button, the touches to send and the counts
// expected afterwards.
struct EdgeCase {
    const char* name;
    // Changes the standard button before the gesture.
    std::function<void(SPButton*, engine::Node* holder, int& boolFired)> arrange;
    std::vector<Gesture> gesture;
    int voidFires;
    int boolFires;
    // Sounds played during the gesture, each of which must be the button click.
    int clicks;
    // Touches that went through to the node behind.
    int passedThrough;
};

Vec2 centre(200.f, 300.f);

std::vector<Gesture> tapAt(Vec2 at)
{
    return {{Phase::BEGAN, at}, {Phase::ENDED, at}};
}

// With anchor (0, 0.5) the button spans x 200 to 300 and still y 280 to 320, so (298, 318) hits
// while x 195 and y 322 miss. A touch area of 1.5 is 150 wide around x 200 and ends at 275,
// between the 274 and 276 tried. A touch the button does not claim is counted behind it, but one
// that began on it stays with it even when it slides off.
const std::vector<EdgeCase> kEdgeCases = {
    {"a plain tap fires on release with the click", [](SPButton*, engine::Node*, int&) {}, tapAt(centre), 1,
     0, 1, 0},
    {"no parent: nothing claims the touch",
     [](SPButton* b, engine::Node*, int&) {
         // Leaving the parent drops its reference, so the retain keeps the button alive through
         // the removal and the autorelease balances it later.
         b->retain();
         b->removeFromParent();
         b->autorelease();
     },
     tapAt(centre), 0, 0, 0, 1},
    {"an invisible ancestor hides the button from touches",
     [](SPButton*, engine::Node* holder, int&) { holder->setVisible(false); }, tapAt(centre), 0, 0, 0, 1},
    {"an invisible button claims nothing", [](SPButton* b, engine::Node*, int&) { b->setVisible(false); },
     tapAt(centre), 0, 0, 0, 1},
    {"inactive: the touch reaches the node behind",
     [](SPButton* b, engine::Node*, int&) { b->setActive(false); }, tapAt(centre), 0, 0, 0, 1},
    {"anchor (0, 0.5): the right end of the drawn button is inside",
     [](SPButton* b, engine::Node*, int&) { b->setAnchorPoint(Vec2(0.f, 0.5f)); }, tapAt({298.f, 318.f}), 1,
     0, 1, 0},
    {"anchor (0, 0.5): left of the anchor is outside",
     [](SPButton* b, engine::Node*, int&) { b->setAnchorPoint(Vec2(0.f, 0.5f)); }, tapAt({195.f, 300.f}), 0,
     0, 0, 1},
    {"anchor (0, 0.5): the rectangle is not shifted upwards",
     [](SPButton* b, engine::Node*, int&) { b->setAnchorPoint(Vec2(0.f, 0.5f)); }, tapAt({250.f, 322.f}), 0,
     0, 0, 1},
    {"touch area 1.5 reaches x 274", [](SPButton* b, engine::Node*, int&) { b->setTouchAreaScale(1.5f); },
     tapAt({274.f, 300.f}), 1, 0, 1, 0},
    {"touch area 1.5 stops before x 276",
     [](SPButton* b, engine::Node*, int&) { b->setTouchAreaScale(1.5f); }, tapAt({276.f, 300.f}), 0, 0, 0, 1},
    {"both actions set: only the void one fires, once",
     [](SPButton* b, engine::Node*, int& boolFired) {
         b->setBoolTouchDownCallback([&boolFired] {
             ++boolFired;
             return true;
         });
     },
     tapAt(centre), 1, 0, 1, 0},
    {"only the bool action: it fires without a click",
     [](SPButton* b, engine::Node*, int& boolFired) {
         // The void action takes precedence, so it has to be cleared for the bool one to run.
         b->setVoidTouchDownCallback(nullptr);
         b->setBoolTouchDownCallback([&boolFired] {
             ++boolFired;
             return false;
         });
     },
     tapAt(centre), 0, 1, 0, 0},
    {"a cancelled touch inside fires like a release",
     [](SPButton*, engine::Node*, int&) {},
     {{Phase::BEGAN, centre}, {Phase::CANCELLED, {210.f, 305.f}}},
     1,
     0,
     1,
     0},
    {"a press alone fires nothing",
     [](SPButton*, engine::Node*, int&) {},
     {{Phase::BEGAN, centre}},
     0,
     0,
     0,
     0},
    {"released outside after sliding off: nothing",
     [](SPButton*, engine::Node*, int&) {},
     {{Phase::BEGAN, centre}, {Phase::MOVED, {400.f, 300.f}}, {Phase::ENDED, {400.f, 300.f}}},
     0,
     0,
     0,
     0},
    {"slid off and back: fires",
     [](SPButton*, engine::Node*, int&) {},
     {{Phase::BEGAN, centre},
      {Phase::MOVED, {400.f, 300.f}},
      {Phase::MOVED, {190.f, 290.f}},
      {Phase::ENDED, {190.f, 290.f}}},
     1,
     0,
     1,
     0},
    {"effects off: the action fires silently",
     [](SPButton*, engine::Node*, int&) { SoundDirector::getInstance()->setSoundEffectsOn(false); },
     tapAt(centre), 1, 0, 0, 0},
    {"unactive after touch: the second tap does nothing",
     [](SPButton* b, engine::Node*, int&) { b->setUnactiveAfterTouch(true); },
     {{Phase::BEGAN, centre}, {Phase::ENDED, centre}, {Phase::BEGAN, centre}, {Phase::ENDED, centre}},
     1,
     0,
     1,
     1},
};

}  // namespace

TEST_F(SPButtonTest, EdgeCasesThroughTheRealTouchPath)
{
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        voidFired = boolFired = 0;
        // One case turns the effects off, and the setting would carry over to the next.
        SoundDirector::getInstance()->setSoundEffectsOn(true);
        audio->clearCalls();
        // Removes the previous case's button, so that it cannot take touches meant for the new
        // one.
        scene()->removeAllChildren();
        // Counts the touches the button lets through. It lives for one case, so its count starts
        // at 0 each time.
        prismo::test::TouchBackstop behind(scene());
        SPButton* button = addButton();
        c.arrange(button, holder, boolFired);
        step();
        // The cancel sent after the gesture lies far off the button, because a cancel inside it
        // would fire the action.
        for (const Gesture& g : c.gesture) touch(g.phase, g.at);
        // A gesture left open must not leak into the next case.
        touch(Phase::CANCELLED, Vec2(-50.f, -50.f));

        EXPECT_EQ(voidFired, c.voidFires);
        EXPECT_EQ(boolFired, c.boolFires);
        EXPECT_EQ(static_cast<int>(played().size()), c.clicks);
        for (const std::string& path : played()) EXPECT_EQ(path, "MP3/button_click.mp3");
        EXPECT_EQ(behind.began(), c.passedThrough);
        // Compared as a std::string, since == on two char pointers would compare addresses and not
        // the text.
        if (c.name == std::string("unactive after touch: the second tap does nothing")) {
            EXPECT_FALSE(button->isActive());
        }
    }
}

TEST_F(SPButtonTest, TheContentShrinksOnlyWhileTheFingerIsInside)
{
    SPButton* button = addButton();
    // A scale other than 1 shows that pressing multiplies the content's own scale, 2 * 0.9 = 1.8,
    // and that release returns to 2 and not to 1.
    button->setContentScale(2.f);
    int inside = 0, outside = 0, began = 0;
    button->setTouchBeginCallback([&] { ++began; });
    button->setTouchInsideCallback([&](SPButton* b) {
        EXPECT_EQ(b, button);
        ++inside;
    });
    button->setTouchOutsideCallback([&](SPButton*) { ++outside; });
    step();
    engine::Sprite* content = button->getContentSprite();
    const auto scaleIs = [content](float s) {
        return content->getScaleX() == s && content->getScaleY() == s;
    };

    touch(Phase::BEGAN, centre);
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(scaleIs(2.f * 0.9f));
    touch(Phase::MOVED, Vec2(400.f, 300.f));
    touch(Phase::MOVED, Vec2(410.f, 300.f));
    EXPECT_TRUE(scaleIs(2.f));
    touch(Phase::MOVED, Vec2(205.f, 300.f));
    EXPECT_TRUE(scaleIs(2.f * 0.9f));
    // The outside callback runs on each move outside, not just on leaving, so two moves give 2.
    // The press and the release do not count as inside moves, which leaves 1.
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(inside, 1);
    touch(Phase::ENDED, Vec2(205.f, 300.f));
    EXPECT_TRUE(scaleIs(2.f));
    EXPECT_EQ(voidFired, 1);
}

TEST_F(SPButtonTest, AButtonScaledByItsOwnerIsHitWhereItIsDrawn)
{
    SPButton* button = addButton();
    button->setScale(2.f);  // 200 x 80 on screen
    step();
    // At twice the size the button covers x 100 to 300 and y 260 to 340. This point is inside only
    // because of the scale, and x 305 is just past the edge.
    tap(Vec2(295.f, 335.f));
    EXPECT_EQ(voidFired, 1);
    tap(Vec2(305.f, 300.f));
    EXPECT_EQ(voidFired, 1);
}

TEST_F(SPButtonTest, TheFrontButtonTakesAnOverlappingTap)
{
    SPButton* back = addButton();
    SPButton* front = SPButton::createWithSize(engine::Size(100.f, 40.f));
    // Covers x 170 to 270, so x 230 lies on both buttons; the higher z-order puts this one in
    // front.
    front->setPosition(220.f, 300.f);
    int frontFired = 0;
    front->setVoidTouchDownCallback([&] { ++frontFired; });
    holder->addChild(front, 1);
    step();
    tap(Vec2(230.f, 300.f));
    EXPECT_EQ(frontFired, 1);
    EXPECT_EQ(voidFired, 0);
    // An inactive button does not claim touches, so the same tap now reaches the one behind it.
    front->setActive(false);
    tap(Vec2(230.f, 300.f));
    EXPECT_EQ(voidFired, 1);
    (void)back;
}

// Overlays close themselves from their buttons' actions; the button goes with them.
TEST_F(SPButtonTest, AnActionMayRemoveItsOwnButton)
{
    SPButton* button = addButton();
    button->setVoidTouchDownCallback([this, button] {
        ++voidFired;
        // The removal comes last because it may release the button, after which the pointer must
        // not be used.
        button->removeFromParent();
    });
    // Taken while the button is attached, so the lower count afterwards shows that its listener
    // went with it.
    const std::size_t listenersWith = director()->getEventDispatcher()->getListenerCount();
    step();
    tap(centre);
    step();
    EXPECT_EQ(voidFired, 1);
    EXPECT_LT(director()->getEventDispatcher()->getListenerCount(), listenersWith);
    // Added only now, so it sees just the second tap, which nothing may claim in its place.
    prismo::test::TouchBackstop behind(scene());
    tap(centre);
    EXPECT_EQ(behind.began(), 1);
}

TEST_F(SPButtonTest, FactoriesSizeTheButtonAndItsTouchArea)
{
    SPButton* picture = SPButton::createWithImage("pause/button_pause.png");
    ASSERT_NE(picture, nullptr);
    engine::Sprite* image = picture->getContentSprite();
    ASSERT_NE(image->getTexture(), nullptr);
    EXPECT_EQ(picture->getContentSize().width, image->getContentSize().width);
    EXPECT_EQ(picture->getContentSize().height, image->getContentSize().height);
    // The button's own sprite stays transparent and only the content sprite draws the picture.
    EXPECT_EQ(picture->getOpacity(), 0);
    EXPECT_EQ(image->getOpacity(), 255);

    SPButton* text =
        SPButton::createWithTTF(engine::Size(120.f, 50.f), "PLAY", "fonts/Comfortaa-Bold.ttf", 20.f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSprite()->getOpacity(), 0);
    ASSERT_NE(text->getLabel(), nullptr);
    EXPECT_EQ(text->getLabel()->getString(), "PLAY");
    EXPECT_EQ(text->getLabel()->getParent(), text->getContentSprite());
    // The middle of the 120 x 50 button: 60, 25.
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(60.f, 25.f));

    // A label asked of a plain button is made in the button font.
    SPButton* plain = SPButton::createWithSize(engine::Size(80.f, 30.f));
    // The const getLabel only reports and gives null here, while the other one makes the label on
    // first use and returns the same one afterwards. The const pointer selects the first.
    const SPButton* readOnly = plain;
    EXPECT_EQ(readOnly->getLabel(), nullptr);
    engine::Label* label = plain->getLabel();
    EXPECT_EQ(label->getFontFile(), "fonts/Blogger_Sans.otf");
    EXPECT_FLOAT_EQ(label->getFontSize(), SpaceDirector::getInstance()->getScaledFontSize(40.f));
    EXPECT_EQ(plain->getLabel(), label);
    EXPECT_EQ(label->getPosition(), Vec2(40.f, 15.f));

    // setContentSize resizes the touch area with the content.
    scene()->addChild(plain);
    plain->setPosition(100.f, 100.f);
    plain->setContentSize(engine::Size(200.f, 30.f));
    // 200 wide around x 100 reaches from 0 to 200. With the old width of 80 the area would end at
    // 140 and miss 195.
    EXPECT_TRUE(plain->isTouchingButton(Vec2(195.f, 100.f)));
    EXPECT_EQ(plain->getContentSprite()->getPosition(), Vec2(100.f, 15.f));
}
