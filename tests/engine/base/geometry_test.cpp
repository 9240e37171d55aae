/*
 * Checks the edge rules of rectangles, the order in which affine transforms combine, and the
 * ranges and repeatability of the random functions. The random tests share one global generator,
 * so each seeds it before drawing.
 */
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/random.h"

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(RectTest, ContainmentCountsEdgesAsInside)
{
    // Spans x from 10 to 40 and y from 20 to 60, both ends included.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},      {{40, 20}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false}, {{20, 19.99f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, IntersectionAndUnion)
{
    const Rect a(0, 0, 10, 10);
    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersectsRect(Rect(10, 0, 5, 5)));  // touching edge
    EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 5, 5)));
    EXPECT_EQ(a.intersection(Rect(20, 20, 1, 1)), Rect::ZERO);
    // The union runs from x 0 to 21 and from y -5 to 10, hence width 21 and height 15.
    EXPECT_EQ(a.unionWithRect(Rect(20, -5, 1, 1)), Rect(0, -5, 21, 15));
}

TEST(AffineTransformTest, ConcatAppliesInnerFirstAndInvertUndoes)
{
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move = AffineTransform::translation(5, 7);
    const AffineTransform both = scale.concat(move);
    // Scaling first gives (2, 3) and moving then gives (7, 10). The other order would give (12,
    // 24), so the point tells the two apart.
    const Vec2 p = both.apply(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 10);
    const Vec2 back = both.invert().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(RandomTest, RangesIncludeBothEndsAndRealsStayBelowHigh)
{
    engine::random::seed(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::random::range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        sawLow |= v == 3;
        sawHigh |= v == 6;
        const float f = engine::random::real(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LT(f, 1.f);
    }
    // With four possible values, 2000 draws miss an end with negligible chance, and the fixed seed
    // makes the outcome repeatable.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(engine::random::range(5, 5), 5);
}

TEST(RandomTest, SameSeedReplaysTheSameDraws)
{
    engine::random::seed(7);
    const int a = engine::random::range(0, 1000000);
    const float b = engine::random::real(0, 1);
    engine::random::seed(7);
    EXPECT_EQ(engine::random::range(0, 1000000), a);
    EXPECT_EQ(engine::random::real(0, 1), b);
}

// The draws of a seed are pinned to the engine's published sequence, so a seed
// replays the same game whatever standard library the game is built with.
TEST(RandomTest, DrawsOfASeedArePinnedWhateverTheLibrary)
{
    engine::random::seed(5489);
    EXPECT_EQ(engine::random::generator()(), 3499211612u);  // the generator's first published output
    engine::random::seed(1);
    std::vector<int> dice;
    // Dice and reals come from one stream, so drawing them in another order or number changes the
    // expected values.
    for (int i = 0; i < 6; ++i) dice.push_back(engine::random::range(1, 6));
    std::vector<float> reals;
    for (int i = 0; i < 3; ++i) reals.push_back(engine::random::real(0.f, 10.f));
    EXPECT_EQ(dice, (std::vector<int>{2, 6, 1, 3, 2, 2}));
    EXPECT_EQ(reals, (std::vector<float>{3.0233252f, 9.99040508f, 1.46755874f}));

    engine::random::seed(5489);
    // The full int range holds 2^32 values, a count that overflows 32 bits. The expected result is
    // INT_MIN plus the generator's first output: 3499211612 - 2147483648 = 1351727964.
    EXPECT_EQ(engine::random::range(INT_MIN, INT_MAX), 1351727964);
}
