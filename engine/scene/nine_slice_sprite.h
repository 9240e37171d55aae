#pragma once

#include <string>

#include "engine/scene/sprite.h"

namespace engine {

// A sprite cut into nine parts by its cap insets: the corners keep their size, the edges
// stretch along their length and the centre both ways, so a rounded bar or panel can
// take any content size.
class NineSliceSprite : public Sprite {
public:
    // Without insets the centre third of the picture stretches. A missing file logs one
    // line and gives an empty sprite.
    static NineSliceSprite* create(const std::string& filename);
    // `capInsets`: the centre part in points, from the picture's top-left corner.
    static NineSliceSprite* create(const std::string& filename, const Rect& capInsets);
    static NineSliceSprite* createWithTexture(Texture2D* texture, const Rect& capInsets = Rect());

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The picture's own size (the content size before any stretching).
    const Size& getOriginalSize() const { return rect_.size; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }

    void setTexture(Texture2D* texture) override;

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    NineSliceSprite() = default;

private:
    bool initNineSlice(Texture2D* texture, const Rect& capInsets);
    // The insets to use: the given ones, or the centre third, kept inside the picture.
    Rect effectiveInsets() const;

    Rect capInsets_;
};

}  // namespace engine
