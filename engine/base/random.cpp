#include "engine/base/random.h"

namespace engine::random {

std::mt19937& generator()
{
    static std::mt19937 engine(5489u);
    return engine;
}

void seed(std::uint32_t value) { generator().seed(value); }

int range(int low, int high)
{
    if (high < low) return low;
    return std::uniform_int_distribution<int>(low, high)(generator());
}

float real(float low, float high)
{
    if (!(high > low)) return low;
    // generate_canonical never returns 1 in exact arithmetic but may round up
    // for floats; keep the upper end open.
    float value = low + (high - low) * std::generate_canonical<float, 24>(generator());
    return value < high ? value : low;
}

}  // namespace engine::random
