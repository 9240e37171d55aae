// A picture drawn by the outline of its visible pixels must look exactly as drawn by
// its whole rectangle, and the outline must never leave out a pixel that shows.

#include "engine/render/sprite_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Vec2;

// Test pictures with large empty parts and soft edges: a ring, an L like the left tube,
// and a thin diagonal bar with separate blobs.
std::vector<std::uint8_t> picture(const std::string& shape, int w, int h)
{
    // The colours are straight, not multiplied by alpha, and fully transparent texels get one too.
    // The fraction coordinates below make a shape stretch with the picture, so in a picture that
    // is not square the ring becomes an ellipse.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            float a = 0.f;
            if (shape == "ring") {
                // Alpha is 1 on the radius 0.38 and falls to 0 at a distance of 0.05 on both
                // sides, which gives the soft edges. At r = 0.405, for example, it is 1 - 0.025 x
                // 20 = 0.5.
                const float r = std::hypot(fx - 0.5f, fy - 0.5f);
                a = std::clamp(1.f - std::abs(r - 0.38f) * 20.f, 0.f, 1.f);
            } else if (shape == "ell") {
                a = (fx < 0.25f || fy > 0.8f) ? 1.f : 0.f;
                // Overrides the strip just right of the upright with a faint alpha, also where the
                // foot crosses it. At a width of 96 these are the columns 24 and 25, whose centres
                // 24.5 and 25.5 lie between 24 and 25.92.
                if (fx < 0.27f && fx >= 0.25f) a = 0.3f;
            } else {
                // Any name but the two above ends up here. The blob near one corner does not touch
                // the bar, so the outline has to cope with separate pieces.
                a = std::abs(fx - fy) < 0.06f ? 0.8f : 0.f;
                if (std::hypot(fx - 0.85f, fy - 0.15f) < 0.07f) a = 1.f;
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(x)) *
                                    4];
            // The remainder is taken before the sum, so red stays within 40 to 239 and green
            // within 60 to 239. Neither overflows a byte, and neighbouring texels differ, which
            // makes a shifted texture coordinate visible in the pixel tests.
            p[0] = static_cast<std::uint8_t>(40 + x * 3 % 200);
            p[1] = static_cast<std::uint8_t>(60 + y * 5 % 180);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    return rgba;
}

// Tells whether a point, in fractions of the picture from 0 to 1, lies in at least one triangle of
// the mesh. An empty mesh contains nothing.
bool inside(const engine::SpriteMesh& mesh, float x, float y)
{
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.points[mesh.indices[i]], b = mesh.points[mesh.indices[i + 1]],
                   c = mesh.points[mesh.indices[i + 2]];
        // The cross product of the edge p to q and the way from p to (x, y): its sign tells the
        // side of the edge, and zero means on its line.
        const auto side = [&](const Vec2& p, const Vec2& q) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        const float eps = 1e-6f;
        // Both sign patterns count because the winding of the triangles is not assumed. The small
        // tolerance keeps points on a shared edge or on the picture's border, which rounding could
        // otherwise put just outside every triangle.
        if ((d1 >= -eps && d2 >= -eps && d3 >= -eps) || (d1 <= eps && d2 <= eps && d3 <= eps)) return true;
    }
    return false;
}

TEST(SpriteMesh, CoversEveryVisibleTexelAndWhatTheFilterReachesFromItWhileSavingArea)
{
    for (const std::string shape : {"ring", "ell", "bar"}) {
        // A square, a wide and a tall picture, so that a mix-up of width and height cannot go
        // unnoticed.
        for (const auto& [w, h] : {std::pair{96, 96}, std::pair{200, 120}, std::pair{70, 260}}) {
            SCOPED_TRACE(shape + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::vector<std::uint8_t> rgba = picture(shape, w, h);
            const engine::SpriteMesh mesh = engine::SpriteMesh::fromAlpha(rgba.data(), w, h);
            ASSERT_FALSE(mesh.empty());
            // These two limits give the cover check below its worth: without them a mesh as large
            // as the whole rectangle, or one with triangles for each texel, would pass it.
            EXPECT_LT(mesh.coverage(), 0.8f);
            EXPECT_LE(mesh.points.size(), 200u);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Only an alpha byte of exactly 0 is skipped. The faintest edge texel, with
                    // alpha 1 of 255, must be covered as well.
                    if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(x)) *
                                 4 +
                             3] == 0)
                        continue;
                    // The texel and half a texel around it, where a linear filter still reads it.
                    for (const float dx : {-0.5f, 0.5f, 1.5f})
                        for (const float dy : {-0.5f, 0.5f, 1.5f}) {
                            // The offsets count from the texel's corner, so -0.5 and 1.5 reach
                            // half a texel beyond its two sides and 0.5 is its centre. For x = 0
                            // the first gives -0.5 / w, outside the picture, and is clamped to 0.
                            const float px =
                                std::clamp((static_cast<float>(x) + dx) / static_cast<float>(w), 0.f, 1.f);
                            const float py =
                                std::clamp((static_cast<float>(y) + dy) / static_cast<float>(h), 0.f, 1.f);
                            // An assertion that ends the test at the first miss; a mesh that is
                            // wrong would otherwise report thousands of texels.
                            ASSERT_TRUE(inside(mesh, px, py)) << "texel " << x << "," << y;
                        }
                }
        }
    }
}

