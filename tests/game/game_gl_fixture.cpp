/*
 * Gives each GL test a fresh SpaceDirector and settings store by destroying both singletons before
 * and after it.
 */
#include "tests/game/game_gl_fixture.h"

#include "engine/io/user_default.h"
#include "game/app/space_director.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace prismo::test {

void GameGlFixture::SetUp()
{
    GlFixture::SetUp();
    // A fatal failure ends only the base SetUp, so it is checked here.
    if (HasFatalFailure()) return;
    SpaceDirector::destroyInstance();
    engine::UserDefault::destroyInstance();
    if (!useBuiltGameResources())
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
}

void GameGlFixture::TearDown()
{
    GlFixture::TearDown();
    engine::UserDefault::destroyInstance();
    SpaceDirector::destroyInstance();
}

}  // namespace prismo::test
