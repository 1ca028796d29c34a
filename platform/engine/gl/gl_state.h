// The GL state cache of the rendering thread: current program, blend function, bound texture per
// unit, active unit and enabled vertex attributes, so that a draw only makes the GL calls that
// change something. Blending stays enabled. Anything that talks to GL behind its back (a lost
// context, a deleted texture, outside code) invalidates it. Depends on GLES2.
#pragma once

#include <cstdint>

namespace engine {

// Vertex attribute slots every program binds before linking.
enum VertexAttribute : unsigned { kAttributePosition = 0, kAttributeColor = 1, kAttributeTexCoord = 2 };
// Masks for enableAttributes.
constexpr unsigned kAttributeMaskPosition = 1u << kAttributePosition;
constexpr unsigned kAttributeMaskColor = 1u << kAttributeColor;
constexpr unsigned kAttributeMaskTexCoord = 1u << kAttributeTexCoord;
constexpr unsigned kAttributeMaskAll = kAttributeMaskPosition | kAttributeMaskColor | kAttributeMaskTexCoord;

class GLState {
  public:
    static constexpr int kTextureUnits = 8;

    static GLState& shared();

    void useProgram(unsigned program);
    // Also makes sure blending is on (the engine draws with blending always enabled).
    void blendFunc(unsigned src, unsigned dst);
    // Binds a 2-D texture on a unit (activating it when needed).
    void bindTexture(unsigned texture, unsigned unit = 0);
    void activeTexture(unsigned unit);
    // Enables exactly the attributes of the mask among the three engine slots.
    void enableAttributes(unsigned mask);
    // Deletes a texture and forgets it wherever it was bound.
    void deleteTexture(unsigned texture);
    // Forgets a texture name without deleting it (its context is gone, or someone else deleted it).
    void forgetTexture(unsigned texture);

    // Forgets everything: after a lost context or GL calls made behind the cache's back.
    void invalidate();

    // Draw calls since the last reset (every engine draw counts itself here).
    void countDraw() { ++drawCalls_; }
    uint64_t drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

  private:
    GLState() { invalidate(); }
    static constexpr unsigned kUnknown = 0xffffffffu;

    unsigned program_;
    unsigned blendSrc_, blendDst_;
    bool blendOn_;
    unsigned textures_[kTextureUnits];
    unsigned activeUnit_;
    unsigned attributes_;
    uint64_t drawCalls_ = 0;
};

}  // namespace engine
