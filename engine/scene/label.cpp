/*
 * Turns a string into one picture and draws it through an inner sprite. A change to text, font,
 * box or alignment runs updateTexture, which lays out the lines, renders them with SDL_ttf into a
 * white premultiplied buffer and stores that in a shared atlas page or a texture of its own.
 * Colour, opacity and blending are applied to the finished sprite, so they cost no new rendering.
 * Fonts come from one process-wide cache, and when none opens the label simply has no sprite.
 */
#include "engine/scene/label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/text_atlas.h"
#include "engine/scene/ttf_library.h"

namespace engine {

namespace {

// The path sits in a function-local static so that it exists on first use, and the reference lets
// setSystemFontFile assign to it. Labels already made keep the picture they have.
std::string& systemFontFile()
{
    static std::string file = "fonts/Comfortaa-Regular.ttf";
    return file;
}

// Fonts stay open for the process: a game uses a handful, at a handful of sizes.
class FontCache {
public:
    // The first call loads and starts the font library; later calls reuse the result, even if it
    // was a failure.
    static FontCache& get()
    {
        static FontCache cache;
        return cache;
    }

    // The font of a file at a pixel size, falling back to the system fonts; null when
    // nothing opens.
    TTF_Font* font(const std::string& file, int pixelSize)
    {
        if (!ready_) return nullptr;
        if (TTF_Font* found = open(file, pixelSize)) return found;
        // The insert succeeds once per name, so a bad font is logged once, although each request
        // tries to open it again.
        if (failed_.insert(file).second)
            log("Label: cannot open the font \"%s\"; using the system font", file.c_str());
        // The fallbacks are tried in this order at the size asked for, beginning with the file set
        // as the system font.
        for (const std::string& fallback :
             {systemFontFile(), std::string("fonts/Comfortaa-Regular.ttf"),
              std::string("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"),
              std::string("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf")})
            if (TTF_Font* found = open(fallback, pixelSize)) return found;
        if (failed_.insert("").second) log("Label: no system font either; text is not drawn");
        return nullptr;
    }

    // Only asked for with a font in hand, which only a loaded library gives.
    const TtfLibrary& library() const { return *ttf_; }

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

private:
    FontCache()
    {
        std::string why;
        ttf_ = TtfLibrary::load(why);
        if (!ttf_) {
            log("Label: %s; text is not drawn", why.c_str());
            return;
        }
        // When starting fails, ready_ stays false, font() returns null for every request and
        // labels come out without lines.
        ready_ = ttf_->WasInit() > 0 || ttf_->Init() == 0;
        if (!ready_) log("Label: the TrueType library failed to start: %s", TTF_GetError());
    }
    ~FontCache()
    {
        // Fonts have to be closed before the library shuts down. If it never loaded, fonts_ is
        // empty and ready_ is false, so the null ttf_ is not touched.
        for (const auto& [key, font] : fonts_) ttf_->CloseFont(font);
        if (ready_) ttf_->Quit();
    }

    TTF_Font* open(const std::string& file, int pixelSize)
    {
        if (file.empty()) return nullptr;
        const std::string path = FileUtils::getInstance().fullPathForFilename(file);
        if (path.empty()) return nullptr;
        // The key is the resolved path, so two names for one file share a handle, while each pixel
        // size opens its own.
        const auto key = std::make_pair(path, pixelSize);
        if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* font = ttf_->OpenFont(path.c_str(), pixelSize);
        // Failures are not stored, so a file that appears later can still be opened.
        if (font) fonts_[key] = font;
        return font;
    }

