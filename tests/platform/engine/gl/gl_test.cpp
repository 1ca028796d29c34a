// The GL layer on the real driver: context, programs, state cache, textures and the batcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/resources/image.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// An axis-aligned quad with v = 0 along its top edge.
Quad rectQuad(float x, float y, float w, float h, Color4B color = {255, 255, 255, 255}) {
    Quad q;
    // GL counts y upwards while image row 0 sits at v = 0, so the bottom corners take v = 1 and
    // the top ones v = 0. Swapping them would show images upside down.
    q.bl = {x, y, 0, color, 0, 1};
    q.br = {x + w, y, 0, color, 1, 1};
    q.tl = {x, y + h, 0, color, 0, 0};
    q.tr = {x + w, y + h, 0, color, 1, 0};
    return q;
}

// The state stores the texture's GL name as it is at this moment, not a reference to the texture.
// Build a new state after replacePixels, because the pixels then live under a new name, and don't
// count on a state to keep its texture alive.
DrawState textured(Texture* t, BlendFunc blend = BlendFunc::premultiplied()) {
    DrawState s;
    s.texture = t->name();
    s.blend = blend;
    s.program = Program::positionTextureColor();
    return s;
}

// A texture of one colour (premultiplied bytes as given).
RefPtr<Texture> solidTexture(Color4B c, int w = 4, int h = 4) {
    // Four bytes for each pixel. The cast comes first so that the whole product is computed in
    // size_t rather than int.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    }
    // The last argument marks the bytes as already premultiplied. The texture takes its default
    // blend function from that flag, so the colours passed in must have their alpha multiplied in
    // beforehand.
    RefPtr<Image> image = Image::createFromPixels(px.data(), w, h, true);
    return Texture::createWithImage(image);
}

// Collects log messages for as long as it is in scope and then puts the former sink back. The
// installed lambda holds this object's address, so the object has to stay where it was built until
// its destructor has run.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;
    LogCapture() {
        previous =
            setLogSink([this](LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    }
    ~LogCapture() { setLogSink(previous); }
};

class GL : public gltest::DrawingTest {};

}  // namespace

TEST_F(GL, ScreenHasTheChosenSizeAndResizes) {
    // The second size is smaller and has another shape, so the second pass shows that a context
    // already in use really changes size.
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{64, 32}}) {
        EglContext* ctx = gltest::context(w, h);
        ASSERT_NE(ctx, nullptr);
        GLint rw = 0, rh = 0, fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        EXPECT_EQ(unsigned(fbo), ctx->screenFramebuffer());
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &rw);
        EXPECT_EQ(ctx->width(), w);
        EXPECT_EQ(ctx->height(), h);
        gltest::clear({10, 20, 30, 255});
        // The far corner is read because it exists only if the screen is at least as large as
        // asked for, here pixel (719, 1279) and then (63, 31).
        EXPECT_EQ(gltest::pixel(w - 1, h - 1), (Color4B{10, 20, 30, 255}));
    }
    // The loop ends at 64 by 32, so the fixture's own size is put back.
    gltest::context(width_, height_);
}

// A phone's driver may lack either extension the screen prefers; a name must match a whole word of
// the list.
TEST(EglScreenFormats, FollowTheDriversExtensions) {
    struct Case {
        const char* extensions;
        GLenum colour, depth;
        bool stencil;
    };
    // The two extensions are judged apart: one decides the colour format, the other decides depth
    // and stencil together. A driver without packed depth and stencil gets a 16-bit depth buffer
    // and no stencil. In the fourth row GL_OES_rgb8_rgba8x contains a wanted name with one letter
    // more, which a plain substring search would accept. A null list counts as an empty one.
    const Case cases[] = {
        {"GL_OES_rgb8_rgba8 GL_OES_packed_depth_stencil", GL_RGBA8_OES, GL_DEPTH24_STENCIL8_OES, true},
        {"GL_OES_packed_depth_stencil", GL_RGBA4, GL_DEPTH24_STENCIL8_OES, true},
        {"GL_OES_rgb8_rgba8", GL_RGBA8_OES, GL_DEPTH_COMPONENT16, false},
        {"GL_OES_rgb8_rgba8x GL_XOES_packed_depth_stencil", GL_RGBA4, GL_DEPTH_COMPONENT16, false},
        {"", GL_RGBA4, GL_DEPTH_COMPONENT16, false},
        {nullptr, GL_RGBA4, GL_DEPTH_COMPONENT16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extensions ? c.extensions : "(no list)");
        EglContext::ScreenFormats f = EglContext::screenFormatsFor(c.extensions);
        EXPECT_EQ(f.colour, c.colour);
        EXPECT_EQ(f.depth, c.depth);
        EXPECT_EQ(f.stencil, c.stencil);
    }
}

