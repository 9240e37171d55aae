/*
 * Holds the GLSL ES sources of the built-in shaders and turns a vertex and fragment pair into a
 * linked GL program. build() compiles both shaders, fixes the attribute places, links, and only
 * then looks up the uniforms. A refusal by the driver is logged in its own words and returned as
 * false, with the program built before left in place. A GL context must be current for building
 * and for destruction.
 */
#include "engine/render/gles2/gles2_program.h"

#include <vector>

#include "engine/base/log.h"

namespace engine {

namespace gles2_shaders {

const char* const kVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kTextureColorFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const kColorFragment = R"(
varying lowp vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

// Texels at or below the threshold are dropped before they reach colour or stencil: at 0 only
// fully clear ones go, at 1 all of them, since alpha cannot exceed 1.
const char* const kTextureColorAlphaTestFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mediump float u_alphaThreshold;
void main()
{
    lowp vec4 texel = texture2D(u_texture, v_texCoord);
    // The picture's own alpha decides: a mask drawn at opacity 0 still has its shape.
    if (texel.a <= u_alphaThreshold) discard;
    gl_FragColor = v_color * texel;
}
)";

}  // namespace gles2_shaders

namespace {

// GL's info log on one line, as our log wants it.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL and is 0 without a log; one zeroed byte at least keeps
    // this a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    std::string message = text.data();
    for (char& c : message)
        if (c == '\n') c = ' ';
    return message;
}

GLuint compile(GLenum kind, const std::string& source)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string message = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        log("GLES2: the %s shader does not compile: %s", kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
            message.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Gles2Program::~Gles2Program()
{
    if (program_) glDeleteProgram(program_);
}

bool Gles2Program::build(const std::string& vertexSource, const std::string& fragmentSource)
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // Skipped when the vertex shader failed, so a bad pair logs one failure, not two.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute places take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glBindAttribLocation(program, kTexCoordAttribute, "a_texCoord");
    glLinkProgram(program);
    // Only marked here: GL keeps attached shaders until the program itself goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string message = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
        log("GLES2: the program does not link: %s", message.c_str());
        glDeleteProgram(program);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = program;
    mvp_ = glGetUniformLocation(program, "u_mvp");
    texture_ = glGetUniformLocation(program, "u_texture");
    alphaThreshold_ = glGetUniformLocation(program, "u_alphaThreshold");
    // A uniform the program lacks has location -1. Setting the sampler to unit 0 needs the program
    // in use, so this changes GL's current program.
    if (texture_ >= 0) {
        glUseProgram(program);
        glUniform1i(texture_, 0);
    }
    // A new program's uniforms start at zero, so what was sent to the old one is forgotten; -1
    // lies outside the alpha range and matches no real threshold.
    projectionVersion = 0;
    alphaThreshold = -1.f;
    return true;
}

}  // namespace engine
