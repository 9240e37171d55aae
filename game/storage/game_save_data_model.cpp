/*
 * Keeps the game in progress as JSON with two members, an array of balls and an object of state.
 * preload() makes sure both exist with the right types, and the methods that store, clear and read
 * back index them unchecked, so it has to have run; the constructor sees to that. saveGame() takes
 * plain records from the layer with the collect methods and hands them to storeGame();
 * get_saved_balls() and get_saved_level_info() turn the members back into balls and state.
 */
#include "game/storage/game_save_data_model.h"

#include <climits>

#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"

namespace {

constexpr const char* kBalls = "ballsarray";
constexpr const char* kState = "gamestateobject";

// A whole number beyond int's range (a file edited by hand) reads as int's end
// on its side rather than wrapping round to some other number.
int readInt(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt()) return value.GetInt();
    if (value.IsInt64()) return value.GetInt64() < 0 ? INT_MIN : INT_MAX;
    // Reached only by values above the range of a signed 64-bit number; 3000000000 already became
    // INT_MAX in the line before.
    if (value.IsUint64()) return INT_MAX;
    // A fraction such as 2.5 or a text reads as 0, just like a missing member.
    return 0;
}

float readFloat(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    // IsNumber() also takes whole numbers, so a stored 1 reads as 1.0.
    if (member == object.MemberEnd() || !member->value.IsNumber()) return 0.f;
    return static_cast<float>(member->value.GetDouble());
}

bool readBool(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    // Only a literal true counts; 1 or a quoted true reads as false.
    return member != object.MemberEnd() && member->value.IsTrue();
}

}  // namespace

GameSaveDataModel::GameSaveDataModel(const std::string& fileName)
{
    // The name and the enciphering are set before preload(), which loads the file. A virtual call
    // from a constructor runs this class's version.
    setFileName(fileName);
    setEnciphered(true);
    preload();
}

void GameSaveDataModel::preload()
{
    SPFileModel::preload();
    bool added = false;
    auto& allocator = getAllocator();
    if (!document_.HasMember(kBalls) || !document_[kBalls].IsArray()) {
        // Drops a member of the wrong type, as AddMember would otherwise put a second one of the
        // same name beside it; removing a missing one does nothing. StringRef stores only a
        // pointer, which suits a string constant.
        document_.RemoveMember(kBalls);
        document_.AddMember(rapidjson::StringRef(kBalls), rapidjson::Value(rapidjson::kArrayType), allocator);
        added = true;
    }
    if (!document_.HasMember(kState) || !document_[kState].IsObject()) {
        document_.RemoveMember(kState);
        document_.AddMember(rapidjson::StringRef(kState), rapidjson::Value(rapidjson::kObjectType),
                            allocator);
        added = true;
    }
    if (added) save();
}

bool GameSaveDataModel::hasDataSaved() const
{
    const auto member = document_.FindMember(kBalls);
    // The balls alone decide: a state stored without balls is no saved game.
    return member != document_.MemberEnd() && member->value.IsArray() && !member->value.Empty();
}

void GameSaveDataModel::removeSavedData()
{
    document_[kBalls].Clear();
    document_[kState].RemoveAllMembers();
    save();
}

void GameSaveDataModel::storeGame(const std::vector<SavedBallRecord>& balls, const SavedLevelInfo& state)
{
    auto& allocator = getAllocator();
    // These references stay valid because nothing is added to document_ itself before the save.
    rapidjson::Value& array = document_[kBalls];
    rapidjson::Value& object = document_[kState];
    array.Clear();
    object.RemoveAllMembers();

    for (const SavedBallRecord& ball : balls) {
        rapidjson::Value record(rapidjson::kObjectType);
        record.AddMember("b_level", ball.level, allocator);
        record.AddMember("b_islarge", ball.is_large, allocator);
        record.AddMember("b_canclone", ball.can_clone, allocator);
        record.AddMember("b_intunnel", ball.in_tunnel, allocator);
        record.AddMember("b_gover", ball.gover, allocator);
        record.AddMember("b_intunnel_id", ball.in_tunnel_id, allocator);
        // PushBack moves the record into the array and leaves it null, so one is built anew for
        // each ball.
        array.PushBack(record, allocator);
    }
    object.AddMember("g_score", state.score, allocator);
    object.AddMember("g_must_be_minimal_platform", state.must_be_minimal_platform, allocator);
    object.AddMember("g_percents_for_levelup", double{state.percents_for_levelup}, allocator);
    object.AddMember("g_percents_for_enlarge", double{state.percents_for_enlarge}, allocator);
    object.AddMember("g_percents_for_clone_balls", double{state.percents_for_clone_balls}, allocator);
    object.AddMember("g_balls_lost", state.balls_lost, allocator);
    object.AddMember("g_platform_scale_percents", double{state.platform_scale_percents}, allocator);
    object.AddMember("g_balls_lost_times", state.balls_lost_times, allocator);
    object.AddMember("g_played_continue", state.played_continue, allocator);
    save();
}

