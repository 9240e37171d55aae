#pragma once

#include <string>

// The screen sizes, in pixels, that the game lays out. The field is built in the largest
// 9:16 box of the screen and its bodies are sized by it, while Box2D's tolerances are
// fixed lengths: below 74 points across, a piece of the catcher's outline is too small to
// be a polygon and is dropped, and below about 55 the balls jam in the tube; 80 keeps a
// margin. The HUD's best score is sized by the screen's height and placed right of the
// middle by its width: narrower than 3:8, a five-digit best runs off the side, and the
// labels' text, drawn for the width, grows without bound as the width shrinks. A landscape
// window shows the field between bars, at 2:1 on 28 % of its width and less the wider it
// gets. No side over 8192: no screen needs more, and a typo must not ask for gigabytes.
class PlayableScreen {
public:
    static constexpr int kMinWidth = 80;
    static constexpr int kMinHeight = 143;
    static constexpr int kMaxSide = 8192;
    // The narrowest width:height is 3:8, the widest 2:1.
    static constexpr int kNarrowestWidth = 3, kNarrowestHeight = 8;
    static constexpr int kWidestWidth = 2, kWidestHeight = 1;

    static bool fits(int width, int height);
    // The limits as a person reads them: "80x143 to 8192x8192, width:height from 3:8 to 2:1".
    static std::string limits();
};