TEST_F(GL, BuiltInProgramsBindTheEngineAttributeSlots) {
    for (Program* p : {Program::positionTextureColor(), Program::positionColor()}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(glGetAttribLocation(p->name(), "a_position"), 0);
        EXPECT_EQ(glGetAttribLocation(p->name(), "a_color"), 1);
        // GL answers -1 for a uniform that is absent or unused, so a location of 0 or more shows
        // that the linked program really reads the matrix.
        EXPECT_GE(p->uniformLocation("u_mvp"), 0);
    }
    // Asked of the textured program alone, since the plain colour program has no texture
    // coordinate to bind.
    EXPECT_EQ(glGetAttribLocation(Program::positionTextureColor()->name(), "a_texCoord"), 2);
}

// The cases fail at three stages: compiling the vertex shader, compiling the fragment shader (an
// int can't be assigned to a vec4), and linking. Exactly one line is expected each time, so a
// compile error must not be followed by a second message about the link.
TEST_F(GL, BrokenProgramsFailWithALogLine) {
    struct Case {
        const char* vs;
        const char* fs;
    } cases[] = {
        {"void main() { gl_Position = nonsense; }", Program::kPositionColorFragment},
        {Program::kPositionColorVertex, "void main() { gl_FragColor = 1; }"},
        // Compiles and links apart, but the fragment reads a varying the vertex never writes.
        {Program::kPositionColorVertex,
         "varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }"},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the count at zero and gives the old sink back before
        // the next round.
        LogCapture log;
        EXPECT_EQ(Program::create(c.vs, c.fs), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(GL, CustomProgramUniformsReachTheShader) {
    RefPtr<Program> p = Program::create(Program::kPositionColorVertex,
                                        "uniform vec4 u_tint; void main() { gl_FragColor = u_tint; }");
    ASSERT_TRUE(p);
    // GL writes uniforms into the program in use, so use() has to come before setUniform.
    p->use();
    p->setUniform("u_tint", 0.0f, 1.0f, 0.0f, 1.0f);
    DrawState s;
    s.program = p.get();
    // The quad's vertices are white, so a green pixel can come only from u_tint. The quad is
    // merely queued here, and the test relies on gltest::pixel getting it drawn before the read.
    QuadBatcher::shared().add(rectQuad(0, 0, 64, 64), s);
    EXPECT_EQ(gltest::pixel(10, 10), (Color4B{0, 255, 0, 255}));
}

TEST_F(GL, ImageRowZeroShowsAtTheTopOfAQuad) {
    // Row 0 red, row 1 blue: the quad's top half is red.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};
    RefPtr<Image> image = Image::createFromPixels(px.data(), 1, 2, true);
    RefPtr<Texture> t = Texture::createWithImage(image);
    // Nearest filtering keeps each half a single flat colour. Linear filtering would mix red and
    // blue around the middle.
    t->setLinearFilter(false);
    QuadBatcher::shared().add(rectQuad(0, 0, 64, 64), textured(t));
    // Pixel rows count up from the bottom, so y = 60 of 64 lies near the top, where v is about
    // 0.05 and falls in row 0. At y = 4, v is about 0.93 and falls in row 1.
    EXPECT_EQ(gltest::pixel(32, 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(32, 4), (Color4B{0, 0, 255, 255}));
}

TEST_F(GL, TextureKeepsItsExactSizeAndFormat) {
    // Neither side is a power of two, so a texture that rounded its size up would report 64 by 16
    // and fail here.
    RefPtr<Texture> t = solidTexture({1, 2, 3, 255}, 37, 11);
    EXPECT_EQ(t->pixelWidth(), 37);
    EXPECT_EQ(t->pixelHeight(), 11);
    EXPECT_EQ(t->contentSize(), Size(37, 11));
    EXPECT_TRUE(t->isPremultiplied());
    EXPECT_EQ(t->defaultBlendFunc(), BlendFunc::premultiplied());

    // Null pixels are accepted and still give an image of the stated size. The false flag marks it
    // as not premultiplied, which is why the default blend function below is the straight one.
    RefPtr<Image> image = Image::createFromPixels(nullptr, 3, 3, false);
    RefPtr<Texture> rgb = Texture::createWithImage(image, PixelFormat::RGB565);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->pixelFormat(), PixelFormat::RGB565);
    // 3 x 3 pixels at 2 bytes each make 18. Rows padded to 4 bytes would give 24, so the count
    // must leave padding out.
    EXPECT_EQ(rgb->byteCount(), 18u);
    EXPECT_EQ(rgb->defaultBlendFunc(), BlendFunc::straight());
}

TEST_F(GL, BlendPairsGiveTheExpectedBytesOnAKnownBackground) {
    // Background (0, 0, 200, 255) under a source texel of premultiplied (100, 0, 0, 128).
    struct Case {
        // Source alpha 128 leaves 127/255 for the background. The first pair gives blue 200 x 127
        // / 255 = 99.6 and alpha 128 + 127 = 255. The second multiplies the source by its alpha
        // once more: red 100 x 128 / 255 = 50.2 and alpha 64.3 + 127 = 191. With GL_ZERO the
        // source adds no colour and just scales what is already there.
        BlendFunc blend;
        Color4B expected;
    } cases[] = {
        {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {100, 0, 100, 255}},
        {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {50, 0, 100, 191}},
        {{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {0, 0, 100, 127}},
        {{GL_ZERO, GL_SRC_ALPHA}, {0, 0, 100, 128}},
    };
    RefPtr<Texture> t = solidTexture({100, 0, 0, 128});
    for (const Case& c : cases) {
        // Every pair has to start from the same background, or the result of the previous one
        // would be blended in.
        gltest::clear({0, 0, 200, 255});
        QuadBatcher::shared().add(rectQuad(0, 0, 64, 64), textured(t, c.blend));
        Color4B got = gltest::pixel(20, 20);
        for (int k = 0; k < 4; ++k) {
            // The exact results are fractions such as 99.6, and drivers may round them either way,
            // so each channel may be off by one.
            EXPECT_NEAR((&got.r)[k], (&c.expected.r)[k], 1) << "blend " << c.blend.src << "/" << c.blend.dst;
        }
    }
}

TEST_F(GL, VertexColourTintsATexturedQuad) {
    RefPtr<Texture> t = solidTexture({255, 255, 255, 255});
    // The shader multiplies texel by vertex colour. With white texels the product is the vertex
    // colour itself, which makes the expected bytes easy to read.
    QuadBatcher::shared().add(rectQuad(0, 0, 64, 64, {255, 128, 0, 255}), textured(t));
    Color4B got = gltest::pixel(5, 5);
    EXPECT_EQ(got.r, 255);
    EXPECT_NEAR(got.g, 128, 1);
    EXPECT_EQ(got.b, 0);
}

// Quads are drawn in the order they were added, and neighbours with equal states share one draw.
// The interleaved case needs 4 draws, not 2: grouping by texture would change which quad ends up
// on top. The last three cases each change the state once, so a comparison that forgot the blend,
// program or equation would give 1.
TEST_F(GL, BatchingFollowsTextureBlendAndProgramRuns) {
    RefPtr<Texture> a = solidTexture({255, 0, 0, 255});
    RefPtr<Texture> b = solidTexture({0, 255, 0, 255});
    QuadBatcher& batcher = QuadBatcher::shared();

    struct Case {
        const char* name;
        std::vector<DrawState> states;
        unsigned draws;
    };
    DrawState coloured;
    coloured.program = Program::positionColor();
    DrawState subtract = textured(a);
    subtract.equation = kBlendEquationSubtract;
    // One draw is expected for all of these, so this count must not exceed
    // QuadBatcher::kMaxQuadsPerDraw.
    std::vector<DrawState> thousand(1000, textured(a));
    Case cases[] = {
        {"one texture", thousand, 1},
        {"two textures interleaved", {textured(a), textured(b), textured(a), textured(b)}, 4},
        {"runs of textures", {textured(a), textured(a), textured(b), textured(b)}, 2},
        {"blend change", {textured(a), textured(a, BlendFunc::straight())}, 2},
        {"program change", {textured(a), coloured, coloured}, 2},
        {"equation change", {textured(a), subtract}, 2},
    };
    for (const Case& c : cases) {
        // Anything still queued is drawn before startFrame resets the counter, so it isn't charged
        // to this case. The flush after the loop is needed too, since the last run stays queued,
        // and uncounted, until then.
        batcher.flush();
        batcher.startFrame();
        for (const DrawState& s : c.states) batcher.add(rectQuad(0, 0, 8, 8), s);
        batcher.flush();
        EXPECT_EQ(batcher.drawCallsThisFrame(), c.draws) << c.name;
    }
}

TEST_F(GL, BatchSplitsAtItsCapacityAndOnProjectionChange) {
    RefPtr<Texture> a = solidTexture({255, 0, 0, 255});
    QuadBatcher& batcher = QuadBatcher::shared();
    batcher.startFrame();
    // Five quads more than one draw can hold, all with the same state, so capacity is the sole
    // reason for the second draw.
    std::vector<Quad> quads(QuadBatcher::kMaxQuadsPerDraw + 5, rectQuad(0, 0, 1, 1));
    batcher.add(quads.data(), quads.size(), Mat4::identity(), textured(a));
    batcher.flush();
    EXPECT_EQ(batcher.drawCallsThisFrame(), 2u);

    batcher.startFrame();
    batcher.add(rectQuad(0, 0, 8, 8), textured(a));
    // The projection isn't part of DrawState, so the two quads look alike to the batcher. Changing
    // the projection must therefore draw what is queued first. On the 64-pixel screen 8 units
    // cover 8 pixels before the change and 8 / 32 x 64 = 16 after it.
    useScreenProjection(32, 32);
    batcher.add(rectQuad(0, 0, 8, 8), textured(a));
    batcher.flush();
    EXPECT_EQ(batcher.drawCallsThisFrame(), 2u);
    // The first quad was drawn with the projection it was queued under.
    EXPECT_EQ(gltest::pixel(4, 4).r, 255);
    EXPECT_EQ(gltest::pixel(12, 12).r, 255);  // second quad covers 0..16 px at 32-wide projection
    EXPECT_EQ(gltest::pixel(20, 20).r, 0);
}

TEST_F(GL, EachQuadKeepsItsOwnModelView) {
    RefPtr<Texture> a = solidTexture({255, 255, 255, 255});
    Quad q = rectQuad(0, 0, 8, 8);
    // Both quads have the same state and may share a draw, so the matrix has to be applied to each
    // quad and not to the whole batch. The caller's quad is used again on the next line with the
    // identity matrix, so add must leave it unmodified.
    QuadBatcher::shared().add(&q, 1, Mat4::fromAffine(AffineTransform::translation(40, 40)), textured(a));
    QuadBatcher::shared().add(&q, 1, Mat4::identity(), textured(a));
    EXPECT_EQ(gltest::pixel(44, 44).a, 255);
    EXPECT_EQ(gltest::pixel(4, 4).a, 255);
    EXPECT_EQ(gltest::pixel(20, 20).a, 0);
}

TEST_F(GL, EveryKindOfModelViewPlacesTheQuadWhereTheMatrixSays) {
    RefPtr<Texture> a = solidTexture({255, 255, 255, 255});
    Mat4 tilted = Mat4::fromAffine(AffineTransform::translation(30, 30));
    tilted.m[8] = 1;  // x takes z in: only the full path honours it
    struct Case {
        const char* name;
        Mat4 modelView;
        float z;
        // The outside points are chosen to catch a matrix that is ignored. The translated quad
        // covers x 20 to 28, and (4, 4) is where it would be without the move. With z = 10 mixed
        // in, the last quad covers x 30 + 10 = 40 to 48; dropping z would leave it at 30 to 38,
        // over the outside point (34, 34).
        Point inside, outside;
    } cases[] = {
        {"identity", Mat4::identity(), 0, {4, 4}, {12, 12}},
        {"translation", Mat4::fromAffine(AffineTransform::translation(20, 10)), 0, {24, 14}, {4, 4}},
        {"scale", Mat4::fromAffine(AffineTransform::scaling(3, 3)), 0, {20, 20}, {28, 4}},
        {"z mixed into x", tilted, 10, {44, 34}, {34, 34}},
    };
    for (const Case& c : cases) {
        // Cleared to alpha 0 so that the alpha alone tells whether the quad reached a pixel.
        gltest::clear({0, 0, 0, 0});
        Quad q = rectQuad(0, 0, 8, 8);
        q.bl.z = q.br.z = q.tl.z = q.tr.z = c.z;
        QuadBatcher::shared().add(&q, 1, c.modelView, textured(a));
        EXPECT_EQ(gltest::pixel(int(c.inside.x), int(c.inside.y)).a, 255) << c.name;
        EXPECT_EQ(gltest::pixel(int(c.outside.x), int(c.outside.y)).a, 0) << c.name;
    }
}

TEST_F(GL, WarmingTheProgramsLeavesThePicturesAndCountsAlone) {
    gltest::clear({10, 200, 30, 255});
    // Taken after the clear, so that the comparison below measures the warm-up alone.
    uint64_t draws = GLState::shared().drawCalls();
    GLRenderer::warmPrograms();
    // The corner the warm-up draws over keeps its colour exactly.
    Color4B corner = gltest::pixel(0, 0);
    EXPECT_EQ(corner, (Color4B{10, 200, 30, 255}));
    EXPECT_EQ(GLState::shared().drawCalls(), draws);
    // Drawing afterwards goes through the state cache as usual.
    RefPtr<Texture> a = solidTexture({255, 0, 0, 255});
    // If the warm-up had changed GL bindings without the state cache knowing, this draw would skip
    // a bind it needs and show the wrong picture.
    QuadBatcher::shared().add(rectQuad(0, 0, 8, 8), textured(a));
    EXPECT_EQ(gltest::pixel(4, 4), (Color4B{255, 0, 0, 255}));
}

TEST_F(GL, DeletingATextureMakesTheCacheBindItsNameAgain) {
    // Deleting a bound texture unbinds it in GL; a cache that remembered the old binding would
    // skip the next bind of that name (drivers hand freed names out again).
    GLState& gl = GLState::shared();
    GLuint name = 0;
    // A bare GL name is used instead of a Texture, so the test decides itself when the name is
    // deleted and bound again.
    glGenTextures(1, &name);
    gl.bindTexture(name, 0);
    gl.deleteTexture(name);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // GL ES accepts a bind of a deleted name and creates the texture anew. That gives the same
    // situation as a driver handing the name out again, without depending on which name it picks.
    gl.bindTexture(name, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), name);
    // This delete goes straight to GL, so the cache has to be told separately. Otherwise it would
    // go on treating the name as bound.
    glDeleteTextures(1, &name);
    gl.forgetTexture(name);
}

TEST_F(GL, ReplacedPixelsShowUnderANewNameWithTheRecordedSizeKept) {
    RefPtr<Texture> t = solidTexture({255, 0, 0, 255}, 4, 4);
    std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255};
    RefPtr<Image> image = Image::createFromPixels(blue.data(), 2, 1, true);
    ASSERT_TRUE(t->replacePixels(image));
    EXPECT_NE(t->name(), 0u);
    // The new image is 2 by 1, yet the texture goes on reporting 4 by 4, so the reported size
    // can't be used to work out how many pixels GL now holds.
    EXPECT_EQ(t->pixelWidth(), 4);
    EXPECT_EQ(t->pixelHeight(), 4);
    // The state is built after the replacement in order to pick up the new name.
    QuadBatcher::shared().add(rectQuad(0, 0, 64, 64), textured(t));
    EXPECT_EQ(gltest::pixel(5, 5), (Color4B{0, 0, 255, 255}));
}

TEST_F(GL, QuadsQueuedWithATextureAreDrawnBeforeItIsDeleted) {
    RefPtr<Texture> red = solidTexture({255, 0, 0, 255});
    QuadBatcher::shared().add(rectQuad(0, 0, 64, 64), textured(red));
    // The queued state carries just the GL name and doesn't hold the texture. Deleting it must
    // therefore draw the queue first, or the quad would be drawn with a name that no longer
    // exists.
    red = nullptr;
    // The pool may still hold a reference from the texture's creation, so it is drained to make
    // sure the texture is really gone before the pixel is read.
    ReleasePool::shared().drain();
    EXPECT_EQ(gltest::pixel(5, 5), (Color4B{255, 0, 0, 255}));
}
