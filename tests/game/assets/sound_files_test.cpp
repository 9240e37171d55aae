// Every sound effect decodes the way the game plays it (SDL_mixer), is short,
// and is neither silent nor clipped.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/game/assets/game_resources.h"

using namespace prismo::test;

namespace {

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_QuerySpec(&frequency, &format, &channels);
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

}  // namespace

TEST_F(SoundFiles, EveryEffectDecodesAndIsShortAudibleAndUnclipped)
{
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const auto& name : soundNames()) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV(resourcePath("MP3/" + name + ".mp3").c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const std::size_t samples = chunk->alen / sizeof(std::int16_t);
        const double seconds = double(samples) / channels / frequency;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.5);
        double sum = 0, peak = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            std::int16_t v;
            std::memcpy(&v, chunk->abuf + i * sizeof v, sizeof v);
            const double x = v / 32768.0;
            sum += x * x;
            peak = std::max(peak, std::abs(x));
        }
        const double rmsDb = 10 * std::log10(sum / double(samples) + 1e-12);
        EXPECT_GT(rmsDb, -30.0) << "too quiet";
        EXPECT_LT(rmsDb, -14.0) << "louder than the rest";
        EXPECT_LT(peak, 0.99) << "clipped";
        Mix_FreeChunk(chunk);
    }
}
