#include "platform/engine/gl/quad_batcher.h"

#include <cstring>

#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/program.h"

namespace engine {

QuadBatcher& QuadBatcher::shared() {
    static QuadBatcher batcher;
    return batcher;
}

void flushDrawing() {
    QuadBatcher::shared().flush();
}

QuadBatcher::QuadBatcher() {
    quads_.reserve(kMaxQuadsPerDraw);
    indices_.resize(kMaxQuadsPerDraw * 6);
    for (size_t i = 0; i < kMaxQuadsPerDraw; ++i) {
        uint16_t b = uint16_t(i * 4);
        uint16_t* idx = &indices_[i * 6];
        idx[0] = b;
        idx[1] = uint16_t(b + 1);
        idx[2] = uint16_t(b + 2);
        idx[3] = uint16_t(b + 3);
        idx[4] = uint16_t(b + 2);
        idx[5] = uint16_t(b + 1);
    }
}

namespace {

inline void moveVertex(Vertex& out, const Vertex& in, const float* m) {
    out = in;
    out.x = m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12];
    out.y = m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13];
    out.z = m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14];
}

}  // namespace

void QuadBatcher::add(const Quad& quad, const DrawState& state) {
    add(&quad, 1, MatrixStack::modelView().top(), state);
}

void QuadBatcher::add(const Quad* quads, size_t count, const Mat4& modelView, const DrawState& state) {
    if (!state.program || count == 0) return;
    const Mat4& projection = MatrixStack::projection().top();
    if (!quads_.empty() &&
        (state != state_ || std::memcmp(projection.m, projection_.m, sizeof projection.m) != 0)) {
        flush();
    }
    if (quads_.empty()) {
        state_ = state;
        projection_ = projection;
    }
    const float* m = modelView.m;
    for (size_t i = 0; i < count; ++i) {
        if (quads_.size() == kMaxQuadsPerDraw) {
            flush();
            state_ = state;
            projection_ = projection;
        }
        quads_.emplace_back();
        Quad& q = quads_.back();
        moveVertex(q.bl, quads[i].bl, m);
        moveVertex(q.br, quads[i].br, m);
        moveVertex(q.tl, quads[i].tl, m);
        moveVertex(q.tr, quads[i].tr, m);
    }
}

void QuadBatcher::flush() {
    if (quads_.empty()) return;
    GLState& gl = GLState::shared();
    Program* program = state_.program;
    program->use();
    program->setMvp(projection_);
    gl.blendFunc(state_.blend.src, state_.blend.dst);
    if (state_.equation != kBlendEquationAdd) glBlendEquation(state_.equation);
    unsigned mask = kAttributeMaskPosition | kAttributeMaskColor;
    if (state_.texture) {
        mask |= kAttributeMaskTexCoord;
        gl.bindTexture(state_.texture, 0);
    }
    gl.enableAttributes(mask);
    const char* base = reinterpret_cast<const char*>(quads_.data());
    glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
    glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + 12);
    if (state_.texture) {
        glVertexAttribPointer(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 16);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(quads_.size() * 6), GL_UNSIGNED_SHORT, indices_.data());
    if (state_.equation != kBlendEquationAdd) glBlendEquation(GL_FUNC_ADD);
    gl.countDraw();
    ++frameDrawCalls_;
    quads_.clear();
}

}  // namespace engine
