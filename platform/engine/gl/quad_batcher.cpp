/*
 * Collects quads in one CPU array and draws them later in as few GL calls as their order allows.
 * add moves the vertices through the model-view, appends them and records runs, stretches of
 * neighbouring quads with equal DrawState; flush uploads the whole array and draws run by run. All
 * queued quads share projection_, so a different projection forces a flush first. Runs hold a bare
 * program pointer and texture name, so both must stay valid until the flush.
 */
#include "platform/engine/gl/quad_batcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/program.h"

namespace engine {

QuadBatcher& QuadBatcher::shared() {
    static QuadBatcher batcher;
    return batcher;
}

namespace {

const void* bufferOffset(uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

void flushDrawing() {
    QuadBatcher::shared().flush();
}

QuadBatcher::QuadBatcher() {
    // Reserves room for one full draw up front; only the capacity is wanted, so the count goes
    // back to 0.
    appendUncleared(kMaxQuadsPerDraw);
    quadCount_ = 0;
    indices_.resize(kMaxQuadsPerDraw * 6);
    for (size_t i = 0; i < kMaxQuadsPerDraw; ++i) {
        // Quad 1 starts at vertex 4 and gets 4, 5, 6 and 7, 6, 5: the triangles bl-br-tl and
        // tr-tl-br. The last index is 7999 * 4 + 3 = 31999, which fits 16 bits.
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

QuadBatcher::~QuadBatcher() {
    std::free(quads_);
}

// Counts the new quads as queued at once, so the caller must fill them all. Growing may move the
// array, which makes earlier pointers into it stale. With room for 8000, needing 8001 grows to
// 16000, while needing 20000 grows to exactly that. On failure the old array and count stay
// untouched.
Quad* QuadBatcher::appendUncleared(size_t more) {
    size_t need = quadCount_ + more;
    if (need > quadCapacity_) {
        size_t capacity = std::max(need, quadCapacity_ * 2);
        void* grown = std::realloc(quads_, capacity * sizeof(Quad));
        if (!grown) return nullptr;
        quads_ = static_cast<Quad*>(grown);
        quadCapacity_ = capacity;
    }
    Quad* at = quads_ + quadCount_;
    quadCount_ = need;
    return at;
}

namespace {

static_assert(std::is_trivially_copyable<Quad>::value, "quads are moved with realloc and memcpy");

// How much of the model-view a vertex needs: most nodes are placed by translation only, and
// nothing in a 2-D scene leaves the z = 0 plane or mixes z into x and y.
enum class Motion { None, Translate, Flat, Full };

Motion motionOf(const float* m) {
    // The matrix is column-major, with the x and y translation in m[12] and m[13]. The comparisons
    // are exact, so a matrix that is off by rounding takes a more general path and still gets the
    // right result.
    bool flat = m[2] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0 && m[10] == 1 && m[14] == 0 && m[3] == 0 &&
                m[7] == 0 && m[11] == 0 && m[15] == 1;
    if (!flat) return Motion::Full;
    if (m[0] != 1 || m[1] != 0 || m[4] != 0 || m[5] != 1) return Motion::Flat;
    return m[12] == 0 && m[13] == 0 ? Motion::None : Motion::Translate;
}

inline void moveFull(Vertex& out, const Vertex& in, const float* m) {
    out.x = m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12];
    out.y = m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13];
    out.z = m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14];
    out.color = in.color;
    out.u = in.u;
    out.v = in.v;
}

inline void moveFlat(Vertex& out, const Vertex& in, const float* m) {
    out = in;
    out.x = m[0] * in.x + m[4] * in.y + m[12];
    out.y = m[1] * in.x + m[5] * in.y + m[13];
}

inline void moveTranslate(Vertex& out, const Vertex& in, float tx, float ty) {
    out = in;
    out.x = in.x + tx;
    out.y = in.y + ty;
}

}  // namespace

void QuadBatcher::add(const Quad& quad, const DrawState& state) {
    add(&quad, 1, MatrixStack::modelView().top(), state);
}

void QuadBatcher::add(const Quad* quads, size_t count, const Mat4& modelView, const DrawState& state) {
    if (!state.program || count == 0) return;
    const Mat4& projection = MatrixStack::projection().top();
    // An empty queue has no quads tied to an older projection, so it adopts the current one.
    if (quadCount_ == 0) {
        projection_ = projection;
    } else if (std::memcmp(projection.m, projection_.m, sizeof projection.m) != 0) {
        // Must come before appendUncleared, because flush resets the count that decides where the
        // new quads go.
        flush();
        projection_ = projection;
    }
    const float* m = modelView.m;
    Quad* out = appendUncleared(count);
    if (!out) {
        ENGINE_LOG("QuadBatcher: no memory for %zu more quads", count);
        // No run has been touched yet, so the quads queued earlier still draw.
        return;
    }
    switch (motionOf(m)) {
        case Motion::None:
            std::memcpy(out, quads, count * sizeof(Quad));
            break;
        case Motion::Translate:
            for (size_t i = 0; i < count; ++i) {
                moveTranslate(out[i].bl, quads[i].bl, m[12], m[13]);
                moveTranslate(out[i].br, quads[i].br, m[12], m[13]);
                moveTranslate(out[i].tl, quads[i].tl, m[12], m[13]);
                moveTranslate(out[i].tr, quads[i].tr, m[12], m[13]);
            }
            break;
        case Motion::Flat:
            for (size_t i = 0; i < count; ++i) {
                moveFlat(out[i].bl, quads[i].bl, m);
                moveFlat(out[i].br, quads[i].br, m);
                moveFlat(out[i].tl, quads[i].tl, m);
                moveFlat(out[i].tr, quads[i].tr, m);
            }
            break;
        case Motion::Full:
            for (size_t i = 0; i < count; ++i) {
                moveFull(out[i].bl, quads[i].bl, m);
                moveFull(out[i].br, quads[i].br, m);
                moveFull(out[i].tl, quads[i].tl, m);
                moveFull(out[i].tr, quads[i].tr, m);
            }
            break;
    }
    // Extend the last run, or open new ones (a run holds at most one draw call's worth).
    size_t left = count;
    while (left > 0) {
        if (runs_.empty() || runs_.back().state != state || runs_.back().count == kMaxQuadsPerDraw) {
            // quadCount_ already includes the new quads, so quadCount_ - left is the first one
            // without a run. Adding 10000 to an empty queue gives a run at 0 with 8000 and one at
            // 8000 with 2000.
            runs_.push_back({state, quadCount_ - left, 0});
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
    if (quadCount_ == 0) return;
    if (!vertexBuffer_) makeBuffers();
    GLState& gl = GLState::shared();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    size_t bytes = quadCount_ * sizeof(Quad);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for draws
    // that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), quads_, GL_STREAM_DRAW);
    Program* mvpSetOn = nullptr;
    for (const Run& run : runs_) {
        const DrawState& s = run.state;
        s.program->use();
        // u_mvp is stored in the program, so neighbouring runs of one program need it sent only
        // once.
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
        // With a buffer bound, GL takes the "pointer" as a byte offset into it: the offsets are
        // made as integers and only then turned into pointers, never by arithmetic on null.
        uintptr_t base = run.first * sizeof(Quad);
        // The indices start at vertex 0 for every run, so the attribute pointers move instead: a
        // run at quad 8000 starts at byte 8000 * 96 = 768000.
        glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), bufferOffset(base));
        glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              bufferOffset(base + offsetof(Vertex, color)));
        if (s.texture)
            glVertexAttribPointer(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  bufferOffset(base + offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, GLsizei(run.count * 6), GL_UNSIGNED_SHORT, nullptr);
        // GLState does not track the equation, so it is put back here for later draws that expect
        // ADD.
        if (s.equation != kBlendEquationAdd) glBlendEquation(GL_FUNC_ADD);
        gl.countDraw();
        ++frameDrawCalls_;
    }
    // Code that draws from client memory expects no buffers bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    quadCount_ = 0;
    runs_.clear();
}

}  // namespace engine
