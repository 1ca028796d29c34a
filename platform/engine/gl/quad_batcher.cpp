#include "platform/engine/gl/quad_batcher.h"

#include <algorithm>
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
    out.x = m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12];
    out.y = m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13];
    out.z = m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14];
    out.color = in.color;
    out.u = in.u;
    out.v = in.v;
}

}  // namespace

void QuadBatcher::add(const Quad& quad, const DrawState& state) {
    add(&quad, 1, MatrixStack::modelView().top(), state);
}

void QuadBatcher::add(const Quad* quads, size_t count, const Mat4& modelView, const DrawState& state) {
    if (!state.program || count == 0) return;
    const Mat4& projection = MatrixStack::projection().top();
    if (quads_.empty()) {
        projection_ = projection;
    } else if (std::memcmp(projection.m, projection_.m, sizeof projection.m) != 0) {
        flush();
        projection_ = projection;
    }
    const float* m = modelView.m;
    size_t start = quads_.size();
    quads_.resize(start + count);
    Quad* out = &quads_[start];
    for (size_t i = 0; i < count; ++i) {
        moveVertex(out[i].bl, quads[i].bl, m);
        moveVertex(out[i].br, quads[i].br, m);
        moveVertex(out[i].tl, quads[i].tl, m);
        moveVertex(out[i].tr, quads[i].tr, m);
    }
    // Extend the last run, or open new ones (a run holds at most one draw call's worth).
    size_t left = count;
    while (left > 0) {
        if (runs_.empty() || runs_.back().state != state || runs_.back().count == kMaxQuadsPerDraw) {
            runs_.push_back({state, quads_.size() - left, 0});
        }
        size_t take = std::min(left, kMaxQuadsPerDraw - runs_.back().count);
        runs_.back().count += take;
        left -= take;
    }
}

void QuadBatcher::makeBuffers() {
    GLuint names[2];
    glGenBuffers(2, names);
    vertexBuffer_ = names[0];
    indexBuffer_ = names[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data(),
                 GL_STATIC_DRAW);
}

void QuadBatcher::flush() {
    if (quads_.empty()) return;
    if (!vertexBuffer_) makeBuffers();
    GLState& gl = GLState::shared();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    size_t bytes = quads_.size() * sizeof(Quad);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), quads_.data(), GL_STREAM_DRAW);
    Program* mvpSetOn = nullptr;
    for (const Run& run : runs_) {
        const DrawState& s = run.state;
        s.program->use();
        if (s.program != mvpSetOn) {
            s.program->setMvp(projection_);
            mvpSetOn = s.program;
        }
        gl.blendFunc(s.blend.src, s.blend.dst);
        if (s.equation != kBlendEquationAdd) glBlendEquation(s.equation);
        unsigned mask = kAttributeMaskPosition | kAttributeMaskColor;
        if (s.texture) {
            mask |= kAttributeMaskTexCoord;
            gl.bindTexture(s.texture, 0);
        }
        gl.enableAttributes(mask);
        const char* base = reinterpret_cast<const char*>(run.first * sizeof(Quad));
        glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
        glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + 12);
        if (s.texture)
            glVertexAttribPointer(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 16);
        glDrawElements(GL_TRIANGLES, GLsizei(run.count * 6), GL_UNSIGNED_SHORT, nullptr);
        if (s.equation != kBlendEquationAdd) glBlendEquation(GL_FUNC_ADD);
        gl.countDraw();
        ++frameDrawCalls_;
    }
    // Code that draws from client memory expects no buffers bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    quads_.clear();
    runs_.clear();
}

}  // namespace engine
