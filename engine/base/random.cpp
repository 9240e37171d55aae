#include "engine/base/random.h"

namespace engine::random {

std::mt19937& generator()
{
    static std::mt19937 engine(5489u);
    return engine;
}

void seed(std::uint32_t value)
{
    generator().seed(value);
}

// The mapping of the engine's 32-bit draws onto ranges is ours rather than the
// standard library's distributions, whose results differ between library
// implementations: a seed must replay the same game on every platform.

int range(int low, int high)
{
    if (high < low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    std::uint64_t draw = generator()();
    if (span == (std::uint64_t{1} << 32)) return static_cast<int>(static_cast<std::int64_t>(low) + draw);
    // Draws past the last whole multiple of the span are redrawn, so every value is equally likely.
    const std::uint64_t limit = ((std::uint64_t{1} << 32) / span) * span;
    while (draw >= limit) draw = generator()();
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(draw % span));
}

float real(float low, float high)
{
    if (!(high > low)) return low;
    // 24 random bits: every float of [0, 1) on that grid, never 1.
    const float unit = static_cast<float>(generator()() >> 8) * (1.f / 16777216.f);
    const float value = low + (high - low) * unit;
    return value < high ? value : low;  // rounding may reach the open end
}

}  // namespace engine::random
