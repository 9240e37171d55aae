#include "game/storage/sp_file_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "game/storage/sp_encryption.h"
#include "tests/support/killed_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// How the saved game and the shop data use the base: name, enciphering, preload.
class CipheredModel : public SPFileModel {
public:
    explicit CipheredModel(const std::string& name)
    {
        setFileName(name);
        setEnciphered(true);
        preload();
    }
};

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
        EXPECT_EQ(readFile(path(name)), enciphered ? SPEncryption::encryptString(json) : json);

        prismo::test::LogCapture log;
        engine::RefPtr<SPFileModel> again = open(name, enciphered);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(again->getDocument(), source) << name;
    }
}

TEST_F(SPFileModelTest, DamagedFilesLoadAsAnEmptyObjectAndStayUntilTheNextSave)
{
    const std::string goodLetters = SPEncryption::encryptString(R"({"coins":500,"skins":[1,2,3]})");
    struct Case {
        const char* name;
        bool enciphered;
        std::string content;
    };
    const Case cases[] = {
        {"cut to zero bytes", true, ""},
        {"cut in the middle", true, goodLetters.substr(0, goodLetters.size() / 2)},
        {"edited letters", true, "ZZ" + goodLetters.substr(2)},
        {"plain JSON where letters belong", true, R"({"coins":500})"},
        {"deciphers to a byte of 128 or more", true, SPEncryption::encryptString("{\"n\":\"\xc3\xa9\"}")},
        {"a plain array", false, "[]"},
        {"a plain number", false, "42"},
        {"not JSON", false, "coins=500"},
        {"two objects", false, "{}{}"},
        {"plain file cut to zero bytes", false, ""},
    };
    for (const auto& c : cases) {
        writeFile(path("data"), c.content);
        prismo::test::LogCapture log;
        engine::RefPtr<SPFileModel> model = open("data", c.enciphered);
        EXPECT_TRUE(model->getDocument().IsObject()) << c.name;
        EXPECT_EQ(model->getDocument().MemberCount(), 0u) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"invalida data"}) << c.name;
        EXPECT_EQ(readFile(path("data")), c.content) << c.name;
    }
    auto model = make<SPFileModel>("data");
    model->save();
    EXPECT_EQ(readFile(path("data")), "{}");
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
    EXPECT_EQ(fs::file_size(path("g23knssat2jhem")), 0u);
    EXPECT_EQ(model->getDocument()["score"].GetInt(), 77);
}

TEST_F(SPFileModelTest, AnUnwritableDirectoryLosesOnlyTheSave)
{
    engine::FileUtils::getInstance().setWritablePath(dir.str() + "gone");
    fs::remove_all(dir.path() / "gone");
    prismo::test::LogCapture log;
    auto model = make<CipheredModel>("zembla0");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"invalida data"});
    model->getDocument().AddMember("coins", 3, model->getAllocator());
    model->save();
    EXPECT_EQ(model->getDocument()["coins"].GetInt(), 3);
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// A save cut short by the process being killed must leave a file that loads:
// one complete document, the last one saved or the one being saved.
TEST_F(SPFileModelTest, AWriterKilledMidSaveLeavesAFileThatLoads)
{
    auto prepare = [](SPFileModel& model, int generation) {
        rapidjson::Document& document = model.getDocument();
        auto& allocator = model.getAllocator();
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
    ASSERT_TRUE(writer.killed);
    const int completed = writer.completed;

    prismo::test::LogCapture log;
    auto loaded = make<CipheredModel>("g23knssat2jhem");
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    const rapidjson::Document& document = loaded->getDocument();
    ASSERT_TRUE(document.HasMember("generation") && document.HasMember("balls"));
    const int generation = document["generation"].GetInt();
    EXPECT_GE(generation, completed);
    ASSERT_EQ(document["balls"].Size(), 8000u);
    for (const auto& ball : document["balls"].GetArray()) ASSERT_EQ(ball.GetInt(), generation);
}
