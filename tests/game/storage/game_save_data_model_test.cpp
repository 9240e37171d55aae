/*
 * Checks how a saved game travels between memory and its enciphered JSON file. Opening a model
 * loads the file, or writes an empty save when there is none or it is damaged; storing and
 * clearing write it anew. The tests compare the deciphered text letter by letter, so member order
 * and number formatting count, and they open a second model on the same file to stand for the next
 * start. A file that exists but cannot be read is handled apart from a damaged one: it must keep
 * its content.
 */
#include "game/storage/game_save_data_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "game/storage/sp_encryption.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace {

class GameSaveDataModelTest : public ::testing::Test {
protected:
    // The old FileUtils instance goes first, so the path is set on a fresh one and nothing carries
    // over from an earlier test.
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }

    // Builds a new model on each call, so calling it again reads the file from disk once more. The
    // RefPtr takes its own reference before release() gives up the one from new; the other way
    // round, the model would be gone before it could be held.
    engine::RefPtr<GameSaveDataModel> open()
    {
        auto* model = new GameSaveDataModel(GameSaveDataModel::kFileName);
        engine::RefPtr<GameSaveDataModel> held(model);
        model->release();
        return held;
    }

    // The file deciphered: what a save really put on disk.
    std::string fileText()
    {
        std::ifstream in(dir.str() + GameSaveDataModel::kFileName, std::ios::binary);
        const std::string letters((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return SPEncryption::decryptString(letters);
    }

    prismo::test::TempDir dir;
};

// 0.15, 0.1 and a third have no exact binary form, so they show any loss on the way through text,
// while 2.5 is exact and prints short. Every field differs from its zero value, so one left out of
// the save is noticed.
SavedLevelInfo aGameInProgress()
{
    SavedLevelInfo info;
    info.must_be_minimal_platform = true;
    info.percents_for_levelup = 0.15f;
    info.percents_for_enlarge = 2.5f;
    info.percents_for_clone_balls = 1.f / 3.f;
    info.balls_lost = 4;
    info.platform_scale_percents = 0.1f;
    info.balls_lost_times = 2;
    info.score = 1234;
    info.played_continue = true;
    return info;
}

}  // namespace

TEST_F(GameSaveDataModelTest, FirstStartWritesBothMembersEmpty)
{
    auto model = open();
    EXPECT_FALSE(model->hasDataSaved());
    // Opening alone wrote the file; nothing has been stored yet.
    EXPECT_EQ(fileText(), R"({"ballsarray":[],"gamestateobject":{}})");
}

TEST_F(GameSaveDataModelTest, DamagedFileIsReplacedByAnEmptySaveAndKeptBesideIt)
{
    const std::string path = dir.str() + GameSaveDataModel::kFileName;
    std::ofstream(path) << "NOT LETTERS AT ALL";
    // Must exist before open(), since the damage is logged while the model loads.
    prismo::test::LogCapture log;
    auto model = open();
    EXPECT_FALSE(model->hasDataSaved());
    EXPECT_EQ(fileText(), R"({"ballsarray":[],"gamestateobject":{}})");
    std::ifstream kept(path + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "NOT LETTERS AT ALL");
    EXPECT_EQ(log.count("invalida data"), 1);
    EXPECT_EQ(log.count(path + " is damaged; its content is kept in " + path + ".damaged"), 1);
}

