#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/sprite.h"

namespace engine {
class Label;
}  // namespace engine

// The card the player shares: the best score in the game's frame with a challenge and
// the hashtag, on a white card of the size asked for. It is drawn once off screen into
// a picture file and never shown.
class ShareSquare : public engine::Sprite {
public:
    static ShareSquare* createWithSize(const engine::Size& size);

    // Builds the card's content from the stored best score; run once by createWithSize.
    void prepare();

    // Draws the card alone into a picture of its size (transparent where nothing is drawn)
    // and writes it as a PNG, a relative name in the writable folder. True once the file is
    // written; `fullPath`, when given, receives where.
    bool renderToFile(const std::string& fileName, std::string* fullPath = nullptr);

    engine::Label* getScoreLabel() const { return scoreLabel; }
    engine::Label* getHashtagLabel() const { return hashtagLabel; }

protected:
    ShareSquare() = default;

private:
    engine::Label* hashtagLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
};
