// The quad batcher: every textured or coloured quad the engine draws goes through it. Quads that
// follow one another with the same texture, blend function, blend equation, program and projection
// are sent in one draw call; any change flushes the batch first. Code that calls GL itself (scissor,
// frame buffer binds, custom draws) calls flush() before, so that drawing stays in visit order.
// Vertices are moved through the model-view on the CPU, so each quad may have its own transform;
// a model-view that is the identity, a translation or a flat 2-D affine takes a shorter path.
// Depends on matrices, programs and the GL state cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/matrix.h"

namespace engine {

class Program;

// One vertex: position 3 floats at byte 0, colour 4 normalised bytes at 12, texture coordinate
// 2 floats at 16; 24 bytes.
struct Vertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "vertex layout");

// Four vertices in triangle-strip order.
struct Quad {
    Vertex bl, br, tl, tr;
};

constexpr unsigned kBlendEquationAdd = 0x8006;              // GL_FUNC_ADD
constexpr unsigned kBlendEquationSubtract = 0x800A;         // GL_FUNC_SUBTRACT
constexpr unsigned kBlendEquationReverseSubtract = 0x800B;  // GL_FUNC_REVERSE_SUBTRACT

struct DrawState {
    unsigned texture = 0;  // 0 with the position-colour program
    BlendFunc blend;
    Program* program = nullptr;
    // Anything but ADD is set for the batch and put back to ADD after it.
    unsigned equation = kBlendEquationAdd;
    bool operator==(const DrawState& o) const {
        return texture == o.texture && blend == o.blend && program == o.program && equation == o.equation;
    }
    bool operator!=(const DrawState& o) const { return !(*this == o); }
};

class QuadBatcher {
  public:
    // 16-bit indices allow 16,384 quads a draw; runs longer than this are split.
    static constexpr size_t kMaxQuadsPerDraw = 8000;

    static QuadBatcher& shared();

    // Queues quads given in node space, moved through `modelView`, drawn with the current
    // projection.
    void add(const Quad* quads, size_t count, const Mat4& modelView, const DrawState& state);
    // Queues with the current top of the model-view stack.
    void add(const Quad& quad, const DrawState& state);
    // Sends what is queued: one upload of every queued vertex, then one draw call for each run of
    // quads that share their state.
    void flush();
    size_t pendingQuads() const { return quadCount_; }

    // Draw calls issued since startFrame (the director's frame start).
    void startFrame() { frameDrawCalls_ = 0; }
    unsigned drawCallsThisFrame() const { return frameDrawCalls_; }

    // The GL context was lost: the batcher's buffers died with it and are made again on next use.
    void forgetGLObjects() {
        vertexBuffer_ = indexBuffer_ = 0;
        vertexCapacity_ = 0;
    }

  private:
    struct Run {
        DrawState state;
        size_t first;
        size_t count;
    };
    QuadBatcher();
    ~QuadBatcher();
    // Room for `more` quads past the queued ones; the new room is left unwritten for add to fill.
    Quad* appendUncleared(size_t more);
    void makeBuffers();

    // Grown by realloc and never cleared: every quad is written whole before it is sent.
    Quad* quads_ = nullptr;
    size_t quadCount_ = 0;
    size_t quadCapacity_ = 0;
    std::vector<Run> runs_;
    std::vector<uint16_t> indices_;
    Mat4 projection_;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // bytes
    unsigned frameDrawCalls_ = 0;
};

// Shorthand for QuadBatcher::shared().flush(), for code about to call GL itself.
void flushDrawing();

}  // namespace engine