    const TtfLibrary* ttf_ = nullptr;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> failed_;
};

int textWidth(TTF_Font* font, const std::string& text)
{
    int w = 0, h = 0;
    // Empty text and a failed measurement both count as zero wide, which makes them fit any box.
    if (text.empty() || FontCache::get().library().SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The text's lines after "\n" breaks and, with a width, wrapping at spaces.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each break yields a line, empty ones included: "a\n\nb" gives three lines and "a\n" gives
    // two.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            std::size_t wordStart = 0;
            // The bound includes the size itself so that a trailing space still yields its last,
            // empty word. Without a further space wordStart becomes size + 1 and the loop ends.
            while (wordStart <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(' ', wordStart);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
                const std::string candidate = line.empty() ? word : line + " " + word;
                // Words are added greedily while the line fits. The check for an empty line keeps
                // a single word wider than the box whole on a line of its own; blitLine trims what
                // sticks out.
                if (!line.empty() && textWidth(font, candidate) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                wordStart = wordEnd + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The longest start of `line` that is at most `width` pixels wide, cut between characters.
std::string fittingStart(TTF_Font* font, const std::string& line, int width)
{
    int extent = 0, characters = 0;
    // A failed measurement returns an empty string, and updateTexture then skips the line.
    if (FontCache::get().library().MeasureUTF8(font, line.c_str(), width, &extent, &characters) != 0)
        return {};
    // The library counts characters but the cut needs bytes, so each step also passes the UTF-8
    // continuation bytes, those of the form 10xxxxxx. For "aéb" and a count of 2, end goes from 1
    // to 3 and the two bytes of "é" stay together.
    std::size_t end = 0;
    for (int counted = 0; end < line.size() && counted < characters; ++counted) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    }
    return line.substr(0, end);
}

// Copies a rendered line's coverage into the picture as premultiplied white.
void blitLine(SDL_Surface* rendered, std::vector<std::uint8_t>& rgba, int imageWidth, int imageHeight, int x0,
              int y0)
{
    // The conversion fixes the byte order to R, G, B, A, so the alpha can be read at offset 3
    // whatever format the renderer produced.
    SDL_Surface* line = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    if (!line) return;
    SDL_LockSurface(line);
    for (int y = 0; y < line->h; ++y) {
        const int ty = y0 + y;
        // The origin may be negative when text is larger than its box, so rows and columns outside
        // the picture are skipped one by one.
        if (ty < 0 || ty >= imageHeight) continue;
        // Rows are stepped by pitch, since a surface row may be longer than its width times four.
        const auto* row =
            static_cast<const std::uint8_t*>(line->pixels) + static_cast<std::size_t>(y) * line->pitch;
        for (int x = 0; x < line->w; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= imageWidth) continue;
            const std::uint8_t a = row[x * 4 + 3];
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(ty) * imageWidth + tx) * 4;
            // Taking the larger coverage keeps the empty pixels of one line from erasing glyphs of
            // its neighbour where their surfaces overlap. All four channels get the same value:
            // coverage 128 becomes 128, 128, 128, 128.
            const std::uint8_t combined = std::max(out[3], a);
            out[0] = out[1] = out[2] = out[3] = combined;
        }
    }
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
}

// The text's lines at one pixel scale and the size of the picture they make.
struct TextPicture {
    TTF_Font* font = nullptr;
    int pixelSize = 1;
    std::vector<std::string> lines;
    // These measure the text itself; width and height below are the box where one is given, so the
    // text may be larger than the picture.
    int lineSkip = 0, textWidth = 0, textHeight = 0;
    int width = 0, height = 0;
};

TextPicture layOutText(const std::string& text, const std::string& fontFile, float fontSize, float pixelScale,
                       const Size& box)
{
    TextPicture picture;
    const float pixels = fontSize * pixelScale;
    // The callers keep it within a texture's side; an endless or no number is the smallest.
    picture.pixelSize = pixels >= 1.f && pixels <= 65536.f ? static_cast<int>(std::lround(pixels)) : 1;
    // With neither a file nor text there is nothing to look up, so a blank label does not log a
    // missing font.
    picture.font =
        fontFile.empty() && text.empty() ? nullptr : FontCache::get().font(fontFile, picture.pixelSize);
    // Rounding up keeps a fraction of a pixel: 10.2 becomes 11. Zero stays zero, which turns off
    // wrapping and lets the text decide that side.
    const int boxWidth = static_cast<int>(std::ceil(box.width * pixelScale));
    const int boxHeight = static_cast<int>(std::ceil(box.height * pixelScale));
    if (picture.font && !text.empty()) {
        picture.lines = layoutLines(picture.font, text, boxWidth);
        picture.lineSkip = FontCache::get().library().FontLineSkip(picture.font);
    }
    for (const std::string& line : picture.lines)
        picture.textWidth = std::max(picture.textWidth, textWidth(picture.font, line));
    // Three lines with a skip of 24 make a text 72 pixels high; without a font both factors are
    // zero.
    picture.textHeight = picture.lineSkip * static_cast<int>(picture.lines.size());
    picture.width = boxWidth > 0 ? boxWidth : picture.textWidth;
    picture.height = boxHeight > 0 ? boxHeight : picture.textHeight;
    return picture;
}

}  // namespace

Label::Label() = default;
Label::~Label() = default;

Label* Label::create()
{
    // No picture is made here; the first setter that changes something builds it.
    auto* label = new Label();
    label->init();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new Label();
    label->init();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The fields are written directly rather than through the setters so that the text is rendered
    // once, not once per value.
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->updateTexture();
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment)
{
    // A name that is no existing file, such as a family name, gets the system font. The path is
    // copied into the label, so a later setSystemFontFile does not change it.
    const bool isFile = !font.empty() && FileUtils::getInstance().isFileExist(font);
    return createWithTTF(text, isFile ? font : systemFontFile(), fontSize, dimensions, hAlignment,
                         vAlignment);
}

void Label::setSystemFontFile(const std::string& fontFile)
{
    systemFontFile() = fontFile;
}

void Label::setString(const std::string& text)
{
    // The early return matters because a rebuild renders the whole text again, even for one
    // changed letter.
    if (text == text_) return;
    text_ = text;
    updateTexture();
}

void Label::setFontFile(const std::string& fontFile)
{
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    updateTexture();
}

void Label::setFontSize(float size)
{
    if (size == fontSize_) return;
    fontSize_ = size;
    updateTexture();
}

void Label::setDimensions(float width, float height)
{
    // Negative sides become zero, meaning no box on that side. Each call rebuilds, even with the
    // same size.
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    updateTexture();
}

void Label::setAlignment(TextHAlignment hAlignment)
{
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Both values are set before the single rebuild; going through the two separate setters could
    // render twice.
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment)
{
    if (hAlignment == hAlignment_) return;
    hAlignment_ = hAlignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment)
{
    if (vAlignment == vAlignment_) return;
    vAlignment_ = vAlignment;
    updateTexture();
}

void Label::setBlendFunc(const BlendFunc& blend)
{
    // The value is also kept here because updateTexture makes a new sprite each time and hands it
    // on.
    blendFunc_ = blend;
    if (textSprite_) textSprite_->setBlendFunc(blend);
}

void Label::updateTexture()
{
    // The scale is read at each rebuild. Changing it in the director does not redraw existing
    // labels.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int most =
        std::min(kMaxTextureSide, Director::getInstance()->getRenderer()->getBackend().getMaxTextureSize());
    // An endless length is none: no box, or the smallest font.
    const auto side = [](float points) { return std::isfinite(points) && points > 0.f ? points : 0.f; };
    const Size box(side(dimensions_.width), side(dimensions_.height));

    // The text is drawn at the content scale unless that makes a picture larger than a
    // texture may be: then it is drawn smaller and shown at its size, blurred rather than
    // lost; text that does not fit even at the smallest font size is cut.
    float pixelScale = scale;
    // Each length is tested against the scale already lowered, so the tightest one wins. With a
    // limit of 2048 and a scale of 2, a side of 1500 points would take 3000 pixels, and the scale
    // drops to about 1.37.
    for (const float length : {side(fontSize_), box.width, box.height})
        if (length > 0.f && length * pixelScale > static_cast<float>(most))
            pixelScale = static_cast<float>(most) / length;
    TextPicture picture = layOutText(text_, fontFile_, fontSize_, pixelScale, box);
    const auto tooBig = [&] { return picture.width > most || picture.height > most; };
    // What the text would have taken at the content scale, for the log.
    const double wanted = std::max(picture.width, picture.height) * (static_cast<double>(scale) / pixelScale);
    // The picture can still be too big because the text's extent is known only after layout. A
    // width of 4096 against a limit of 2048 multiplies the scale by 0.49. Four tries or a
    // one-pixel font end the loop, and what remains too big is cut.
    for (int tries = 0; tries < 4 && tooBig() && picture.pixelSize > 1; ++tries) {
        // Glyphs do not shrink quite in proportion: a little more each time.
        pixelScale *=
            0.98f * static_cast<float>(most) / static_cast<float>(std::max(picture.width, picture.height));
        picture = layOutText(text_, fontFile_, fontSize_, pixelScale, box);
    }
    const bool cut = tooBig();
    // The scales are exactly equal unless one of the steps above lowered it. Each label reports
    // this once in its life, however often its text changes.
    if (pixelScale != scale && !toldTooBig_) {
        toldTooBig_ = true;
        std::string shown = text_.substr(0, 32);
        // Control characters, line breaks among them, would tear the log line apart.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        log("Label: \"%s%s\" would need %.0f pixels a side, over the %d a label's texture may have; %s",
            shown.c_str(), text_.size() > shown.size() ? "..." : "", wanted, most,
            cut ? "it is drawn at the smallest size and cut" : "it is drawn smaller and scaled up");
    }
    const int imageWidth = std::min(picture.width, most);
    const int imageHeight = std::min(picture.height, most);
    TTF_Font* font = picture.font;
    lines_ = static_cast<int>(picture.lines.size());

