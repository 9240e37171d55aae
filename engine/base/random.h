#pragma once

#include <cstdint>
#include <random>

// The one random engine of the game. Every draw goes through it, so a seed
// replays a game exactly.
namespace engine::random {

void seed(std::uint32_t value);
std::mt19937& generator();

// A whole number in [low, high], both ends included.
int range(int low, int high);
// A real number in [low, high).
float real(float low, float high);
// A real number in [0, 1).
inline float rand_0_1()
{
    return real(0.f, 1.f);
}
// A real number in [-1, 1).
inline float rand_minus1_1()
{
    return real(-1.f, 1.f);
}

}  // namespace engine::random
