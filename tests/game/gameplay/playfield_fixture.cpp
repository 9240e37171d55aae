/*
 * Puts the engine-wide state a playfield test leans on into a known condition and takes it away
 * again. SetUp drops shared instances and cached textures, writes the pictures and the shape file
 * into the temporary folder, and only then points a new FileUtils at them; the recording audio
 * backend comes last. A test then adds its layer, and may first switch the resource root to the
 * built files.
 */
#include "tests/game/gameplay/playfield_fixture.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/sound_director.h"

namespace prismo::test {

namespace {

struct Picture {
    const char* name;
    int width;
    int height;
};

// Sizes in the proportions of the game's pictures, only smaller. One skin's ball
// picture (2004) is drawn at twice the plain one's size; another's (2002) is missing.
constexpr Picture kPictures[] = {
    {"circle_0.png", 48, 48},
    {"tail.png", 8, 16},
    {"enlarge_effect.png", 32, 32},
    {"ventiliator.png", 32, 32},
    {"triangle.png", 16, 14},
    {"balls/circle_0.png", 48, 48},
    {"balls/circle_4.png", 96, 96},
    {"tails/tail_4.png", 8, 16},
    {"tails/tail.png", 8, 16},
    {"elements/bottom_part.png", 384, 61},
    {"elements/container.png", 384, 192},
    {"elements/left_tube.png", 211, 236},
    {"elements/right_tube_final.png", 37, 310},
    {"elements/catcher_final.png", 86, 92},
};

void writePicture(const std::filesystem::path& path, int width, int height)
{
    // Names such as balls/circle_4.png contain a folder, which has to exist before the file can be
    // saved.
    std::filesystem::create_directories(path.parent_path());
    engine::RefPtr<engine::Image> image(engine::Image::create());
    // Four bytes a pixel, all 255, give opaque white; a 48 by 48 picture takes 9216 bytes.
    image->initWithRawData(std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255), width,
                           height, true);
    // A failed ASSERT_TRUE returns from the function it stands in, so it ends this helper but not
    // SetUp.
    ASSERT_TRUE(image->saveToFile(path.string())) << path;
}

}  // namespace

void PlayfieldFixture::SetUp()
{
    DirectorFixture::SetUp();
    // The accumulator is static: a part of a step left over from an earlier test would shift this
    // one's stepping.
    SPPhysicsLayer::setStepAccumulator(0.0);
    engine::TextureCache::getInstance().removeAllTextures();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();

    const std::filesystem::path resources = dir.path() / "resources";
    for (const Picture& picture : kPictures) writePicture(resources / picture.name, picture.width, picture.height);
    std::filesystem::create_directories(resources / "physics");
    std::filesystem::copy_file(std::string(PRISMO_TEST_FIXTURES) + "/gameplay/physics/physics.plist",
                               resources / "physics" / "physics.plist");

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath((dir.path() / "data").string());
    files.setResourceRoot(resources.string());

    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The raw pointer is taken before the move empties the unique_ptr; from then on the engine
    // owns the backend.
    audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    SoundDirector::getInstance()->setSoundEffectsOn(true);
}

void PlayfieldFixture::TearDown()
{
    // The base goes first, so whatever it does on its way out still finds the textures, backend
    // and stores in place.
    DirectorFixture::TearDown();
    engine::TextureCache::getInstance().removeAllTextures();
    // This gives up the backend from SetUp, so audio must not be read afterwards.
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
}

bool PlayfieldFixture::useBuiltResources()
{
    const std::string root = PRISMO_TEST_RESOURCES;
    // Checked before anything changes: on false the test's own pictures stay in use.
    if (!std::filesystem::exists(root + "/physics/physics.plist")) return false;
    // Textures made from the test's pictures must not stand in for built ones of the same name.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(root);
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    director()->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
    return true;
}

Gameplayb2d* PlayfieldFixture::addLayer(const engine::Size& size)
{
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(size);
    scene()->addChild(layer, 1);
    return layer;
}

std::vector<std::string> PlayfieldFixture::played() const
{
    std::vector<std::string> paths;
    for (const auto& call : audio->callsOf(engine::AudioCall::Kind::PlayEffect)) paths.push_back(call.path);
    return paths;
}

}  // namespace prismo::test
