// Every sound effect decodes the way the game plays it (SDL_mixer), is short, is as
// loud as the rest of the set, and is not clipped.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/assets/game_resources.h"

using namespace prismo::test;

namespace {

// What the game's mixer gets from one file.
struct Measured {
    std::string name;
    double seconds = 0;
    // RMS of the sounding part in dBFS: the encoder's silent padding at either end is
    // left out, or a 35 ms click would measure quieter than it sounds.
    double loudnessDb = 0;
    double peak = 0;
};

// Samples below this (-60 dBFS) at either end count as padding.
constexpr double kSilence = 0.001;

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_QuerySpec(&frequency_, &format_, &channels_);
        ASSERT_EQ(format_, AUDIO_S16SYS);
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Every effect of the sound table; a file that does not decode fails the test.
    std::vector<Measured> measureAll()
    {
        std::vector<Measured> all;
        for (const auto& name : soundNames()) {
            Mix_Chunk* chunk = Mix_LoadWAV(resourcePath("MP3/" + name + ".mp3").c_str());
            EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
            if (!chunk) continue;
            std::vector<double> x(chunk->alen / sizeof(std::int16_t));
            for (std::size_t i = 0; i < x.size(); ++i) {
                std::int16_t v;
                std::memcpy(&v, chunk->abuf + i * sizeof v, sizeof v);
                x[i] = v / 32768.0;
            }
            Mix_FreeChunk(chunk);

            Measured m;
            m.name = name;
            m.seconds = double(x.size()) / channels_ / frequency_;
            const auto loud = [](double v) { return std::abs(v) > kSilence; };
            const auto first = std::find_if(x.begin(), x.end(), loud);
            const auto last = std::find_if(x.rbegin(), x.rend(), loud).base();
            double sum = 0;
            for (auto it = first; it < last; ++it) {
                sum += *it * *it;
                m.peak = std::max(m.peak, std::abs(*it));
            }
            const double count = std::max<double>(1, double(last - first));
            m.loudnessDb = 10 * std::log10(sum / count + 1e-12);
            all.push_back(m);
        }
        EXPECT_EQ(all.size(), soundNames().size());
        return all;
    }

private:
    int frequency_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
};

// Effects answer a touch or a hit, so they are short; the chance ball's flight and the
// game-over melody may last longer.
double longestSeconds(const std::string& name)
{
    return name == "continue/chance_ball_fly" || name == "game_over" ? 1.5 : 1.0;
}

}  // namespace

TEST_F(SoundFiles, EveryEffectDecodesAndIsShortAndUnclipped)
{
    for (const Measured& m : measureAll()) {
        SCOPED_TRACE(m.name);
        EXPECT_GT(m.seconds, 0.03);
        EXPECT_LT(m.seconds, longestSeconds(m.name));
        EXPECT_LT(m.peak, 0.99) << "clipped";
    }
}

TEST_F(SoundFiles, EveryEffectIsAsLoudAsTheRest)
{
    const std::vector<Measured> all = measureAll();
    ASSERT_FALSE(all.empty());
    std::vector<double> levels;
    for (const Measured& m : all) levels.push_back(m.loudnessDb);
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double median = levels[levels.size() / 2];
    EXPECT_GT(median, -30.0) << "the set is nearly silent";
    for (const Measured& m : all) {
        SCOPED_TRACE(m.name);
        EXPECT_NEAR(m.loudnessDb, median, 3.0);
    }
}
