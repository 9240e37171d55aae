#pragma once

#include <cstdint>
#include <vector>

#include "engine/action/action_progress.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;

// Shows part of a sprite by a percentage: a sweep about the midpoint (radial, clockwise
// from twelve o'clock) or a bar growing from the midpoint by the change rate. Progress
// actions drive it.
class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type);
    Type getType() const { return type_; }
    // 0 to 100; values outside are clamped.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }
    // In the sprite's unit square: the centre of the sweep, or where the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // How much the bar grows along x and y: (1, 0) only sideways, (0, 1) only upwards.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial: sweeps anticlockwise. Bar: grows from the opposite side of the midpoint.
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }
    bool isReverseDirection() const { return reverse_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    ProgressTimer() = default;

    void updateColor() override;

private:
    // Rebuilds the triangles for the present settings.
    void updateGeometry();
    void addPoint(const Vec2& unit);

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
