/*
 * Runs SPFileModel against real files in a temporary directory: a model loads one JSON object from
 * its file, and save() writes it back whole, as plain text or as SPEncryption's letters. Before
 * each test the fixture rebuilds FileUtils and points its writable path at a new directory. A test
 * then prepares a file, opens a model on it and compares the file's bytes, the document in memory
 * and the captured log lines. engine::SaveOutcomes is state the tests share, so those that count
 * its failures reset it first.
 */
#include "game/storage/sp_file_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "engine/io/save_outcomes.h"
#include "game/storage/sp_encryption.h"
#include "tests/support/killed_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

namespace fs = std::filesystem;

namespace {

// How the saved game and the shop data use the base: name, enciphering, preload.
class CipheredModel : public SPFileModel {
public:
    // The name and the enciphering have to be set before preload(), which reads the file or
    // creates it: without a name it only logs a line, and a plain model would take the letters for
    // broken JSON.
    explicit CipheredModel(const std::string& name)
    {
        setFileName(name);
        setEnciphered(true);
        preload();
    }
};

// A new object starts with one reference and held adds a second, so release() has to come after
// held is built. The other way round, the count would reach zero and the object would be gone
// before anyone held it.
template <typename T, typename... Args>
engine::RefPtr<T> make(Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    engine::RefPtr<T> held(object);
    object->release();  // the RefPtr is the one owner
    return held;
}

engine::RefPtr<SPFileModel> open(const std::string& name, bool enciphered)
{
    // The temporary RefPtr from make() lives to the end of this expression, so the raw pointer
    // from get() is still valid when the second RefPtr, of the base type, takes its own reference.
    if (enciphered) return engine::RefPtr<SPFileModel>(make<CipheredModel>(name).get());
    return make<SPFileModel>(name);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content)
{
    // The stream is a temporary, closed when this statement ends, so the content is in the file
    // before a model is opened on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class SPFileModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }
    std::string path(const std::string& name) const { return dir.str() + name; }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(SPFileModelTest, FirstStartCreatesTheFileHoldingAnEmptyObject)
{
    prismo::test::LogCapture log;
    auto ciphered = make<CipheredModel>("zembla0");
    EXPECT_EQ(readFile(path("zembla0")), SPEncryption::encryptString("{}"));
    // The two bytes of {} are filled up to one block of 8, and each byte becomes two letters: 8 x
    // 2 = 16.
    EXPECT_EQ(readFile(path("zembla0")).size(), 16u);
    EXPECT_TRUE(ciphered->getDocument().IsObject());
    EXPECT_EQ(ciphered->getDocument().MemberCount(), 0u);
    EXPECT_EQ(ciphered->getFileName(), "zembla0");
    EXPECT_EQ(ciphered->getFilePath(), dir.str() + "zembla0");

    auto plain = make<SPFileModel>("plain.json");
    EXPECT_EQ(readFile(path("plain.json")), "{}");
    EXPECT_TRUE(plain->getDocument().IsObject());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SPFileModelTest, SavesWriteOneLineOfCompactJsonThatLoadsAgain)
{
    const std::string json = R"({"coins":500,"items":[1,2,3],"name":"prism","nested":{"ok":true}})";
    for (const bool enciphered : {false, true}) {
        const std::string name = enciphered ? "ciphered" : "plain";
        engine::RefPtr<SPFileModel> model = open(name, enciphered);
        rapidjson::Document& document = model->getDocument();
        rapidjson::Document source;
        source.Parse(json.c_str());
        document.CopyFrom(source, model->getAllocator());
        model->save();
        // The literal has no spaces and the writer keeps the member order, so the text can be
        // compared byte for byte. The check on the reloaded document could not notice a changed
        // order, as RapidJSON compares objects without regard to it.
        EXPECT_EQ(readFile(path(name)), enciphered ? SPEncryption::encryptString(json) : json);

        prismo::test::LogCapture log;
        engine::RefPtr<SPFileModel> again = open(name, enciphered);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(again->getDocument(), source) << name;
    }
}

TEST_F(SPFileModelTest, DamagedFilesLoadAsAnEmptyObjectAndAreKeptBesideTheirReplacement)
{
    const std::string goodLetters = SPEncryption::encryptString(R"({"coins":500,"skins":[1,2,3]})");
    struct Case {
        const char* name;
        bool enciphered;
        std::string content;
    };
    // Being valid JSON is not enough: the root has to be an object, so [] and 42 count as damage,
    // and {}{} does because text follows the first complete value. An enciphered file also fails
    // when it holds plain JSON or deciphers to a byte of 128 or more, even if the deciphered text
    // is well-formed JSON.
    const Case cases[] = {
        {"cut in the middle", true, goodLetters.substr(0, goodLetters.size() / 2)},
        {"edited letters", true, "ZZ" + goodLetters.substr(2)},
        {"plain JSON where letters belong", true, R"({"coins":500})"},
        {"deciphers to a byte of 128 or more", true, SPEncryption::encryptString("{\"n\":\"\xc3\xa9\"}")},
        {"a plain array", false, "[]"},
        {"a plain number", false, "42"},
        {"not JSON", false, "coins=500"},
        {"two objects", false, "{}{}"},
    };
    const std::string damaged = path("data") + ".damaged";
    // The passes share one file name, so each copy has to replace the one that the pass before
    // left in data.damaged.
    for (const auto& c : cases) {
        writeFile(path("data"), c.content);
        prismo::test::LogCapture log;
        engine::RefPtr<SPFileModel> model = open("data", c.enciphered);
        EXPECT_TRUE(model->getDocument().IsObject()) << c.name;
        EXPECT_EQ(model->getDocument().MemberCount(), 0u) << c.name;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "invalida data", "data: " + path("data") +
                                                        " is damaged; its content is kept in " + damaged}))
            << c.name;
        EXPECT_EQ(readFile(path("data")), c.content) << c.name;
        // Only the newest damaged file is kept, whole.
        EXPECT_EQ(readFile(damaged), c.content) << c.name;
    }
    // The last pass left {}{} in the file, so this model finds the damage once more and keeps the
    // same bytes. Only then does save() put {} in its place, while the copy still holds {}{}.
    auto model = make<SPFileModel>("data");
    EXPECT_TRUE(model->save());
    EXPECT_EQ(readFile(path("data")), "{}");
    EXPECT_EQ(readFile(damaged), "{}{}");
}

