/*
 * Turns finished games into analytics events with grouped labels and keeps one undecided game in
 * the settings. A game over without an offer goes straight to log_game_over(). With an offer the
 * score is stored by hold(), and then either drop_held() forgets it or log_held() reports it at
 * the next start. The settings store is the only state, so a held score outlives the process.
 */
#include "game/app/game_over_analytics.h"

#include <cstdio>
#include <memory>

#include "game/gameplay/saturating_add.h"
#include "game/platform/analytics_logger.h"
#include "game/storage/sp_user_default.h"

namespace {

constexpr const char* kGameOverCountKey = "send_go_count";
constexpr const char* kFirstGameOverKey = "first_go_send";
constexpr const char* kHeldScoreKey = "held_go_score";
// No game is held; every score a game can end with is above it.
constexpr int kNoneHeld = -1;

std::string number(int value)
{
    // The longest int, -2147483648, needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

struct Range {
    int below;  // the first value past the range
    const char* label;
};

// Must stay in ascending order, because the first range whose bound lies above the score wins. A
// score of 100 fails the first bound and gets "100-350".
constexpr Range kScoreRanges[] = {
    {100, "0-100"},         {350, "100-350"},       {500, "350-500"},       {750, "500-750"},
    {1000, "750-1000"},     {1500, "1000-1500"},    {2000, "1500-2000"},    {3000, "2000-3000"},
    {4000, "3000-4000"},    {5000, "4000-5000"},    {6000, "5000-6000"},    {7000, "6000-7000"},
    {8000, "7000-8000"},    {9000, "8000-9000"},    {10000, "9000-10000"},  {15000, "10000-15000"},
    {20000, "15000-20000"}, {35000, "20000-35000"}, {50000, "35000-50000"}, {500000, ""},
};

}  // namespace

std::string GameOverAnalytics::score_bucket(int score)
{
    if (score <= 4) return number(score);
    for (const Range& range : kScoreRanges) {
        if (score < range.below) return range.label;
    }
    return ">500000";
}

std::string GameOverAnalytics::experience_bucket(int gamesOver)
{
    // The checks run upwards and round numbers have labels of their own: 20 games give "20", while
    // 37 pass the check for 20 and give "21-50".
    if (gamesOver <= 5) return number(gamesOver);
    if (gamesOver < 10) return "6-10";
    if (gamesOver == 10) return "10";
    if (gamesOver < 20) return "11-20";
    if (gamesOver == 20) return "20";
    if (gamesOver < 50) return "21-50";
    if (gamesOver == 50) return "50";
    if (gamesOver < 100) return "51-100";
    if (gamesOver == 100) return "100";
    return "100+";
}

void GameOverAnalytics::log_game_over(int score)
{
    const std::string label = score_bucket(score);
    const std::shared_ptr<AnalyticsLogger> analytics = AnalyticsLogger::getInstance();
    analytics->logEvent("GAME_OVER", "SCORE", label, 0);
    const std::shared_ptr<SPUserDefault> settings = SPUserDefault::getInstance();
    // The count before this game: 0 marks the player's first game over, which sends the extra
    // FIRST_SCORE event. The experience label uses the raised count, so that first game is
    // reported under "1".
    const int count = settings->getIntegerForKey(kGameOverCountKey, 0);
    const int gamesOver = saturating_add(count, 1);
    settings->setIntegerForKey(kGameOverCountKey, gamesOver);
    if (count == 0) {
        settings->setBoolForKey(kFirstGameOverKey, true);
        analytics->logEvent("GAME_OVER", "FIRST_SCORE", label, 0);
    }
    analytics->logEvent("SCORE_BY_EXP", experience_bucket(gamesOver), label, 0);
}

void GameOverAnalytics::hold(int score)
{
    // A negative score is held as 0, so it can't be mistaken for kNoneHeld (-1), which would lose
    // the game's report.
    SPUserDefault::getInstance()->setIntegerForKey(kHeldScoreKey, score < 0 ? 0 : score);
}

void GameOverAnalytics::drop_held()
{
    const std::shared_ptr<SPUserDefault> settings = SPUserDefault::getInstance();
    // The settings are left untouched when nothing is held.
    if (settings->getIntegerForKey(kHeldScoreKey, kNoneHeld) != kNoneHeld)
        settings->removeValue(kHeldScoreKey);
}

bool GameOverAnalytics::log_held()
{
    const int held = SPUserDefault::getInstance()->getIntegerForKey(kHeldScoreKey, kNoneHeld);
    if (held == kNoneHeld) return false;
    // Logged before it is forgotten: an app that ends between the two steps may report the game
    // again, but does not drop it unreported.
    log_game_over(held);
    drop_held();
    return true;
}
