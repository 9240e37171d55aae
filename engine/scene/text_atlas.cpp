#include "engine/scene/text_atlas.h"

#include <algorithm>
#include <utility>

#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

// Around each text, its edge texels repeated one pixel out: a linear filter reaching
// past the text's edge reads what a clamped texture of its own would have given.
constexpr int kBorder = 1;

}  // namespace

// Shelves of rows as tall as the text put on them, each with its free stretches.
struct TextAtlas::Page {
    struct Shelf {
        int y = 0, height = 0;
        std::vector<std::pair<int, int>> free;  // [begin, end) columns, in order
    };
    RefPtr<Texture2D> texture;
    std::vector<Shelf> shelves;
    int usedHeight = 0;

    // A stretch of `width` columns on a shelf of about `height` rows; false when full.
    bool place(int width, int height, std::size_t& shelfIndex, int& x)
    {
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            Shelf& shelf = shelves[i];
            // A shelf much taller than the text would waste its rows.
            if (shelf.height < height || shelf.height > height + height / 4 + 2) continue;
            for (auto& span : shelf.free) {
                if (span.second - span.first < width) continue;
                shelfIndex = i;
                x = span.first;
                span.first += width;
                if (span.first == span.second)
                    shelf.free.erase(shelf.free.begin() + (&span - shelf.free.data()));
                return true;
            }
        }
        if (usedHeight + height > kPageSize || width > kPageSize) return false;
        Shelf shelf;
        shelf.y = usedHeight;
        shelf.height = height;
        shelf.free.emplace_back(width, kPageSize);
        usedHeight += height;
        shelves.push_back(std::move(shelf));
        shelfIndex = shelves.size() - 1;
        x = 0;
        return true;
    }

    void giveBack(std::size_t shelfIndex, int x, int width)
    {
        if (shelfIndex >= shelves.size()) return;
        auto& free = shelves[shelfIndex].free;
        auto at = std::lower_bound(free.begin(), free.end(), std::make_pair(x, x + width));
        at = free.insert(at, {x, x + width});
        // Neighbouring stretches join, so wide text fits again where narrow text was.
        if (at + 1 != free.end() && at->second == (at + 1)->first) {
            at->second = (at + 1)->second;
            free.erase(at + 1);
        }
        if (at != free.begin() && (at - 1)->second == at->first) {
            (at - 1)->second = at->second;
            free.erase(at);
        }
    }
};

TextAtlas::Slot::~Slot()
{
    if (page_) page_->giveBack(shelf_, x_, width_);
}

TextAtlas& TextAtlas::shared()
{
    // Kept for the process, like the fonts themselves.
    static auto* atlas = new TextAtlas();
    return *atlas;
}

std::unique_ptr<TextAtlas::Slot> TextAtlas::add(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    if (width <= 0 || height <= 0 || w > kPageSize || h > kPageSize / 4 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    // Pages of a graphics backend that was replaced take no new text.
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [](const std::shared_ptr<Page>& page) { return !page->texture->getName(); }),
                 pages_.end());
    std::shared_ptr<Page> page;
    std::size_t shelf = 0;
    int x = 0;
    for (const std::shared_ptr<Page>& candidate : pages_)
        if (candidate->place(w, h, shelf, x)) {
            page = candidate;
            break;
        }
    if (!page) {
        // No pixels to start with: every text brings its own, border included, and
        // nothing outside a text's border is ever sampled.
        Renderer& renderer = *Director::getInstance()->getRenderer();
        // A renderer that cannot hold a page leaves every text a texture of its own.
        if (renderer.getBackend().getMaxTextureSize() < kPageSize) return nullptr;
        auto fresh = std::make_shared<Page>();
        fresh->texture = Texture2D::createWithBackendTexture(
            renderer.getBackend().createTexture(kPageSize, kPageSize, nullptr), kPageSize, kPageSize, true);
        if (!fresh->texture || !fresh->place(w, h, shelf, x)) return nullptr;
        pages_.push_back(fresh);
        page = fresh;
    }

    std::vector<std::uint8_t> bordered(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - kBorder, 0, height - 1);
        for (int c = 0; c < w; ++c) {
            const int sx = std::clamp(c - kBorder, 0, width - 1);
            std::copy_n(&rgba[(static_cast<std::size_t>(sy) * width + sx) * 4], 4,
                        &bordered[(static_cast<std::size_t>(y) * w + c) * 4]);
        }
    }
    const int top = page->shelves[shelf].y;
    page->texture->updateRegion(x, top, w, h, bordered.data());

    std::unique_ptr<Slot> slot(new Slot());
    slot->page_ = page;
    slot->shelf_ = shelf;
    slot->x_ = x;
    slot->width_ = w;
    slot->frame_ =
        Texture2D::createFrame(page->texture.get(),
                               Rect(static_cast<float>(x + kBorder), static_cast<float>(top + kBorder),
                                    static_cast<float>(width), static_cast<float>(height)),
                               SpriteMesh());
    if (!slot->frame_) return nullptr;
    return slot;
}

std::size_t TextAtlas::getPageCount() const
{
    return static_cast<std::size_t>(
        std::count_if(pages_.begin(), pages_.end(),
                      [](const std::shared_ptr<Page>& page) { return page->texture->getName() != 0; }));
}

}  // namespace engine
