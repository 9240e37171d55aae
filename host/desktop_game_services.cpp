/*
 * Keeps each leaderboard's best score in memory and in one JSON file. initialize comes before the
 * first score, since it empties the boards and then loads the file; from there a new best goes
 * through submitScore into the map and straight on to save. The flag kept_ ties reading to
 * writing: once the file's content could be neither read nor copied aside, save reports a failure
 * instead of replacing it.
 */
#include "host/desktop_game_services.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/io/damaged_copy.h"
#include "engine/io/file_read.h"
#include "engine/io/file_utils.h"
#include "engine/io/json_parse.h"
#include "engine/io/save_outcomes.h"
#include "host/desktop_leaderboard_panel.h"
#include "host/desktop_toast.h"
#include "host/json_text.h"

DesktopGameServices::DesktopGameServices(std::string dataDirectory)
    : path_(std::move(dataDirectory) + "leaderboard.json")
{
}

void DesktopGameServices::initialize()
{
    // Both are cleared first, so a second call loads the file afresh and drops an earlier refusal
    // to write.
    boards_.clear();
    kept_ = false;
    std::string text;
    // A path, not a resource name: a relative --data-dir is taken from the working
    // directory, as the writes take it.
    const engine::FileRead read = engine::readRegularFile(path_, kFileLimit, text);
    // No file yet means empty boards with kept_ still false, so the first score creates it.
    if (read.missing()) return;
    if (read.unreadable()) {
        engine::log("leaderboard: cannot read %s (%s); it is kept as it is and not written this run",
                    path_.c_str(), read.reason().c_str());
        kept_ = true;
        return;
    }
    // An empty file holds nothing worth a copy, so it counts as new rather than damaged.
    if (text.empty()) return;
    rapidjson::Document document;
    engine::parseJson(document, text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        std::string why;
        // The copy has to come before any save, because the next new best replaces the file. Once
        // it exists the original may be overwritten, so kept_ stays false.
        if (engine::keepDamagedCopy(path_, text, why)) {
            engine::log("leaderboard: %s is damaged; its content is kept in %s, starting with empty boards",
                        path_.c_str(), engine::damagedCopyPath(path_).c_str());
        } else {
            engine::log(
                "leaderboard: %s is damaged, and no copy of it could be kept in %s (%s); it is left "
                "as it is and not written this run",
                path_.c_str(), engine::damagedCopyPath(path_).c_str(), why.c_str());
            kept_ = true;
        }
        return;
    }
    for (const auto& member : document.GetObject()) {
        // A name may hold "\u0000": taken whole, it is not cut short into another board's.
        if (member.value.IsInt64())
            boards_[std::string(member.name.GetString(), member.name.GetStringLength())] = member.value.GetInt64();
    }
}

void DesktopGameServices::signIn()
{
    // A phone's sign-in shows its own greeting; here the connection is instant and
    // would otherwise leave the player's tap without an answer.
    if (!signedIn_) DesktopToast::showOverRunningScene("Signed in to the leaderboards");
    // Set before the listener is told, so a listener that asks isSignedIn gets true.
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
    // A board without an entry takes any score, even a negative one. After that only a higher one
    // counts: with a best of 120, another 120 writes nothing and the listener hears false.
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
        // The length is passed along so that a name with a zero character inside is written whole,
        // as initialize reads it.
        const std::string key = validUtf8(name);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.Int64(best);
    }
    writer.EndObject();
    if (kept_) {
        if (!lastSaveFailed_)
            engine::log("leaderboard: not writing %s: it could not be read at start", path_.c_str());
        lastSaveFailed_ = true;
        engine::SaveOutcomes::failed(path_, "it could not be read at start, so it was not replaced");
        return false;
    }
    const bool saved = engine::FileUtils::getInstance().writeStringToFile(
        std::string(buffer.GetString(), buffer.GetSize()) + "\n", path_);
    // The bests stay in memory; the next new best tries the file again.
    if (saved) {
        engine::SaveOutcomes::succeeded(path_);
    } else {
        const std::string reason = std::strerror(errno);
        // Only the first failure in a row is logged, while SaveOutcomes hears of each one, as the
        // exit status depends on it.
        if (!lastSaveFailed_)
            engine::log("leaderboard: could not write %s: %s", path_.c_str(), reason.c_str());
        engine::SaveOutcomes::failed(path_, reason);
    }
    lastSaveFailed_ = !saved;
    return saved;
}
