/*
 * Checks SPUserDefault, which keeps settings in the engine's UserDefault store with both names and
 * values enciphered. The tests write and read through SPUserDefault, then look at the raw entries
 * or at the settings file to see what was really stored. Both engine singletons are rebuilt for
 * each test in a new temporary directory, and flush() followed by destroyInstance() plays a
 * restart, as the next access reads the file again. The last tests change one letter in that file
 * and follow what happens to the setting, the file and its copy.
 */
#include "game/storage/sp_user_default.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "game/storage/sp_encryption.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

class SPUserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }
    // Runs before dir is destroyed, so no store is left behind that belongs to a directory already
    // gone.
    void TearDown() override { UserDefault::destroyInstance(); }

    static UserDefault& engineStore() { return UserDefault::getInstance(); }
    // The raw entry of a setting, as the engine's store holds it.
    static bool hasEntry(const char* key)
    {
        return engineStore().hasKey(SPEncryption::encryptString(key).c_str());
    }
    static std::string entry(const char* key)
    {
        return engineStore().getStringForKey(SPEncryption::encryptString(key).c_str(), "<absent>");
    }
    // Means something only for a setting that has an entry; for others it would decipher the
    // marker "<absent>".
    static std::string storedText(const char* key) { return SPEncryption::decryptString(entry(key)); }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(SPUserDefaultTest, EveryGetFollowsTheStoreRules)
{
    auto settings = SPUserDefault::getInstance();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<std::string(const SPUserDefault::Callback&)> get;
        std::string result;
        // Not the same as "the key was present". A setting never written, read with a default that
        // is not empty, reports true and the store stays as it was. False goes with the default
        // being written back: for an entry that is empty or cannot be deciphered, or when the
        // default itself is empty.
        bool heard;
        std::string textAfter;  // deciphered entry after the get; "<absent>" for none
    };
    // Values are stored as text and converted by the getter that reads them. Only 1 is true, so 2
    // reads as false even with a default of true. An int is read up to the first character that
    // does not fit: 2.500000 gives 2, and blue gives 0 rather than the default 7. 99999999999
    // stops at the largest int, 2147483647.
    const Case cases[] = {
        {"never written int", [] {},
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("coins", 5, cb)); }, "5", true,
         "<absent>"},
        {"never written bool", [] {},
         [&](auto& cb) { return std::to_string(settings->getBoolForKey("gplayconnected", true, cb)); }, "1",
         true, "<absent>"},
        {"never written string with a default", [] {},
         [&](auto& cb) { return settings->getStringForKey("name", "prism", cb); }, "prism", true, "<absent>"},
        {"int 1 read as a bool", [&] { settings->setIntegerForKey("flag", 1); },
         [&](auto& cb) { return std::to_string(settings->getBoolForKey("flag", false, cb)); }, "1", true,
         "1"},
        {"int 2 read as a bool", [&] { settings->setIntegerForKey("flag", 2); },
         [&](auto& cb) { return std::to_string(settings->getBoolForKey("flag", true, cb)); }, "0", true, "2"},
        {"float 2.5 read as an int", [&] { settings->setFloatForKey("ratio", 2.5f); },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("ratio", 9, cb)); }, "2", true,
         "2.500000"},
        {"float read back", [&] { settings->setFloatForKey("ratio", -0.125f); },
         [&](auto& cb) { return std::to_string(settings->getFloatForKey("ratio", 9.f, cb)); }, "-0.125000",
         true, "-0.125000"},
        {"not a number reads as 0, not as damage", [&] { settings->setStringForKey("pball", "blue"); },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("pball", 7, cb)); }, "0", true,
         "blue"},
        {"empty default never written", [] {},
         [&](auto& cb) { return settings->getStringForKey("empty", "", cb); }, "", false, ""},
        {"written empty", [&] { settings->setStringForKey("empty", ""); },
         [&](auto& cb) { return settings->getStringForKey("empty", "fallback", cb); }, "fallback", false,
         "fallback"},
        {"UTF-8 value reads as damaged and is replaced",
         [&] { settings->setStringForKey("city", "Z\xc3\xbcrich"); },
         [&](auto& cb) { return settings->getStringForKey("city", "Bern", cb); }, "Bern", false, "Bern"},
        {"hand-edited entry",
         [&] { engineStore().setStringForKey(SPEncryption::encryptString("coins").c_str(), "500"); },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("coins", 0, cb)); }, "0", false,
         "0"},
        {"removed value reads as never written",
         [&] {
             settings->setIntegerForKey("Ses", 4);
             settings->removeValue("Ses");
         },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("Ses", 0, cb)); }, "0", true,
         "<absent>"},
        {"bool stored as 1", [&] { settings->setBoolForKey("first_go_send", true); },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("first_go_send", 0, cb)); }, "1",
         true, "1"},
        {"huge number saturates", [&] { settings->setStringForKey("score_0", "99999999999"); },
         [&](auto& cb) { return std::to_string(settings->getIntegerForKey("score_0", 0, cb)); }, "2147483647",
         true, "99999999999"},
    };
    for (const auto& c : cases) {
        // The store in memory goes before its file, so that neither holds anything from the
        // previous case. settings stays usable, as SPUserDefault reaches the new store by itself.
        UserDefault::destroyInstance();
        std::filesystem::remove(dir.str() + UserDefault::fileName());
        c.setUp();
        // A list rather than a flag, so that a callback called twice, or not at all, fails the
        // comparison.
        std::vector<bool> heard;
        const std::string result = c.get([&](bool found) { heard.push_back(found); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(heard, std::vector<bool>{c.heard}) << c.name;
        const char* key = nullptr;
        // Each case uses one key, so at most one of these has an entry. A case with a new key
        // needs it added here, or its entry would pass for absent.
        for (const char* k : {"coins", "gplayconnected", "name", "flag", "ratio", "pball", "empty", "city",
                              "Ses", "first_go_send", "score_0"})
            if (hasEntry(k)) key = k;
        if (c.textAfter == "<absent>")
            EXPECT_EQ(key, nullptr) << c.name << ": the store gained " << key;
        else
            EXPECT_EQ(key ? storedText(key) : "<absent>", c.textAfter) << c.name;
    }
}

TEST_F(SPUserDefaultTest, EmptyDefaultIsStoredAsAnEmptyEntryValue)
{
    // Starts as true, so the check below also proves that the callback ran.
    bool heard = true;
    EXPECT_EQ(SPUserDefault::getInstance()->getStringForKey("timer", "", [&](bool found) { heard = found; }),
              "");
    EXPECT_FALSE(heard);
    ASSERT_TRUE(hasEntry("timer"));
    EXPECT_EQ(entry("timer"), "");
}

TEST_F(SPUserDefaultTest, TheEngineStoreHoldsOnlyCapitalLetters)
{
    auto settings = SPUserDefault::getInstance();
    settings->setIntegerForKey("coins", 1200);
    settings->setIntegerForKey("score_0", 345);
    settings->setIntegerForKey("world_timer_left_app", 1700000000);
    settings->setBoolForKey("gplayconnected", true);
    settings->setFloatForKey("volume", 0.75f);
    settings->setStringForKey("note", "a fairly long note that spans several blocks");
    settings->getIntegerForKey("send_go_count", 0);
    settings->getStringForKey("never", "");  // writes an empty value back

    const std::vector<std::string> names = engineStore().getKeys();
    // Six settings were set, and reading never with an empty default wrote a seventh.
    // send_go_count adds none, because its default of 0 is returned without being stored.
    ASSERT_EQ(names.size(), 7u);
    for (const auto& name : names) {
        EXPECT_NE(name, "coins");
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
        const std::string value = engineStore().getStringForKey(name.c_str());
        EXPECT_EQ(value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << value;
    }
    // Names of 1 to 8 letters take one block, of 9 to 16 two.
    EXPECT_EQ(SPEncryption::encryptString("coins").size(), 16u);
    EXPECT_TRUE(engineStore().hasKey(SPEncryption::encryptString("gplayconnected").c_str()));
    // A block of 8 bytes becomes 16 letters, and the 14 letters of gplayconnected need two blocks:
    // 2 x 16 = 32.
    EXPECT_EQ(SPEncryption::encryptString("gplayconnected").size(), 32u);
}

TEST_F(SPUserDefaultTest, SettingsSurviveARestart)
{
    auto settings = SPUserDefault::getInstance();
    settings->setIntegerForKey("coins", 500);
    settings->setBoolForKey("gplayconnected", true);
    settings->setStringForKey("skin", "ball_07");
    settings->setFloatForKey("volume", 0.5f);
    engineStore().flush();
    // The next get builds a new store from the flushed file. The defaults passed below differ from
    // the stored values, so a setting that was lost would show.
    UserDefault::destroyInstance();

    EXPECT_EQ(settings->getIntegerForKey("coins", 0), 500);
    EXPECT_TRUE(settings->getBoolForKey("gplayconnected", false));
    EXPECT_EQ(settings->getStringForKey("skin", ""), "ball_07");
    EXPECT_FLOAT_EQ(settings->getFloatForKey("volume", 0.f), 0.5f);
    // Only the engine's store was destroyed; the SPUserDefault object is the same one as before.
    EXPECT_EQ(SPUserDefault::getInstance(), settings);
}

namespace {

// The settings file as it is on the disk.
std::string settingsFileText(const prismo::test::TempDir& dir)
{
    return prismo::test::readText(dir.path() / UserDefault::fileName());
}

// Stores `values`, writes the file and changes one letter of `key`'s enciphered value in it,
// as a hand (or a bad sector) would; returns the file's new bytes.
std::string storeAndChangeOneLetter(const prismo::test::TempDir& dir,
                                    const std::vector<std::pair<const char*, int>>& values, const char* key,
                                    std::size_t letter, char replacement)
{
    auto settings = SPUserDefault::getInstance();
    int value = 0;
    for (const auto& [name, number] : values) {
        settings->setIntegerForKey(name, number);
        if (std::string(name) == key) value = number;
    }
    UserDefault::getInstance().flush();
    // The store has to go before the file is edited; otherwise later reads would be answered from
    // memory and miss the change.
    UserDefault::destroyInstance();

    std::string text = settingsFileText(dir);
    const std::string letters = SPEncryption::encryptString(std::to_string(value));
    // Equal text enciphers to equal letters, so the value can be searched for. The quotes make the
    // match a whole value, and at is the opening quote, hence the + 1 when the letter is replaced.
    const std::size_t at = text.find("\"" + letters + "\"");
    EXPECT_NE(at, std::string::npos) << key;
    EXPECT_NE(letters[letter], replacement) << key;
    text[at + 1 + letter] = replacement;
    std::ofstream(dir.path() / UserDefault::fileName(), std::ios::binary | std::ios::trunc) << text;
    return text;
}

}  // namespace

TEST_F(SPUserDefaultTest, ASettingChangedByOneLetterIsNamedAndTheFileKeptAsideBeforeItIsRewritten)
{
    struct Case {
        const char* key;
        std::size_t letter;
        char replacement;
        const char* what;
    };
    // Two letters make one byte, so letter 25 of the last case belongs to byte 12, counted from 0,
    // while the digits of 1700000000 fill only bytes 0 to 9.
    const Case cases[] = {
        {"coins", 0, 'L', "gems: a letter of the enciphered block, still in the encoding's range"},
        {"score_0", 7, 'Z', "best: a letter outside the encoding's range"},
        {"Ses", 15, 'B', "launch counter: the block's last letter"},
        {"world_timer_left_app", 25, 'B', "a long value: a letter of its zero padding, past the cipher"},
    };
    // The numbers all differ, so the search for an enciphered value finds the right setting, and
    // none is 0, the default that the damaged one falls back to.
    const std::vector<std::pair<const char*, int>> values = {
        {"coins", 5000}, {"score_0", 4321}, {"Ses", 12}, {"world_timer_left_app", 1700000000}};
    const fs::path copy = dir.path() / (std::string(UserDefault::fileName()) + ".damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(copy);
        fs::remove(dir.path() / UserDefault::fileName());
        const std::string damaged = storeAndChangeOneLetter(dir, values, c.key, c.letter, c.replacement);

        prismo::test::LogCapture log;
        auto settings = SPUserDefault::getInstance();
        for (const auto& [name, number] : values)
            EXPECT_EQ(settings->getIntegerForKey(name, 0), name == std::string(c.key) ? 0 : number) << name;
        EXPECT_EQ(log.count("cannot be read back"), 1);
        EXPECT_EQ(log.count("\"" + std::string(c.key) + "\""), 1);
        // With one line in the log in all, the three counts describe the same line: it names the
        // setting and the copy. The other three settings still read as stored.
        EXPECT_EQ(log.count(copy.string()), 1);
        // Read again, it is the default now: no second line, no second copy.
        EXPECT_EQ(settings->getIntegerForKey(c.key, 0), 0);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(prismo::test::readText(copy), damaged);

        // Until this flush the default 0 has replaced the damaged value in memory. The copy
        // already exists by then, so rewriting the file loses nothing of the old bytes.
        UserDefault::getInstance().flush();
        EXPECT_NE(settingsFileText(dir), damaged);
        EXPECT_EQ(storedText(c.key), "0");
        EXPECT_EQ(prismo::test::readText(copy), damaged);
        UserDefault::destroyInstance();
    }
}

TEST_F(SPUserDefaultTest, AChangedSettingWhoseCopyCannotBeKeptLeavesTheFileAsItIs)
{
    const std::string damaged = storeAndChangeOneLetter(dir, {{"coins", 5000}}, "coins", 3, 'A');
    // A directory where the copy would go takes no file.
    fs::create_directories(dir.path() / (std::string(UserDefault::fileName()) + ".damaged") / "in the way");

    prismo::test::LogCapture log;
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("coins", 0), 0);
    EXPECT_EQ(log.count("\"coins\""), 1);
    EXPECT_EQ(log.count("no copy of the file could be kept"), 1);
    EXPECT_TRUE(engineStore().isKeptAsItIs());
    // The default went into the store in memory, but a store that is kept as it is does not write,
    // so the flush leaves the changed file alone. Its bytes exist nowhere else.
    engineStore().flush();
    EXPECT_EQ(settingsFileText(dir), damaged);
}
