// Shader programs: compile, bind the engine's attribute slots before linking (a_position 0,
// a_color 1, a_texCoord 2), link, find uniforms. Under GLES a default mediump float precision is
// put in front of fragment sources. The two built-in programs (position-texture-colour and
// position-colour) are kept for the process and rebuilt after a lost context, as is every live
// program. Depends on base objects, matrices and the GL state cache.
#pragma once

#include <string>

#include "platform/engine/base/ref.h"
#include "platform/engine/math/matrix.h"

namespace engine {

class Program : public Ref {
  public:
    // The vertex source of the built-in textured program, for custom fragment shaders.
    static const char* const kPositionTextureColorVertex;
    static const char* const kPositionTextureColorFragment;
    static const char* const kPositionColorVertex;
    static const char* const kPositionColorFragment;

    // Compiled and linked; null and a log line when either fails.
    static Program* create(const std::string& vertexSource, const std::string& fragmentSource);
    bool init(const std::string& vertexSource, const std::string& fragmentSource);
    ~Program() override;

    // Textured, tinted by the vertex colour: sprites, labels, particles, skeletons.
    static Program* positionTextureColor();
    // Vertex colour only: colour and gradient layers.
    static Program* positionColor();
    // Recompiles every live program after the GL context was lost (their old names died with it).
    static void reloadAll();

    unsigned name() const { return program_; }
    // -1 when the program has no such uniform.
    int uniformLocation(const char* uniform) const;
    void use() const;
    // The model-view-projection matrix (u_mvp); the program must be in use.
    void setMvp(const Mat4& mvp) const;
    void setUniform(const char* uniform, int value) const;
    void setUniform(const char* uniform, float value) const;
    void setUniform(const char* uniform, float x, float y, float z, float w) const;

  private:
    Program();
    bool build();
    void forget();

    std::string vertexSource_;
    std::string fragmentSource_;
    unsigned program_ = 0;
    int mvpLocation_ = -1;
    int samplerLocation_ = -1;
};

}  // namespace engine
