/*
 * Turns pairs of shader sources into linked GL programs and keeps the sources, so that they can be
 * built again in a new context. Constructing a Program enters it in a process-wide registry that
 * reloadAll walks; its destructor takes it out. init and reloadAll both end in build. Drawing code
 * then calls use before setMvp or setUniform, since GL sets uniforms on the current program.
 */
#include "platform/engine/gl/program.h"

#include <cstring>
#include <set>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"

namespace engine {

// The batcher supplies three floats for a_position; GL fills w with 1, which lets the translation
// in u_mvp take effect.
const char* const Program::kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const Program::kPositionTextureColorFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const Program::kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
}
)";

const char* const Program::kPositionColorFragment = R"(
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

namespace {

// Never destroyed, so programs outliving static destruction still find it.
std::set<Program*>& livePrograms() {
    static auto* programs = new std::set<Program*>();
    return *programs;
}

bool runningOnGles() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

unsigned compile(GLenum kind, const std::string& source) {
    // Desktop GL knows no precision qualifiers; GLES fragment shaders need a default one.
    std::string prefix;
    if (runningOnGles()) {
        if (kind == GL_FRAGMENT_SHADER) prefix = "precision mediump float;\n";
    } else {
        prefix = "#define lowp\n#define mediump\n#define highp\n";
    }
    std::string full = prefix + source;
    unsigned shader = glCreateShader(kind);
    if (!shader) return 0;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        ENGINE_LOG("Program: %s shader does not compile: %s",
                   kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Built-ins are made lazily in the current context and kept (retained) for the process.
Program* g_builtins[2] = {};

Program* builtin(int which, const char* vs, const char* fs) {
    // A reference, so the assignment below fills the table itself; after a failed create it stays
    // null and the next call tries again.
    Program*& slot = g_builtins[which];
    if (!slot) {
        slot = Program::create(vs, fs);
        // create returns an autoreleased object, so without this the table could be left with a
        // dangling pointer.
        if (slot) slot->retain();
    }
    return slot;
}

}  // namespace

Program::Program() {
    livePrograms().insert(this);
}

Program::~Program() {
    livePrograms().erase(this);
    if (program_) glDeleteProgram(program_);
}

Program* Program::create(const std::string& vertexSource, const std::string& fragmentSource) {
    Program* p = new Program();
    if (!p->init(vertexSource, fragmentSource)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool Program::init(const std::string& vertexSource, const std::string& fragmentSource) {
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    return build();
}

// The fields are written only after a successful link, so a failure leaves program_ as it was: 0
// for a new or forgotten program.
bool Program::build() {
    unsigned vs = compile(GL_VERTEX_SHADER, vertexSource_);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations bound here take effect at the next link, so these calls must come before
    // glLinkProgram. Fixed slots let the batcher use the same attribute masks with different
    // programs.
    glBindAttribLocation(program, kAttributePosition, "a_position");
    glBindAttribLocation(program, kAttributeColor, "a_color");
    glBindAttribLocation(program, kAttributeTexCoord, "a_texCoord");
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program goes, so deleting here only drops our
    // claim, whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        ENGINE_LOG("Program: does not link: %s", log);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    mvpLocation_ = glGetUniformLocation(program, "u_mvp");
    samplerLocation_ = glGetUniformLocation(program, "u_texture");
    if (samplerLocation_ >= 0) {
        // glUniform1i writes to the current program, so this one must be in use first. Unit 0 is
        // where the batcher binds its textures.
        GLState::shared().useProgram(program);
        glUniform1i(samplerLocation_, 0);
    }
    return true;
}

// Drops the name without glDeleteProgram: in a new context the same number could belong to
// something else.
void Program::forget() {
    program_ = 0;
    mvpLocation_ = samplerLocation_ = -1;
}

Program* Program::positionTextureColor() {
    return builtin(0, kPositionTextureColorVertex, kPositionTextureColorFragment);
}

Program* Program::positionColor() {
    return builtin(1, kPositionColorVertex, kPositionColorFragment);
}

void Program::reloadAll() {
    for (Program* p : livePrograms()) {
        // Rebuilding in place keeps Program pointers held elsewhere valid. If build fails, the
        // name stays 0 and the locations -1, so the uniform setters do nothing.
        p->forget();
        p->build();
    }
}

int Program::uniformLocation(const char* uniform) const {
    return program_ ? glGetUniformLocation(program_, uniform) : -1;
}

void Program::use() const {
    GLState::shared().useProgram(program_);
}

void Program::setMvp(const Mat4& mvp) const {
    // The matrix is already column-major, so no transpose is asked for; GLES2 accepts only
    // GL_FALSE here.
    if (mvpLocation_ >= 0) glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.m);
}

void Program::setUniform(const char* uniform, int value) const {
    // Looked up by name on each call and written to the program in use, so call use first; an
    // unknown uniform is ignored.
    int at = uniformLocation(uniform);
    if (at >= 0) glUniform1i(at, value);
}

void Program::setUniform(const char* uniform, float value) const {
    int at = uniformLocation(uniform);
    if (at >= 0) glUniform1f(at, value);
}

void Program::setUniform(const char* uniform, float x, float y, float z, float w) const {
    int at = uniformLocation(uniform);
    if (at >= 0) glUniform4f(at, x, y, z, w);
}

}  // namespace engine
