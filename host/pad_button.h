#pragma once

// The gamepad buttons the game answers, whatever the pad calls them: SDL's game
// controller layout, where A is the bottom face button and B the right one.
enum class PadButton { A, B, START, UP, DOWN, LEFT, RIGHT };
