#pragma once

#include "tests/support/gl_fixture.h"

namespace prismo::test {

// The GLES2 fixture with the game's own built resources and fresh screen profile and
// settings store; the test is skipped when the resources are not built. A derived
// SetUp returns when `IsSkipped()` after calling this one.
class GameGlFixture : public GlFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace prismo::test
