#include "host/desktop_game_services.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "host/desktop_leaderboard_panel.h"
#include "host/desktop_toast.h"
#include "host/json_text.h"

DesktopGameServices::DesktopGameServices(std::string dataDirectory)
    : path_(std::move(dataDirectory) + "leaderboard.json")
{
}

void DesktopGameServices::initialize()
{
    boards_.clear();
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(path_);
    if (text.empty()) return;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        engine::log("leaderboard: %s is damaged; starting with empty boards", path_.c_str());
        return;
    }
    for (const auto& member : document.GetObject()) {
        if (member.value.IsInt64()) boards_[member.name.GetString()] = member.value.GetInt64();
    }
}

void DesktopGameServices::signIn()
{
    // A phone's sign-in shows its own greeting; here the connection is instant and
    // would otherwise leave the player's tap without an answer.
    if (!signedIn_) DesktopToast::showOverRunningScene("Signed in to the leaderboards");
    signedIn_ = true;
    if (listener_) listener_->onConnectionStatusChanged(STATUS_CONNECTED);
}

void DesktopGameServices::showAllLeaderboards()
{
    if (presenter_) {
        presenter_(boards_);
        return;
    }
    if (DesktopLeaderboardPanel::showOverRunningScene(boards_)) return;
    for (const auto& [name, best] : boards_) engine::log("leaderboard %s: %lld", name.c_str(), best);
}

void DesktopGameServices::submitScore(const std::string& leaderboard, long long score)
{
    auto found = boards_.find(leaderboard);
    const bool newBest = found == boards_.end() || score > found->second;
    if (newBest) {
        boards_[leaderboard] = score;
        save();
    }
    if (listener_) listener_->onScoreSubmitted(leaderboard, score, newBest);
}

bool DesktopGameServices::save()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, best] : boards_) {
        const std::string key = validUtf8(name);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.Int64(best);
    }
    writer.EndObject();
    const bool saved = engine::FileUtils::getInstance().writeStringToFile(
        std::string(buffer.GetString(), buffer.GetSize()) + "\n", path_);
    // The bests stay in memory; the next new best tries the file again.
    if (!saved && !lastSaveFailed_) engine::log("leaderboard: could not write %s", path_.c_str());
    lastSaveFailed_ = !saved;
    return saved;
}