// A software rasteriser shades the small blocks along a triangle's edge once for each
// triangle touching them. Pieces are cut between their own corners, with no point inside
// them for spokes to run to: every point of the mesh lies on the outline or on a seam
// between two bands.
TEST(SpriteMesh, PiecesAreCutBetweenTheirOwnCorners)
{
    for (const char* shape : {"ring", "ell", "bar"}) {
        SCOPED_TRACE(shape);
        const int w = 200, h = 160;
        const std::vector<std::uint8_t> rgba = picture(shape, w, h);
        const engine::SpriteMesh mesh = engine::SpriteMesh::fromAlpha(rgba.data(), w, h);
        ASSERT_FALSE(mesh.empty());
        // Counts how many triangles use each edge. The smaller index comes first in the key, so
        // the edge from 5 to 2 and the edge from 2 to 5 are one entry.
        std::map<std::pair<int, int>, int> edgeUses;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                ++edgeUses[std::minmax<int>(mesh.indices[i + k], mesh.indices[i + (k + 1) % 3])];
        std::vector<bool> onOutline(mesh.points.size(), false);
        for (const auto& [edge, uses] : edgeUses) {
            const Vec2 a = mesh.points[static_cast<std::size_t>(edge.first)];
            const Vec2 b = mesh.points[static_cast<std::size_t>(edge.second)];
            // An edge of a single triangle borders the mesh, and a level edge, within a thousandth
            // of a texel row, may be a seam between two bands. Both its ends then count as good. A
            // point in the middle of a piece has only slanting spokes, each shared by two
            // triangles, and stays unmarked.
            if (uses == 1 || std::abs(a.y - b.y) * static_cast<float>(h) < 1e-3f)
                onOutline[static_cast<std::size_t>(edge.first)] =
                    onOutline[static_cast<std::size_t>(edge.second)] = true;
        }
        for (std::size_t i = 0; i < onOutline.size(); ++i)
            EXPECT_TRUE(onOutline[i]) << "point " << i << " is inside a piece";
    }
}

// An empty mesh means that the whole rectangle is drawn. The first picture is a ring like those
// that get an outline at larger sizes, so its size alone decides; the second is opaque throughout
// and has nothing to leave out.
TEST(SpriteMesh, SmallOrFullPicturesKeepTheirQuad)
{
    const std::vector<std::uint8_t> small = picture("ring", 32, 32);
    EXPECT_TRUE(engine::SpriteMesh::fromAlpha(small.data(), 32, 32).empty());
    const std::vector<std::uint8_t> full(128u * 128u * 4u, 255);
    EXPECT_TRUE(engine::SpriteMesh::fromAlpha(full.data(), 128, 128).empty());
}

class SpriteMeshPixelTest : public prismo::test::GlFixture {
protected:
    // The tests below read pixels 0 to 255 in both directions and place their sprites at the
    // middle, (128, 128). A change of this size has to change them too.
    engine::Size viewSize() const override { return engine::Size(256.f, 256.f); }
};

// One way of setting up the sprite. Each look is drawn with both textures, so the outline's points
// must follow flips, anchor, rotation and scale just as the quad's corners do.
struct Look {
    const char* name;
    bool flipX, flipY;
    engine::Color3B color;
    std::uint8_t opacity;
    Vec2 anchor;
    float rotation, scale;
};