std::vector<SavedBallRecord> GameSaveDataModel::get_saved_ball_records() const
{
    std::vector<SavedBallRecord> records;
    for (const rapidjson::Value& record : document_[kBalls].GetArray()) {
        if (!record.IsObject()) {
            // A damaged entry still yields a record of defaults, so the records keep the count and
            // positions of the file.
            records.push_back({});
            continue;
        }
        records.push_back({readInt(record, "b_level"), readBool(record, "b_islarge"),
                           readBool(record, "b_canclone"), readBool(record, "b_intunnel"),
                           readBool(record, "b_gover"), readInt(record, "b_intunnel_id")});
    }
    return records;
}

SavedLevelInfo GameSaveDataModel::get_saved_level_info() const
{
    const rapidjson::Value& state = document_[kState];
    SavedLevelInfo info;
    info.must_be_minimal_platform = readBool(state, "g_must_be_minimal_platform");
    info.percents_for_levelup = readFloat(state, "g_percents_for_levelup");
    info.percents_for_enlarge = readFloat(state, "g_percents_for_enlarge");
    info.percents_for_clone_balls = readFloat(state, "g_percents_for_clone_balls");
    info.balls_lost = readInt(state, "g_balls_lost");
    info.platform_scale_percents = readFloat(state, "g_platform_scale_percents");
    info.balls_lost_times = readInt(state, "g_balls_lost_times");
    info.score = readInt(state, "g_score");
    info.played_continue = readBool(state, "g_played_continue");
    return info;
}

std::vector<SavedBallRecord> GameSaveDataModel::collect_ball_records(Gameplayb2d* layer, int& ballsInPlay)
{
    std::vector<SavedBallRecord> records;
    ballsInPlay = 0;
    if (!layer) return records;
    // Copies: nothing here may change the layer's lists, but they are the layer's.
    const std::vector<engine::RefPtr<Ball>> lost = layer->getLostBalls();
    const std::vector<engine::RefPtr<Ball>> inPlay = layer->getBalls();

    // Lost balls put away off the floor are not worth keeping.
    const float putAway = 0.1f * layer->getBoundingBox().size.height;
    for (const auto& ball : lost) {
        // With a layer 1000 high the limit is 100: a hidden lost ball at 80 is skipped, while a
        // hidden one at 150 or a visible one at 80 is kept.
        if (!ball->isVisible() && ball->getPositionY() <= putAway) continue;
        records.push_back({ball->getLevel(), ball->getIs_large(), false, false, true, 0});
    }

    const BouncePlatform* platform = layer->getPlatform();
    const SPPhysicsSprite* catcher = layer->getCatcher();
    for (const auto& ball : inPlay) {
        // With the platform at height 200 and a catcher 80 wide at 300, the catcher's left edge is
        // 260: a ball at (250, 150) is gone, one at (270, 150) or (250, 220) is still in play.
        // Without a platform or a catcher no ball counts as gone.
        const bool belowPlatform = platform && ball->getPositionY() < platform->getPositionY();
        const bool leftOfCatcher =
            catcher &&
            ball->getPositionX() < catcher->getPositionX() - catcher->getBoundingBox().size.width / 2.f;
        const bool gone = belowPlatform && leftOfCatcher;
        records.push_back({ball->getLevel(), ball->getIs_large(), ball->getCan_clone_self(),
                           ball->getInTunnel(), gone, ball->tunnel_slot});
        // A gone ball is still recorded, with its lost flag set, but does not count towards a game
        // worth resuming.
        if (!gone) ++ballsInPlay;
    }
    return records;
}

SavedLevelInfo GameSaveDataModel::collect_level_info(Gameplayb2d* layer)
{
    SavedLevelInfo info;
    if (!layer) return info;
    const GameplayDataModel& state = layer->getState();
    info.must_be_minimal_platform = state.must_be_minimal_platform;
    info.percents_for_levelup = state.percents_for_levelup;
    info.percents_for_enlarge = state.percents_for_enlarge;
    info.percents_for_clone_balls = state.percents_for_clone_balls;
    info.balls_lost = state.balls_lost;
    info.platform_scale_percents = state.platform_scale_percents;
    info.balls_lost_times = state.balls_lost_times;
    // The score comes from the layer itself, the rest from its state object.
    info.score = layer->getScore();
    info.played_continue = state.played_continue;
    return info;
}

void GameSaveDataModel::saveGame(Gameplayb2d* layer)
{
    int ballsInPlay = 0;
    const std::vector<SavedBallRecord> records = collect_ball_records(layer, ballsInPlay);
    // Two lost balls and one in play store up to three records; with none in play, or a null
    // layer, the save is emptied.
    if (ballsInPlay >= 1) {
        storeGame(records, collect_level_info(layer));
    } else {
        removeSavedData();
    }
}

std::vector<engine::RefPtr<Ball>> GameSaveDataModel::get_saved_balls() const
{
    std::vector<engine::RefPtr<Ball>> balls;
    for (const SavedBallRecord& record : get_saved_ball_records()) {
        Ball* ball = Ball::create();
        // A ball that cannot be created is skipped, so the result can be shorter than the list of
        // records.
        if (!ball) continue;
        ball->setLevel(record.level);
        ball->setIs_large(record.is_large);
        ball->setCan_clone_self(record.can_clone);
        ball->setInTunnel(record.in_tunnel);
        ball->setIsGameover(record.gover);
        ball->tunnel_slot = record.in_tunnel_id;
        balls.emplace_back(ball);
    }
    return balls;
}