TEST_F(SPFileModelTest, AnEmptyFileIsDamageWithNothingToKeep)
{
    for (const bool enciphered : {true, false}) {
        writeFile(path("data"), "");
        prismo::test::LogCapture log;
        engine::RefPtr<SPFileModel> model = open("data", enciphered);
        EXPECT_EQ(model->getDocument().MemberCount(), 0u);
        // Only the first of the two damage lines appears, as zero bytes give no copy to name. The
        // save below goes through, since it replaces no content.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"invalida data"});
        EXPECT_FALSE(fs::exists(path("data.damaged")));
        EXPECT_TRUE(model->save());
    }
}

TEST_F(SPFileModelTest, ADamagedFileThatCannotBeKeptIsLeftAlone)
{
    // Nothing can be written under the copy's name: the damaged file is all that
    // holds what it held, so no save may replace it.
    writeFile(path("data"), "not JSON at all");
    fs::create_directory(path("data.damaged"));
    // With a file inside, the directory can be neither replaced by a rename nor removed by a plain
    // remove, so the name stays taken.
    writeFile(path("data.damaged") + "/something", "x");
    prismo::test::LogCapture log;
    engine::RefPtr<SPFileModel> model = open("data", false);
    EXPECT_EQ(log.count("invalida data"), 1);
    EXPECT_EQ(log.count("no copy of it could be kept"), 1);
    model->getDocument().AddMember("coins", 3, model->getAllocator());
    EXPECT_FALSE(model->save());
    EXPECT_EQ(readFile(path("data")), "not JSON at all");
    EXPECT_EQ(model->getDocument()["coins"].GetInt(), 3);
}

