/*
 * Builds the surroundings that screen tests run in and takes them down again. Files, settings,
 * textures, audio and the native host are shared by the whole process, so both ends of a test
 * reset them to keep one test's state out of the next. Touches are queued and then delivered by
 * running a frame, so every touch a test sends also moves time on.
 */
#include "tests/game/screens/screen_fixture.h"

#include "engine/audio/audio_engine.h"
#include "engine/input/event_listener_touch.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/platform/native_helper.h"
#include "game/platform/sound_director.h"
#include "game/shop/shop_manager.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace prismo::test {

void ScreenFixture::SetUp()
{
    DirectorFixture::SetUp();
    engine::TextureCache::getInstance().removeAllTextures();
    // Both singletons are dropped before the path is set, so that settings are not carried over
    // from an earlier test's directory.
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setWritablePath(dir.str());
    // The skip returns from this function only, leaving the audio pointer and the host null. A
    // derived SetUp must check IsSkipped() before it goes on.
    if (!useBuiltGameResources())
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";

    // The shop's owned skins come from this test's own directory, even when an
    // earlier test of the process made the manager.
    ShopManager::getInstance()->preload();

    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The raw pointer is taken before the move, because the engine owns the backend afterwards. It
    // must not be used once TearDown has replaced the backend.
    audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    SoundDirector::getInstance()->setSoundEffectsOn(true);

    host = std::make_shared<RecordingHost>();
    NativeHelper::setHost(host);
    setNetwork(true);
    setVideoReady(false);
    step();
}

void ScreenFixture::TearDown()
{
    DirectorFixture::TearDown();
    NativeHelper::setHost(nullptr);
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
}

void ScreenFixture::touch(Phase phase, const engine::Vec2& at, int id)
{
    director()->getEventDispatcher()->queueTouch(phase, id, at);
    step();
}

void ScreenFixture::tap(const engine::Vec2& at, int id)
{
    touch(Phase::BEGAN, at, id);
    touch(Phase::ENDED, at, id);
}

void ScreenFixture::run(float seconds)
{
    // Adding a half rounds to the nearest frame: 0.9 s gives 54 frames even if the product falls
    // just short of 54, where a plain cast would give 53.
    step(static_cast<int>(seconds * 60.f + 0.5f));
}

std::vector<std::string> ScreenFixture::played() const
{
    std::vector<std::string> paths;
    for (const auto& call : audio->callsOf(engine::AudioCall::Kind::PlayEffect)) paths.push_back(call.path);
    return paths;
}

TouchBackstop::TouchBackstop(engine::Node* parent, int z)
{
    engine::Layer* layer = engine::Layer::create();
    parent->addChild(layer, z);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The lambda holds its own share of the counter, so the listener can go on counting even if
    // the TouchBackstop is destroyed before the scene.
    listener->onTouchBegan = [count = began_](engine::Touch*, engine::Event*) {
        ++*count;
        return true;
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

}  // namespace prismo::test