    // The sprite goes before the slot whose texture it draws from. If nothing is rendered below,
    // both stay empty and draw does nothing.
    textSprite_.reset();
    slot_.reset();
    // Text without any width needs no picture, yet the content size below still follows the box.
    if (imageWidth > 0 && imageHeight > 0 && picture.textWidth > 0) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(imageWidth) * imageHeight * 4, 0);
        int top = 0;
        // In a box 100 high, text 72 high starts at 14. In one 50 high it starts at -11, so it
        // loses rows at both ends.
        if (vAlignment_ == TextVAlignment::CENTER) top = (imageHeight - picture.textHeight) / 2;
        if (vAlignment_ == TextVAlignment::BOTTOM) top = imageHeight - picture.textHeight;
        const SDL_Color white{255, 255, 255, 255};
        for (int i = 0; i < lines_; ++i) {
            const int y = top + i * picture.lineSkip;
            // Lines only move down, so the first one below the picture ends the loop, while one
            // wholly above it is merely skipped.
            if (y >= imageHeight) break;
            if (y + picture.lineSkip <= 0) continue;
            std::string line = picture.lines[static_cast<std::size_t>(i)];
            // Shortening first keeps the library from rendering a surface far wider than the
            // picture can take.
            if (cut) line = fittingStart(font, line, imageWidth);
            if (line.empty()) continue;
            SDL_Surface* rendered = FontCache::get().library().RenderUTF8_Blended(font, line.c_str(), white);
            if (!rendered) continue;
            int x = 0;
            // This is negative for a word wider than the box, which then loses the same amount on
            // either side.
            if (hAlignment_ == TextHAlignment::CENTER) x = (imageWidth - rendered->w) / 2;
            if (hAlignment_ == TextHAlignment::RIGHT) x = imageWidth - rendered->w;
            blitLine(rendered, rgba, imageWidth, imageHeight, x, y);
            // The pixels have been copied by now, and the rendered surface belongs to the caller.
            SDL_FreeSurface(rendered);
        }
        // Into the labels' shared pages; text too big for them keeps a texture of its own.
        slot_ = TextAtlas::shared().add(rgba, imageWidth, imageHeight);
        // The buffer is moved from only in the other branch, after the atlas has turned it down,
        // so it is still whole there.
        if (slot_) {
            textSprite_ = Sprite::createWithTexture(slot_->getTexture());
        } else {
            Image* image = Image::create();
            if (image->initWithRawData(std::move(rgba), imageWidth, imageHeight, true))
                textSprite_ = Sprite::createWithTexture(Texture2D::createWithImage(image));
        }
        if (textSprite_) {
            // With anchor and position at zero the picture's corner lies on the label's origin, so
            // draw can pass on the label's own transform.
            textSprite_->setAnchorPoint(Vec2());
            textSprite_->setPosition(0.f, 0.f);
            textSprite_->setBlendFunc(blendFunc_);
        }
    }
    // Drawn at another scale than the content's, the picture is shown at the text's size.
    pictureScale_ = scale / pixelScale;
    // Dividing by the scale actually used gives points: 300 pixels at scale 2 are 150 points, and
    // text drawn smaller keeps about the same size.
    setContentSize(
        Size(static_cast<float>(imageWidth) / pixelScale, static_cast<float>(imageHeight) / pixelScale));
    // The sprite is new and knows nothing of the label's colours, so they are applied again.
    updateColor();
}