// The same picture as a frame of a page, once with its outline and once without.
TEST_F(SpriteMeshPixelTest, TheOutlineDrawsTheSamePixelsAsTheWholeQuad)
{
    // Large enough on the screen for the outline to be drawn.
    const int w = 240, h = 200, pw = 256, ph = 256;
    const std::vector<std::uint8_t> rgba = picture("ring", w, h);
    std::vector<std::uint8_t> page(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4, 0);
    // The page is wider than the picture, so the rows are copied one by one, to column 8 and from
    // row 28 on. This leaves a clear margin of 8 columns left and right and 28 rows above and
    // below, and a mesh that ignored the frame's offset would show the wrong part.
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y * w) * 4], w * 4,
                    &page[(static_cast<std::size_t>(y + 28) * pw + 8) * 4]);
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData(page, pw, ph, false));
    engine::Texture2D* pageTexture = engine::Texture2D::createWithImage(image);
    ASSERT_NE(pageTexture, nullptr);
    const engine::Rect rect(8.f, 28.f, static_cast<float>(w), static_cast<float>(h));
    // Made from the picture alone, not from the page, so its points are fractions of the frame's
    // rectangle.
    engine::SpriteMesh mesh = engine::SpriteMesh::fromAlpha(rgba.data(), w, h);
    ASSERT_FALSE(mesh.empty());
    // Held by reference pointers because the frame's pool lets go of new textures, while these two
    // serve for many frames.
    engine::RefPtr<engine::Texture2D> withMesh = engine::Texture2D::createFrame(pageTexture, rect, mesh);
    engine::RefPtr<engine::Texture2D> withoutMesh = engine::Texture2D::createFrame(pageTexture, rect, {});

    const Look looks[] = {
        {"plain", false, false, engine::Color3B::WHITE, 255, Vec2(0.5f, 0.5f), 0.f, 1.f},
        {"flipped x", true, false, engine::Color3B::WHITE, 255, Vec2(0.5f, 0.5f), 0.f, 1.f},
        {"flipped y, tinted", false, true, engine::Color3B(255, 120, 30), 255, Vec2(0.2f, 0.7f), 0.f, 1.f},
        {"both, faded, turned", true, true, engine::Color3B(90, 200, 255), 140, Vec2(0.5f, 0.5f), 33.f, 1.7f},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        std::vector<engine::Color4B> shots[2];
        std::uint32_t vertices[2] = {0, 0};
        // Index 0 is the texture with the outline and index 1 the one without, in all three
        // arrays.
        engine::Texture2D* textures[2] = {withMesh.get(), withoutMesh.get()};
        for (int k = 0; k < 2; ++k) {
            // Both shots start from an empty scene and the same opaque backdrop, so whatever
            // differs comes from the sprite, including the blending of its soft edges.
            scene()->removeAllChildren();
            engine::Sprite* backdrop =
                prismo::test::plainRect(0.f, 0.f, 256.f, 256.f, engine::Color3B(30, 90, 40));
            scene()->addChild(backdrop);
            engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[k]);
            sprite->setFlippedX(look.flipX);
            sprite->setFlippedY(look.flipY);
            sprite->setColor(look.color);
            sprite->setOpacity(look.opacity);
            sprite->setAnchorPoint(look.anchor);
            sprite->setRotation(look.rotation);
            sprite->setScale(look.scale);
            sprite->setPosition(Vec2(128.f, 128.f));
            scene()->addChild(sprite);
            step();
            // The numbers belong to the frame just drawn and have to be read before the next step.
            vertices[k] = director()->getRenderer()->getFrameStats().vertices;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) shots[k].push_back(pixelAt(x, y));
        }
        // The backdrop adds the same count to both frames, so more vertices mean that the outline
        // was used. Without this check two plain quads would compare equal and prove nothing.
        EXPECT_GT(vertices[0], vertices[1]) << "the outline was not drawn";
        int differing = 0;
        for (std::size_t i = 0; i < shots[0].size(); ++i)
            if (!prismo::test::colorNear(shots[0][i], shots[1][i], 1)) ++differing;
        EXPECT_EQ(differing, 0);
        // The picture did show: the ring's pixels are not the backdrop's.
        int shown = 0;
        // Two blank pictures would be equal as well, so enough pixels must differ from the
        // backdrop.
        for (const engine::Color4B& c : shots[0])
            if (!prismo::test::colorNear(c, engine::Color4B(30, 90, 40, 255), 1)) ++shown;
        EXPECT_GT(shown, 1000);
    }
}

// The outline is worth its triangles only when enough pixels are left out: a picture
// drawn small (a ball on a phone) goes back to its two triangles, and looks the same.
TEST_F(SpriteMeshPixelTest, AnOutlineDrawnSmallGivesWayToTheQuad)
{
    const int w = 120, h = 100;
    const std::vector<std::uint8_t> rgba = picture("ring", w, h);
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData(rgba, w, h, false));
    engine::Texture2D* page = engine::Texture2D::createWithImage(image);
    ASSERT_NE(page, nullptr);
    engine::SpriteMesh mesh = engine::SpriteMesh::fromAlpha(rgba.data(), w, h);
    ASSERT_FALSE(mesh.empty());
    engine::RefPtr<engine::Texture2D> frame = engine::Texture2D::createFrame(
        page, engine::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)), mesh);
    struct Case {
        float scale;
        bool outline;
    };
    // At scale 2 the picture takes 240 x 200 pixels on the screen and keeps its outline; at 0.2 it
    // takes 24 x 20 and falls back to the quad. The mesh is the same in both cases.
    for (const Case c : {Case{2.f, true}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.scale);
        scene()->removeAllChildren();
        engine::Sprite* sprite = engine::Sprite::createWithTexture(frame.get());
        sprite->setScale(c.scale);
        sprite->setPosition(Vec2(128.f, 128.f));
        scene()->addChild(sprite);
        step();
        // There is no backdrop here, so the sprite's own vertices are what counts, and a quad has
        // 4.
        const std::uint32_t vertices = director()->getRenderer()->getFrameStats().vertices;
        EXPECT_EQ(vertices > 4u, c.outline) << vertices << " vertices";
        // Either way the ring shows, around an empty middle.
        EXPECT_LT(pixelAt(128, 128).b, 10);
        // The picture's blue is 200 wherever it shows, so blue above 30 marks the ring apart from
        // its faintest edge.
        int blue = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (pixelAt(x, y).b > 30) ++blue;
        // The limit grows with the area on the screen: more than 2000 pixels at scale 2, more than
        // 20 at scale 0.2.
        EXPECT_GT(blue, static_cast<int>(c.scale * c.scale * 500.f));
    }
}

}  // namespace
