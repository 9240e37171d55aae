#pragma once

#include <memory>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/render_types.h"
#include "engine/scene/node.h"
#include "engine/scene/text_atlas.h"

namespace engine {

class Sprite;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text in a TrueType (or OpenType) font. The text is drawn white at the font size in
// points times the content scale factor, so it is sharp on the screen, and tinted by the
// label's colour. Its content size is the text's measured size (or the dimensions, when
// given); "\n" starts a new line, and with a width set long lines wrap at spaces.
class Label : public Node {
public:
    // A font file that cannot be opened logs one line naming it; the label then uses the
    // system font so its text still shows.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // `font` may name a font file; anything else means the system font.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create();

    // The font file of the system font; by default the resources' Comfortaa Regular,
    // then the system's own fonts.
    static void setSystemFontFile(const std::string& fontFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    void setSystemFontSize(float size) { setFontSize(size); }
    float getFontSize() const { return fontSize_; }
    float getSystemFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Counts the lines drawn (after wrapping).
    int getStringNumLines() const { return lines_; }

    // The colour of the letters themselves, times the node's colour and opacity.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Label();
    ~Label() override;

    void updateColor() override;

private:
    // No label needs more than a screen's worth of text; this keeps a runaway one (a
    // huge font size, a huge text) to 64 MB, below any renderer's own limit.
    static constexpr int kMaxTextureSide = 4096;

    // Renders the text again and sets the content size.
    void updateTexture();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    int lines_ = 0;
    // A label too big for a texture says so once.
    bool toldTooBig_ = false;
    // Points of content a texel of the picture covers, times the content scale: 1 unless the
    // text was drawn smaller to fit a texture.
    float pictureScale_ = 1.f;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Color4B textColor_ = Color4B::WHITE;
    RefPtr<Sprite> textSprite_;
    // The text's place in its font's shared pages, when it has one.
    std::unique_ptr<TextAtlas::Slot> slot_;
};

}  // namespace engine
