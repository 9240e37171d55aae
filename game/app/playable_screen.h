#pragma once

#include <string>

// The screen sizes, in pixels, that the game lays out. The field is built in the largest
// 9:16 box of the screen, its balls a twenty-fifth of the box's width: the skin Box2D
// keeps round every body is a fixed length, and below about 55 points across it is so
// much of a ball that balls jam in the tube; 64 keeps a margin. The HUD's hint and its
// best score are sized by the screen's height and placed by its width: narrower than 3:8,
// "DRAG TO MOVE" and a five-digit best run off the side, and the labels' text, drawn for
// the width, grows without bound as the width shrinks. A landscape window shows the field
// between bars, at 2:1 on 28 % of its width and less the wider it gets. No side over
// 8192: no screen needs more, and a typo must not ask for gigabytes.
class PlayableScreen {
public:
    static constexpr int kMinWidth = 64;
    static constexpr int kMinHeight = 114;
    static constexpr int kMaxSide = 8192;
    // The narrowest width:height is 3:8, the widest 2:1.
    static constexpr int kNarrowestWidth = 3, kNarrowestHeight = 8;
    static constexpr int kWidestWidth = 2, kWidestHeight = 1;

    static bool fits(int width, int height);
    // The limits as a person reads them: "64x114 to 8192x8192, width:height from 3:8 to 2:1".
    static std::string limits();
};