void Label::setTextColor(const Color4B& color)
{
    textColor_ = color;
    updateColor();
}

void Label::updateColor()
{
    // Without a sprite the colours just stay stored until the next rebuild applies them.
    if (!textSprite_) return;
    // The product is computed as int, at most 65025, so it does not wrap: 200 times 128 over 255
    // gives 100, and 255 leaves the other value unchanged.
    const auto times = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
    textSprite_->setColor(Color3B(times(displayedColor_.r, textColor_.r),
                                  times(displayedColor_.g, textColor_.g),
                                  times(displayedColor_.b, textColor_.b)));
    textSprite_->setOpacity(times(displayedOpacity_, textColor_.a));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags)
{
    if (!textSprite_) return;
    // The sprite is not a child and is not visited, so it has to be given the label's global order
    // before each draw.
    textSprite_->setGlobalZOrder(getGlobalZOrder());
    if (pictureScale_ == 1.f) {
        textSprite_->draw(renderer, transform, flags);
        return;
    }
    // The scale has no offset and works from the picture's corner, so the enlarged text stays in
    // place. A scale of 2 rendered at 0.5 is enlarged 4 times.
    const AffineTransform enlarged{pictureScale_, 0.f, 0.f, pictureScale_, 0.f, 0.f};
    textSprite_->draw(renderer, enlarged.concat(transform), flags);
}

}  // namespace engine
