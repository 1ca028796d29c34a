/*
 * Keeps a record of the last GL values set, and a setter returns early when the new value equals
 * the record. The record starts out unknown, so the first call of a kind reaches GL. Deleting a
 * texture also wipes its records.
 */
#include "platform/engine/gl/gl_state.h"

#include "platform/engine/gl/gl.h"

namespace engine {

GLState& GLState::shared() {
    static GLState state;
    return state;
}

void GLState::invalidate() {
    program_ = kUnknown;
    blendSrc_ = blendDst_ = kUnknown;
    // False only means not known to be on, so the next blendFunc enables blending again.
    blendOn_ = false;
    for (unsigned& t : textures_) t = kUnknown;
    activeUnit_ = kUnknown;
    attributes_ = kUnknown;
}

void GLState::useProgram(unsigned program) {
    if (program == program_) return;
    program_ = program;
    glUseProgram(program);
}

void GLState::blendFunc(unsigned src, unsigned dst) {
    if (!blendOn_) {
        glEnable(GL_BLEND);
        blendOn_ = true;
    }
    if (src == blendSrc_ && dst == blendDst_) return;
    blendSrc_ = src;
    blendDst_ = dst;
    glBlendFunc(src, dst);
}

void GLState::activeTexture(unsigned unit) {
    if (unit == activeUnit_) return;
    activeUnit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GLState::bindTexture(unsigned texture, unsigned unit) {
    if (unit >= kTextureUnits) return;
    if (textures_[unit] == texture) return;
    activeTexture(unit);
    textures_[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLState::enableAttributes(unsigned mask) {
    if (mask == attributes_) return;
    for (unsigned slot = 0; slot < 3; ++slot) {
        unsigned bit = 1u << slot;
        bool want = mask & bit;
        // After invalidate the real slot state is unknown, so no slot is skipped; going from mask
        // 7 to 3 only disables slot 2.
        if (attributes_ != kUnknown && ((attributes_ & bit) != 0) == want) continue;
        if (want) {
            glEnableVertexAttribArray(slot);
        } else {
            glDisableVertexAttribArray(slot);
        }
    }
    attributes_ = mask;
}

void GLState::forgetTexture(unsigned texture) {
    for (unsigned& t : textures_) {
        if (t == texture) t = kUnknown;
    }
}

void GLState::deleteTexture(unsigned texture) {
    if (texture == 0) return;
    // GL may hand the freed name out again; a stale record would then make bindTexture skip the
    // new texture's bind.
    forgetTexture(texture);
    glDeleteTextures(1, &texture);
}

}  // namespace engine