TEST_F(SPFileModelTest, AFileThatCannotBeReadIsNoDamageAndIsNeverReplaced)
{
    const std::string good = SPEncryption::encryptString(R"({"coins":500})");
    for (const auto& c : prismo::test::unreadableCases()) {
        SCOPED_TRACE(c.name);
        engine::SaveOutcomes::reset();
        prismo::test::makeUnreadable(c.kind, path("zembla0"), good);
        // symlink_status looks at the entry itself and not at what a link points to, so the
        // comparison of types below would notice a link that a save had replaced with a regular
        // file.
        const fs::file_status before = fs::symlink_status(path("zembla0"));
        prismo::test::LogCapture log;
        {
            prismo::test::UnprivilegedScope unprivileged(dir.path());
            auto model = make<CipheredModel>("zembla0");
            EXPECT_TRUE(model->isKeptAsItIs());
            EXPECT_EQ(model->getDocument().MemberCount(), 0u);
            model->getDocument().AddMember("coins", 7, model->getAllocator());
            EXPECT_FALSE(model->save());
            // The second refused save must be silent: the counts below expect one "not saving"
            // line and one failure for both.
            EXPECT_FALSE(model->save());
            EXPECT_EQ(model->getDocument()["coins"].GetInt(), 7);
        }
        // Unreadable is kept apart from damaged: the content may be good, so there is no damage
        // line and no copy, and saves are refused instead.
        EXPECT_EQ(log.count("invalida data"), 0);
        EXPECT_EQ(log.count("zembla0: cannot read " + path("zembla0")), 1);
        EXPECT_EQ(log.count("not saving to " + path("zembla0")), 1);
        EXPECT_EQ(fs::symlink_status(path("zembla0")).type(), before.type());
        if (c.kind == prismo::test::Unreadable::PERMISSION_DENIED) {
            fs::permissions(path("zembla0"), fs::perms::owner_read);
            EXPECT_EQ(readFile(path("zembla0")), good);
        }
        EXPECT_FALSE(fs::exists(path("zembla0.damaged")));
        const auto failures = engine::SaveOutcomes::failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, path("zembla0"));
    }
}

TEST_F(SPFileModelTest, ANumberJsonCannotHoldIsSavedAsOneThatLoadsAgain)
{
    // The reader makes an infinity of a number beyond a double's range (a file edited by
    // hand), and a value the game got wrong can be an infinity or NaN. JSON has none of
    // them, and a writer that stopped there left half a file, which the next start
    // called damaged.
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const char* inFile;  // the number as the file gives it, or none...
        double inMemory;     // ...and then the value the document was given
        double loaded;       // what the next load reads
    };
    // An infinity is saved as the largest double of the same sign, and NaN as 0 whatever its sign
    // bit. The first two rows get their infinity from the reader: 999999999999920041e308 is about
    // 1e326, while a double ends near 1.8e308. The others put the value straight into the
    // document.
    const Case cases[] = {
        {"a number beyond a double's range", "999999999999920041e308", 0.0, kMax},
        {"one beyond it below zero", "-999999999999920041e308", 0.0, -kMax},
        {"infinity", nullptr, kInfinity, kMax},
        {"minus infinity", nullptr, -kInfinity, -kMax},
        {"NaN", nullptr, kNaN, 0.0},
        {"NaN with its sign bit set", nullptr, -kNaN, 0.0},
    };
    for (const Case& c : cases) {
        for (const bool enciphered : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (enciphered ? ", enciphered" : ", plain"));
            const std::string text =
                std::string(R"({"coins":)") + (c.inFile ? c.inFile : "1") + R"(,"chances":[2.5],"name":"x"})";
            writeFile(path("data"), enciphered ? SPEncryption::encryptString(text) : text);
            engine::RefPtr<SPFileModel> model = open("data", enciphered);
            ASSERT_TRUE(model->getDocument().HasMember("coins"));
            if (!c.inFile) model->getDocument()["coins"].SetDouble(c.inMemory);
            EXPECT_TRUE(model->save());

            prismo::test::LogCapture log;
            engine::RefPtr<SPFileModel> again = open("data", enciphered);
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
            const rapidjson::Document& document = again->getDocument();
            // chances and name follow coins in the text, so finding them shows that the writer
            // went on past the number.
            ASSERT_TRUE(document.HasMember("name") && document["chances"].IsArray());
            ASSERT_TRUE(document["coins"].IsNumber());
            EXPECT_EQ(document["coins"].GetDouble(), c.loaded);
            EXPECT_EQ(document["chances"][0].GetDouble(), 2.5);
        }
    }
}

TEST_F(SPFileModelTest, AMissingFileNameIsReportedAndTouchesNoFile)
{
    prismo::test::LogCapture log;
    auto model = make<SPFileModel>();
    model->preload();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Yo forgot to set file name"});
    model->getDocument().AddMember("coins", 1, model->getAllocator());
    model->save();
    model->clear();
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_TRUE(model->getDocument().HasMember("coins"));
}

TEST_F(SPFileModelTest, ClearEmptiesTheFileButNotTheDocument)
{
    auto model = make<CipheredModel>("g23knssat2jhem");
    model->getDocument().AddMember("score", 77, model->getAllocator());
    model->save();
    model->clear();
    EXPECT_TRUE(fs::exists(path("g23knssat2jhem")));
    // Zero bytes, not {}: the next load of this file would log "invalida data" and start from an
    // empty object.
    EXPECT_EQ(fs::file_size(path("g23knssat2jhem")), 0u);
    EXPECT_EQ(model->getDocument()["score"].GetInt(), 77);
}

