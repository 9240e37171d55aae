#pragma once

#include <GLES2/gl2.h>

#include <string>

namespace engine {

// One linked GLSL ES program with the attribute places every program of ours shares
// (a_position, a_color, a_texCoord) and the uniforms it may use.
class Gles2Program {
public:
    static constexpr GLuint kPositionAttribute = 0;
    static constexpr GLuint kColorAttribute = 1;
    static constexpr GLuint kTexCoordAttribute = 2;

    Gles2Program() = default;
    ~Gles2Program();
    Gles2Program(const Gles2Program&) = delete;
    Gles2Program& operator=(const Gles2Program&) = delete;

    // Compiles and links; false (and one log line with GL's own words) when either fails.
    bool build(const std::string& vertexSource, const std::string& fragmentSource);

    GLuint id() const { return program_; }
    GLint mvpLocation() const { return mvp_; }
    GLint textureLocation() const { return texture_; }
    GLint alphaThresholdLocation() const { return alphaThreshold_; }

    // The projection version this program last received; the backend sends a new one
    // only when it changed.
    unsigned projectionVersion = 0;
    float alphaThreshold = -1.f;

private:
    GLuint program_ = 0;
    GLint mvp_ = -1;
    GLint texture_ = -1;
    GLint alphaThreshold_ = -1;
};

// Sources of the programs every backend has from the start.
namespace gles2_shaders {
extern const char* const kVertex;
extern const char* const kTextureColorFragment;
extern const char* const kColorFragment;
extern const char* const kTextureColorAlphaTestFragment;
}  // namespace gles2_shaders

}  // namespace engine
