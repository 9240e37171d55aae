/*
 * Pins the labels under which scores and experience counts are grouped, mainly at the values where
 * one label gives way to the next.
 */
#include "game/app/game_over_analytics.h"

#include <gtest/gtest.h>

namespace {

struct Bucket {
    int value;
    const char* label;
};

}  // namespace

TEST(GameOverAnalyticsTest, ScoresFallIntoTheirRangesAtTheEdges)
{
    // A shared bound belongs to the upper range: 99 gives "0-100" but 100 gives "100-350". Scores
    // of 4 and less in the table are their own label, and 50000 and 499999 give an empty one.
    const Bucket cases[] = {
        {-3, "-3"},
        {0, "0"},
        {4, "4"},
        {5, "0-100"},
        {99, "0-100"},
        {100, "100-350"},
        {349, "100-350"},
        {350, "350-500"},
        {999, "750-1000"},
        {1000, "1000-1500"},
        {9999, "9000-10000"},
        {10000, "10000-15000"},
        {34999, "20000-35000"},
        {35000, "35000-50000"},
        {49999, "35000-50000"},
        {50000, ""},
        {499999, ""},
        {500000, ">500000"},
        {2000000000, ">500000"},
    };
    for (const Bucket& c : cases) EXPECT_EQ(GameOverAnalytics::score_bucket(c.value), c.label) << c.value;
}

TEST(GameOverAnalyticsTest, ExperienceCountsTheRoundNumbersOnTheirOwn)
{
    // Here the round number leaves its range: 9 gives "6-10", 10 gives "10" and 11 gives "11-20".
    const Bucket cases[] = {
        {1, "1"},       {5, "5"},       {6, "6-10"},  {9, "6-10"},   {10, "10"},
        {11, "11-20"},  {19, "11-20"},  {20, "20"},   {21, "21-50"}, {50, "50"},
        {51, "51-100"}, {99, "51-100"}, {100, "100"}, {101, "100+"}, {5000, "100+"},
    };
    for (const Bucket& c : cases)
        EXPECT_EQ(GameOverAnalytics::experience_bucket(c.value), c.label) << c.value;
}