TEST_F(GameSaveDataModelTest, AGoodSaveThatCannotBeReadIsNeverEmptied)
{
    const std::string path = dir.str() + GameSaveDataModel::kFileName;
    open()->storeGame({{3, false, true, false, false, 0}}, aGameInProgress());
    const std::string good = fileText();
    // Makes sure there is a real game to lose; if the file were already empty, the comparison at
    // the end would prove nothing.
    ASSERT_NE(good.find("\"g_score\":1234"), std::string::npos);
    std::string letters;
    {
        std::ifstream in(path, std::ios::binary);
        letters.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The raw letters are read beforehand and passed along with the path, since the file can no
    // longer be read after this call.
    prismo::test::makeUnreadable(prismo::test::Unreadable::PERMISSION_DENIED, path, letters);
    prismo::test::LogCapture log;
    {
        // File permissions do not hold back root, so the model has to be opened inside this scope
        // for the read to fail.
        prismo::test::UnprivilegedScope unprivileged(dir.path());
        auto model = open();
        EXPECT_FALSE(model->hasDataSaved());
        // Clearing and storing would each replace the file. A model that could not read it must
        // leave it alone, even when asked outright.
        model->removeSavedData();
        model->storeGame({}, SavedLevelInfo{});
    }
    // Back outside the scope, reading is allowed again so that the content can be compared.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(fileText(), good);
    // Unreadable is not the same as damaged: the file is not reported as invalid, and the failed
    // read is logged once although two refused writes followed it.
    EXPECT_EQ(log.count("invalida data"), 0);
    EXPECT_EQ(log.count("cannot read " + path + " (Permission denied)"), 1);
}

TEST_F(GameSaveDataModelTest, SavedGameComesBackInOrderWithItsState)
{
    // The values are given by position: level, large, can clone, in tunnel, game over, tunnel id.
    // The three records differ enough that a swap of order or of two flags would show.
    const std::vector<SavedBallRecord> balls = {
        {3, true, false, false, true, 0},
        {0, false, true, true, false, 7},
        {7, true, true, false, false, 0},
    };
    const SavedLevelInfo state = aGameInProgress();
    open()->storeGame(balls, state);

    // Members in their order, and floats written as the shortest text of their doubles.
    EXPECT_EQ(
        fileText(),
        R"({"ballsarray":[)"
        R"({"b_level":3,"b_islarge":true,"b_canclone":false,"b_intunnel":false,"b_gover":true,"b_intunnel_id":0},)"
        R"({"b_level":0,"b_islarge":false,"b_canclone":true,"b_intunnel":true,"b_gover":false,"b_intunnel_id":7},)"
        R"({"b_level":7,"b_islarge":true,"b_canclone":true,"b_intunnel":false,"b_gover":false,"b_intunnel_id":0}],)"
        R"("gamestateobject":{"g_score":1234,"g_must_be_minimal_platform":true,)"
        R"("g_percents_for_levelup":0.15000000596046448,"g_percents_for_enlarge":2.5,)"
        R"("g_percents_for_clone_balls":0.3333333432674408,"g_balls_lost":4,)"
        R"("g_platform_scale_percents":0.10000000149011612,"g_balls_lost_times":2,"g_played_continue":true}})");

    auto reloaded = open();
    EXPECT_TRUE(reloaded->hasDataSaved());
    EXPECT_EQ(reloaded->get_saved_ball_records(), balls);
    const SavedLevelInfo info = reloaded->get_saved_level_info();
    // Compares the bytes, so the float must come back bit for bit: it is written as the text of
    // its double, 0.15000000596046448, and narrowed to float again.
    EXPECT_EQ(std::memcmp(&info.percents_for_levelup, &state.percents_for_levelup, sizeof(float)), 0);
    EXPECT_EQ(info.percents_for_clone_balls, state.percents_for_clone_balls);
    EXPECT_EQ(info.platform_scale_percents, state.platform_scale_percents);
    EXPECT_EQ(info.percents_for_enlarge, 2.5f);
    EXPECT_EQ(info.score, 1234);
    EXPECT_EQ(info.balls_lost, 4);
    EXPECT_EQ(info.balls_lost_times, 2);
    EXPECT_TRUE(info.must_be_minimal_platform);
    EXPECT_TRUE(info.played_continue);
}

TEST_F(GameSaveDataModelTest, ClearingLeavesBothMembersEmpty)
{
    auto model = open();
    model->storeGame({{1, false, true, false, false, 0}}, aGameInProgress());
    ASSERT_TRUE(model->hasDataSaved());
    model->removeSavedData();
    EXPECT_FALSE(model->hasDataSaved());
    EXPECT_EQ(fileText(), R"({"ballsarray":[],"gamestateobject":{}})");
    // A newly opened model agrees, so the game is gone from disk and not just from the first
    // model's memory.
    EXPECT_FALSE(open()->hasDataSaved());
}

// Hand-edited or older files: missing members read as zero and false, and only
// the literal true is true.
TEST_F(GameSaveDataModelTest, MissingOrOddMembersReadAsZeroAndFalse)
{
    // The first ball has only a level, the second has none. A 1 or the text "true" is not a true
    // flag, and 1.5 or the text "12" is not an int, so all of these read as false or 0. The whole
    // number 3 is accepted where a float is expected.
    const std::string json =
        R"({"ballsarray":[{"b_level":2},{"b_islarge":1,"b_canclone":"true","b_intunnel":true,"b_intunnel_id":1.5}],)"
        R"("gamestateobject":{"g_score":"12","g_played_continue":1,"g_percents_for_levelup":3}})";
    std::ofstream(dir.str() + GameSaveDataModel::kFileName) << SPEncryption::encryptString(json);

    auto model = open();
    const std::vector<SavedBallRecord> expected = {{2, false, false, false, false, 0},
                                                   {0, false, false, true, false, 0}};
    EXPECT_EQ(model->get_saved_ball_records(), expected);
    const SavedLevelInfo info = model->get_saved_level_info();
    EXPECT_EQ(info.score, 0);
    EXPECT_FALSE(info.played_continue);
    EXPECT_EQ(info.percents_for_levelup, 3.f);
    EXPECT_EQ(info.balls_lost_times, 0);
}
