// Packs the pictures of one resolution folder into atlas pages and writes the index the
// texture cache reads: each picture's page, rectangle and outline. Pictures come in the
// order given; those before "--" are packed first, so the playfield's share a page.
//
//   prismo_atlas_packer FOLDER PAGE_SIZE FIRST... -- REST...

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/render/sprite_mesh.h"
#include "engine/render/texture_atlas_index.h"

namespace {

// Transparent pixels between pictures would bleed into a linearly filtered edge: each
// picture's border is repeated into this margin, as a clamped texture would repeat it.
constexpr int kPadding = 2;
constexpr int kWhiteSide = 4;

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, as in the file
    bool first = false;
    int page = -1, x = 0, y = 0;
};

bool load(const std::string& path, Picture& picture)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Bottom-left skyline packing into pages of one width.
class Skyline {
public:
    explicit Skyline(int size) : size_(size) { segments_.push_back({0, 0, size}); }

    bool place(int w, int h, int& outX, int& outY)
    {
        int bestY = size_ + 1, bestX = 0;
        std::size_t best = segments_.size();
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const int x = segments_[i].x;
            if (x + w > size_) break;
            int y = 0, covered = 0;
            for (std::size_t j = i; j < segments_.size() && covered < w; ++j) {
                y = std::max(y, segments_[j].y);
                covered = segments_[j].x + segments_[j].width - x;
            }
            if (y + h <= size_ && y < bestY) {
                bestY = y;
                bestX = x;
                best = i;
            }
        }
        if (best == segments_.size()) return false;
        outX = bestX;
        outY = bestY;
        used_ = std::max(used_, bestY + h);
        // The new segment replaces what it covers.
        std::vector<Segment> next;
        for (const Segment& s : segments_)
            if (s.x < bestX) next.push_back({s.x, s.y, std::min(s.width, bestX - s.x)});
        next.push_back({bestX, bestY + h, w});
        for (const Segment& s : segments_) {
            const int s1 = s.x + s.width;
            if (s1 > bestX + w) {
                const int x0 = std::max(s.x, bestX + w);
                next.push_back({x0, s.y, s1 - x0});
            }
        }
        segments_ = std::move(next);
        return true;
    }
    int used() const { return used_; }

private:
    struct Segment {
        int x, y, width;
    };
    int size_;
    int used_ = 0;
    std::vector<Segment> segments_;
};

void blit(std::vector<std::uint8_t>& page, int pageWidth, int pageHeight, const Picture& p)
{
    // The picture with its border repeated kPadding pixels outward.
    for (int y = -kPadding; y < p.height + kPadding; ++y) {
        const int ty = p.y + y;
        if (ty < 0 || ty >= pageHeight) continue;
        const int sy = std::clamp(y, 0, p.height - 1);
        for (int x = -kPadding; x < p.width + kPadding; ++x) {
            const int tx = p.x + x;
            if (tx < 0 || tx >= pageWidth) continue;
            const int sx = std::clamp(x, 0, p.width - 1);
            std::memcpy(&page[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(pageWidth) +
                               static_cast<std::size_t>(tx)) *
                              4],
                        &p.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width) +
                                 static_cast<std::size_t>(sx)) *
                                4],
                        4);
        }
    }
}

// A page as a PNG whose rows are stored unfiltered: the game decodes its pages at start,
// and undoing the encoder's usual row filters was half of that work, for a file that
// came out no smaller on these flat-coloured pictures.
bool writePage(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set after the jump point, so it must survive libpng's long jump on an error.
    volatile bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png,
                          rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool complete = std::fclose(file) == 0 && written;
    std::error_code error;
    if (complete) std::filesystem::rename(partial, path, error);
    if (!complete || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER PAGE_SIZE FIRST... -- REST...\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    const int pageSize = std::atoi(argv[2]);
    std::vector<Picture> pictures;
    Picture white;
    white.name = "__white.png";
    white.width = white.height = kWhiteSide;
    white.rgba.assign(kWhiteSide * kWhiteSide * 4, 255);
    white.first = true;
    pictures.push_back(white);
    bool first = true;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            first = false;
            continue;
        }
        Picture p;
        p.name = argv[i];
        p.first = first;
        if (!load(folder + p.name, p)) {
            std::fprintf(stderr, "atlas: cannot read %s%s: %s\n", folder.c_str(), p.name.c_str(),
                         SDL_GetError());
            return 1;
        }
        // Pictures too big to share a page keep their own texture.
        if (p.width + 2 * kPadding > pageSize / 2 || p.height + 2 * kPadding > pageSize / 2) {
            if (!p.first) continue;
        }
        if (p.width + 2 * kPadding > pageSize || p.height + 2 * kPadding > pageSize) continue;
        pictures.push_back(std::move(p));
    }
    // The first group, tallest first, then the rest.
    std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        if (a.first != b.first) return a.first;
        return a.height > b.height;
    });

    std::vector<Skyline> pages;
    std::size_t firstPages = 0;
    for (Picture& p : pictures) {
        const int w = p.width + 2 * kPadding, h = p.height + 2 * kPadding;
        // The first group fills the first pages; the rest never joins them, so a run that
        // shows only the playfield decodes only its pages.
        if (!p.first && firstPages == 0) firstPages = pages.size();
        for (std::size_t i = p.first ? 0 : firstPages; i <= pages.size() && p.page < 0; ++i) {
            if (i == pages.size()) pages.emplace_back(pageSize);
            int x = 0, y = 0;
            if (pages[i].place(w, h, x, y)) {
                p.page = static_cast<int>(i);
                p.x = x + kPadding;
                p.y = y + kPadding;
            }
        }
    }

    engine::TextureAtlasIndex index;
    std::filesystem::create_directories(folder + "atlas");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int height = pages[i].used();
        std::vector<std::uint8_t> rgba(
            static_cast<std::size_t>(pageSize) * static_cast<std::size_t>(height) * 4, 0);
        for (const Picture& p : pictures)
            if (p.page == static_cast<int>(i)) blit(rgba, pageSize, height, p);
        const std::string file = "atlas/page_" + std::to_string(i) + ".png";
        if (!writePage(folder + file, rgba, pageSize, height)) {
            std::fprintf(stderr, "atlas: cannot write %s%s\n", folder.c_str(), file.c_str());
            return 1;
        }
        index.pages.push_back(file);
    }
    for (const Picture& p : pictures) {
        engine::TextureAtlasIndex::Frame frame;
        frame.page = static_cast<std::size_t>(p.page);
        frame.rect = engine::Rect(static_cast<float>(p.x), static_cast<float>(p.y),
                                  static_cast<float>(p.width), static_cast<float>(p.height));
        frame.mesh = engine::SpriteMesh::fromAlpha(p.rgba.data(), p.width, p.height);
        index.frames[p.name] = std::move(frame);
    }
    if (!engine::FileUtils::getInstance().writeStringToFile(index.toString(),
                                                            folder + engine::TextureAtlasIndex::kFileName)) {
        std::fprintf(stderr, "atlas: cannot write %s%s\n", folder.c_str(),
                     engine::TextureAtlasIndex::kFileName);
        return 1;
    }
    return 0;
}
