#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/texture2d.h"

namespace engine {

// Pages shared by every label, whatever its font and size. Each label's text, rendered
// as before, is packed into a page instead of a texture of its own: new text (a score's
// "+N") makes no new texture, and the labels of a screen batch into one draw. A place is
// given back when its label lets go of it and is used again by later text.
class TextAtlas {
public:
    static constexpr int kPageSize = 1024;

    struct Page;
    // A label's place in a page; it gives the place back when it goes.
    class Slot {
    public:
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        // The text's frame of the page, drawn like a texture of its own.
        Texture2D* getTexture() const { return frame_.get(); }

    private:
        friend class TextAtlas;
        Slot() = default;
        std::shared_ptr<Page> page_;
        std::size_t shelf_ = 0;
        int x_ = 0, width_ = 0;
        RefPtr<Texture2D> frame_;
    };

    // The atlas all labels share.
    static TextAtlas& shared();

    // Packs premultiplied RGBA text of `width` x `height` pixels; null when it is too big
    // to share a page (it then keeps a texture of its own).
    std::unique_ptr<Slot> add(const std::vector<std::uint8_t>& rgba, int width, int height);

    // Pages drawn through the current graphics backend.
    std::size_t getPageCount() const;

private:
    std::vector<std::shared_ptr<Page>> pages_;
};

}  // namespace engine