TEST_F(SPFileModelTest, AnUnwritableDirectoryLosesOnlyTheSaveAndSaysWhy)
{
    engine::SaveOutcomes::reset();
    // Given without a trailing slash, though the target below has one between gone and the name.
    // The directory is removed after the path is set, so it is absent even if setting the path
    // made it.
    engine::FileUtils::getInstance().setWritablePath(dir.str() + "gone");
    fs::remove_all(dir.path() / "gone");
    const std::string target = dir.str() + "gone/zembla0";
    prismo::test::LogCapture log;
    // Opening is already the first failed save: there is no file, so preload() tries to create
    // one. The save() further down is the second failure and adds no line.
    auto model = make<CipheredModel>("zembla0");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"zembla0: cannot save to " + target +
                                       ": No such file or directory; the game keeps it in memory"});
    model->getDocument().AddMember("coins", 3, model->getAllocator());
    EXPECT_FALSE(model->save());
    EXPECT_EQ(log.lines().size(), 1u);  // one line for a run of failures
    EXPECT_EQ(model->getDocument()["coins"].GetInt(), 3);
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
    ASSERT_EQ(engine::SaveOutcomes::failures().size(), 1u);
    EXPECT_EQ(engine::SaveOutcomes::failures()[0].path, target);
    EXPECT_EQ(engine::SaveOutcomes::failures()[0].reason, "No such file or directory");

    // Once the directory is back, the next save goes through and says so.
    fs::create_directories(dir.path() / "gone");
    EXPECT_TRUE(model->save());
    EXPECT_EQ(log.count("saved to " + target + " again"), 1);
    EXPECT_TRUE(engine::SaveOutcomes::failures().empty());
}

// A save cut short by the process being killed must leave a file that loads:
// one complete document, the last one saved or the one being saved.
TEST_F(SPFileModelTest, AWriterKilledMidSaveLeavesAFileThatLoads)
{
    // Every ball repeats the generation, so a file made of parts of two saves gives itself away by
    // unequal numbers. The 8000 balls also lengthen the write, which gives a kill more chance to
    // land inside it.
    auto prepare = [](SPFileModel& model, int generation) {
        rapidjson::Document& document = model.getDocument();
        auto& allocator = model.getAllocator();
        // Drops the members of the previous generation; AddMember does not look for duplicates and
        // would put new ones beside them.
        document.SetObject();
        document.AddMember("generation", generation, allocator);
        rapidjson::Value balls(rapidjson::kArrayType);
        for (int i = 0; i < 8000; ++i) balls.PushBack(generation, allocator);
        document.AddMember("balls", balls, allocator);
    };
    {
        auto model = make<CipheredModel>("g23knssat2jhem");
        struct stat before {
        }, after{};
        ASSERT_EQ(::stat(path("g23knssat2jhem").c_str(), &before), 0);
        prepare(*model, 0);
        model->save();
        ASSERT_EQ(::stat(path("g23knssat2jhem").c_str(), &after), 0);
        // The save put a new file in place instead of rewriting the old one, the
        // property that makes a kill at any moment harmless.
        EXPECT_NE(before.st_ino, after.st_ino);
    }

    auto writerModel = make<CipheredModel>("g23knssat2jhem");
    const prismo::test::KilledWriter writer = prismo::test::killWriterMidWrite(
        [&](int generation) {
            prepare(*writerModel, generation);
            writerModel->save();
            return true;
        },
        30, 500);
    // Without a kill, the checks below would pass on an ordinary finished save and show nothing.
    ASSERT_TRUE(writer.killed);
    const int completed = writer.completed;

    prismo::test::LogCapture log;
    auto loaded = make<CipheredModel>("g23knssat2jhem");
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    const rapidjson::Document& document = loaded->getDocument();
    ASSERT_TRUE(document.HasMember("generation") && document.HasMember("balls"));
    const int generation = document["generation"].GetInt();
    // The last save may have reached the file before it was counted, so a later generation is
    // fine. An earlier one would mean that a finished save was lost.
    EXPECT_GE(generation, completed);
    ASSERT_EQ(document["balls"].Size(), 8000u);
    for (const auto& ball : document["balls"].GetArray()) ASSERT_EQ(ball.GetInt(), generation);
}
