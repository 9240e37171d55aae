/*
 * Checks node geometry, tree membership, drawing order, colour cascading and action control
 * through small trees built by hand. Most tests attach their nodes to the fixture's running scene,
 * change them through setters and then read back a converted point, a box or a counter. Tests that
 * depend on time or drawing advance the fixture with step(), where sixty steps make one second.
 * Nodes come out of create() autoreleased, so they have to be attached or retained before a step
 * if they are used after it.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/action/actions.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using prismo::test::DirectorFixture;

using NodeTest = DirectorFixture;

// Compares each coordinate on its own, so a failure shows which axis is off. The tolerance is
// needed because rotations go through floating point and rarely land exactly on whole numbers.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Node-space point -> world point through a two-level tree, and back.
struct ConversionCase {
    const char* name;
    Vec2 parentPosition;
    Vec2 parentAnchor;
    float parentScaleX, parentScaleY;
    float parentRotation;
    Vec2 childPosition;
    Vec2 childAnchor;
    float childScale;
    float childRotation;
    Vec2 nodePoint;
    // Serves both directions: it is the expected result of the forward conversion and the input of
    // the backward one, which must return nodePoint.
    Vec2 expectedWorld;
};

// A point goes through the child's transform first and then the parent's. In the scale case child
// point (1, 1) becomes (11, 11) in the parent, and the parent's 2 and 3 turn that into (22, 33).
// In the half turn the parent's corner lies (-50, -25) from its anchor, which flips to (50, 25)
// and gives (250, 225). In the nested case the point is the child's own anchor, so neither the
// child's scale nor its rotation moves it and it lands on the parent's position.
TEST_F(NodeTest, ConvertsBetweenWorldAndNodeSpaceThroughAnchorScaleRotationAndNesting)
{
    // Parent and child are 100x50.
    const ConversionCase cases[] = {
        {"plain offsets add up", {10, 20}, {0, 0}, 1, 1, 0, {5, 5}, {0, 0}, 1, 0, {1, 2}, {16, 27}},
        {"anchor in the middle shifts the origin",
         {100, 100},
         {0.5f, 0.5f},
         1,
         1,
         0,
         {0, 0},
         {0, 0},
         1,
         0,
         {0, 0},
         {50, 75}},
        {"parent scale scales the child's offset",
         {0, 0},
         {0, 0},
         2,
         3,
         0,
         {10, 10},
         {0, 0},
         1,
         0,
         {1, 1},
         {22, 33}},
        // 90 degrees clockwise: +x in the node points down the world's -y.
        {"clockwise rotation", {0, 0}, {0, 0}, 1, 1, 90, {10, 0}, {0, 0}, 1, 0, {0, 0}, {0, -10}},
        {"rotation about the anchor",
         {200, 200},
         {0.5f, 0.5f},
         1,
         1,
         180,
         {0, 0},
         {0, 0},
         1,
         0,
         {0, 0},
         {250, 225}},
        {"nested rotation and scale",
         {50, 50},
         {0, 0},
         1,
         1,
         90,
         {0, 0},
         {0.5f, 0.5f},
         2,
         90,
         {50, 25},
         {50, 50}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(Size(100, 50));
        parent->setAnchorPoint(c.parentAnchor);
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScaleX, c.parentScaleY);
        parent->setRotation(c.parentRotation);
        Node* child = Node::create();
        child->setContentSize(Size(100, 50));
        child->setAnchorPoint(c.childAnchor);
        child->setPosition(c.childPosition);
        child->setScale(c.childScale);
        child->setRotation(c.childRotation);
        parent->addChild(child);
        // Joining the scene adds a third level to the chain. The expected values hold only while
        // the scene itself adds no offset, scale or turn.
        scene()->addChild(parent);

        expectNear(child->convertToWorldSpace(c.nodePoint), c.expectedWorld);
        expectNear(child->convertToNodeSpace(c.expectedWorld), c.nodePoint);
        // Takes the tree out again so that the cases do not pile up in the scene. No step runs
        // inside the loop, so the autoreleased nodes last through their case.
        scene()->removeChild(parent);
    }
}

// The AR variants measure from the anchor point instead of the lower-left corner. With a 40x20
// node centred on (100, 100) the corner is at (80, 90), so a touch at (90, 95) is (10, 5) from the
// corner and (-10, -5) from the anchor.
TEST_F(NodeTest, AnchorRelativeConversionAndTouches)
{
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(100, 100));
    scene()->addChild(node);
    expectNear(node->convertToNodeSpaceAR(Vec2(100, 100)), Vec2(0, 0));
    expectNear(node->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(110, 100));
    engine::Touch* touch = engine::Touch::create(0, Vec2(90, 95));
    expectNear(node->convertTouchToNodeSpace(touch), Vec2(10, 5));
    expectNear(node->convertTouchToNodeSpaceAR(touch), Vec2(-10, -5));
}

// With the flag set, the position names the corner, so (0, 0) maps to (100, 100). Without it the
// same position would hold the centre, and the corner would be at (90, 95). The anchor still
// serves as the pivot for rotation.
TEST_F(NodeTest, IgnoringTheAnchorPlacesTheLowerLeftCornerButTurnsAboutTheAnchor)
{
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setIgnoreAnchorPointForPosition(true);
    node->setPosition(Vec2(100, 100));
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 100));
    node->setRotation(180);
    // The centre stays at (110, 105); the lower-left corner swings to the upper right.
    expectNear(node->convertToWorldSpace(Vec2(10, 5)), Vec2(110, 105));
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(120, 110));
}

// The box is the upright rectangle around the transformed content, in the parent's coordinates.
// Scaling 40x20 by 2 and 0.5 about the centre gives 80x10, starting at (50 - 40, 60 - 5) = (10,
// 55). With a scale of -1 the content runs left from x = 50 to x = 10, and the box still reports
// its lowest corner and a positive width.
TEST_F(NodeTest, BoundingBoxIsTheContentInParentSpace)
{
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    const Case cases[] = {
        {"bottom-left anchor", {0, 0}, 1, 1, 0, {50, 60, 40, 20}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {30, 50, 40, 20}},
        {"scaled about the centre", {0.5f, 0.5f}, 2, 0.5f, 0, {10, 55, 80, 10}},
        {"quarter turn swaps the sides", {0.5f, 0.5f}, 1, 1, 90, {40, 40, 20, 40}},
        {"negative scale mirrors", {0, 0}, -1, 1, 0, {10, 60, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(Size(40, 20));
        node->setAnchorPoint(c.anchor);
        node->setPosition(Vec2(50, 60));
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
    }
}

// The transform is read after each setter, so a setter that left a stale matrix behind would fail
// on the very next line. The order matters because the changes accumulate: x is 5 + 2 * (1 -
// anchor offset). With the anchor at the right edge of a 10 wide node that is 5 + 2 * (1 - 10) =
// -13, and widening the node to 20 moves the offset to 20 and x to -33.
TEST_F(NodeTest, TransformCacheFollowsEverySetter)
{
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(1, 1));
    node->setPosition(5, 5);
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(6, 6));
    node->setScaleX(2);
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(7, 6));
    node->setAnchorPoint(Vec2(1, 0));
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-13, 6));
    node->setContentSize(Size(20, 10));
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-33, 6));
    node->setPositionY(0);
    expectNear(node->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-33, 1));
}

// Records the order in which a tree is drawn.
class Recorder : public Node {
public:
    // Follows the engine's factory pattern, so the caller gets an autoreleased node. The log is
    // borrowed and must outlive every frame in which the node is drawn.
    static Recorder* create(std::vector<int>* log, int id)
    {
        auto* node = new Recorder();
        node->log_ = log;
        node->id_ = id;
        node->autorelease();
        return node;
    }
    // Appends the id and submits nothing to the renderer, so the log holds one entry per visit of
    // the draw pass.
    void draw(engine::Renderer&, const engine::AffineTransform&, std::uint32_t) override
    {
        log_->push_back(id_);
    }

private:
    std::vector<int>* log_ = nullptr;
    int id_ = 0;
};

// Children with a negative z-order are drawn before their parent, the rest after it. Ids 2 and 5
// share -1 and keep their order of arrival, then come the parent 0, id 4 at zero, and ids 1 and 3
// at one.
TEST_F(NodeTest, ChildrenDrawByZOrderWithTiesInOrderOfArrival)
{
    std::vector<int> drawn;
    Recorder* parent = Recorder::create(&drawn, 0);
    scene()->addChild(parent);
    parent->addChild(Recorder::create(&drawn, 1), 1);
    parent->addChild(Recorder::create(&drawn, 2), -1);
    parent->addChild(Recorder::create(&drawn, 3), 1);
    parent->addChild(Recorder::create(&drawn, 4), 0);
    parent->addChild(Recorder::create(&drawn, 5), -1);
    step();
    EXPECT_EQ(drawn, (std::vector<int>{2, 5, 0, 4, 1, 3}));

    // A reorder counts as a new arrival among equals.
    drawn.clear();
    // The child list is in drawing order after a frame, so its front is id 2 although id 1 was
    // added first.
    Node* first = parent->getChildren().front();  // id 2
    parent->reorderChild(first, -1);
    step();
    EXPECT_EQ(drawn, (std::vector<int>{5, 2, 0, 4, 1, 3}));

    // Hidden subtrees are not drawn.
    drawn.clear();
    // These children were added without a tag, so looking up the invalid tag finds one of them.
    // Which one does not matter: each is a leaf, so hiding it takes exactly one entry from the
    // six.
    parent->getChildByTag(Node::INVALID_TAG)->setVisible(false);
    step();
    EXPECT_EQ(drawn.size(), 5u);
}

// A child can be found by the tag or the name given when it is added, and a lookup without a match
// yields null. Because the parent is already in the running scene, a child is running as soon as
// it is added.
TEST_F(NodeTest, TagsNamesAndRemoval)
{
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, "bee");
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByName("bee"), b);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(a->getScene(), scene());
    EXPECT_TRUE(a->isRunning());

    // A node already in a tree is not adopted twice.
    scene()->addChild(a);
    EXPECT_EQ(a->getParent(), parent);

    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    b->removeFromParentAndCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// Cleanup decides between parking a subtree and ending its work. Without it, actions and timers
// stay registered but stand still, and they carry on when the node enters a running tree again.
// With it, they are dropped all the way down, as the grandchild's action shows.
TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedulesButWithoutKeepsThem)
{
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    parent->addChild(child);
    // Keeps the child alive while it has no parent, since a step runs between its removal and its
    // return. The release at the end balances this.
    child->retain();
    grandchild->runAction(engine::MoveBy::create(1.f, Vec2(10, 0)));
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "tick");

    child->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(child->isScheduled("tick"));
    step();
    EXPECT_EQ(calls, 0) << "a node out of the running tree is paused";

    scene()->addChild(child);
    step();
    EXPECT_EQ(calls, 1);
    child->removeFromParentAndCleanup(true);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    child->release();
}

// Building a tree outside the running scene triggers nothing. Attaching its root then enters both
// levels, and detaching the root makes the inner node exit as well.
TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree)
{
    struct Probe : Node {
        int enters = 0, exits = 0;
        void onEnter() override
        {
            // The base call has to stay, because it is what passes the event on to the children.
            Node::onEnter();
            ++enters;
        }
        void onExit() override
        {
            Node::onExit();
            ++exits;
        }
    };
    auto* outer = new Probe();
    outer->autorelease();
    auto* inner = new Probe();
    inner->autorelease();
    outer->addChild(inner);
    EXPECT_EQ(inner->enters, 0);
    scene()->addChild(outer);
    EXPECT_EQ(outer->enters, 1);
    EXPECT_EQ(inner->enters, 1);
    outer->removeFromParent();
    EXPECT_EQ(inner->exits, 1);
}

// Cascading is off by default and is switched on at the parent, for opacity and colour separately.
// A node's own value is kept apart from the displayed one: with both nodes at 128 the child
// displays 128 * 128 / 255, about 64, while getOpacity() still returns 128.
TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(engine::Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));

    // A grandchild sees the product of the chain while every link cascades.
    child->setCascadeOpacityEnabled(true);
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    // A change at the top has to travel down two links. The child's own 128 is then the only
    // reduction left, so the grandchild displays 128.
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

// The 3D setter ends in the 2D one, so overriding the 2D one sees every move.
TEST_F(NodeTest, ThreeDimensionalPositionGoesThroughTheTwoDimensionalSetter)
{
    // The using-declaration brings back the base overloads of setPosition, which the override
    // below would otherwise hide.
    struct Tracking : Node {
        using Node::setPosition;
        int calls = 0;
        void setPosition(const Vec2& p) override
        {
            ++calls;
            Node::setPosition(p);
        }
    };
    auto* node = new Tracking();
    node->autorelease();
    scene()->addChild(node);
    node->setPosition3D(engine::Vec3(1, 2, 3));
    EXPECT_EQ(node->calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getPositionZ(), 3.f);
    node->runAction(engine::MoveTo::create(0.1f, Vec2(10, 10)));
    step(6);
    // One call came from the 3D setter and six from the action, which moves the node once per
    // frame for 0.1 seconds. The depth of 3 survives because the 2D setter leaves it alone.
    EXPECT_EQ(node->calls, 7);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getPositionZ(), 3.f);
}

// Each action moves its node by one point per frame. The parent halts at 10 while the child goes
// on to 20, which also shows that pausing does not spread to children. After resuming, the parent
// continues from 10 instead of jumping ahead by the frames it missed.
TEST_F(NodeTest, PauseStopsActionsAndSchedulesOfThatNodeOnly)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    parent->runAction(engine::MoveBy::create(1.f, Vec2(60, 0)));
    child->runAction(engine::MoveBy::create(1.f, Vec2(60, 0)));
    step(10);
    parent->pause();
    EXPECT_TRUE(parent->isPaused());
    step(10);
    EXPECT_NEAR(parent->getPositionX(), 10.f, 1e-3f);
    EXPECT_NEAR(child->getPositionX(), 20.f, 1e-3f);
    parent->resume();
    step(10);
    EXPECT_NEAR(parent->getPositionX(), 20.f, 1e-3f);
}

// A layer and a scene take the size of the view without being told. The layer's origin must also
// coincide with the world's, so its anchor may not shift it.
TEST_F(NodeTest, LayersAndScenesCoverTheWindow)
{
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(layer->getContentSize(), kViewSize);
    EXPECT_EQ(scene()->getContentSize(), kViewSize);
    scene()->addChild(layer);
    expectNear(layer->convertToWorldSpace(Vec2()), Vec2());
}

}  // namespace
