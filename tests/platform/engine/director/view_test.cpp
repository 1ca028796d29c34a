// The no-border view: one scale for both axes, the window covering the frame, the viewport's
// origin negative on the cropped axis; and host pixels to design points.
#include "director_test_support.h"
#include "platform/engine/input/touch.h"

namespace engine::testing {
namespace {

// The scale is the larger of frame width / 768 and frame height / 1024, so the design window
// covers the frame and overhangs on one axis. For 720x1280 that is max(0.9375, 1.25) = 1.25, and
// the viewport is 960 pixels wide, starting at (720 - 960) / 2 = -120. Viewport values are pixels.
// The visible ones are design points: 720 / 1.25 = 576 wide, starting at 120 / 1.25 = 96.
struct ViewCase {
    const char* name;
    Size frame;
    float scale;
    Rect viewport;
    Size visibleSize;
    Point visibleOrigin;
};

class NoBorderView : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(NoBorderView, FitsTheDesignWindowOverTheFrame) {
    const ViewCase& c = GetParam();
    director().setFrameSize(c.frame.width, c.frame.height);
    EXPECT_TRUE(director().hasView());
    EXPECT_EQ(director().frameSize(), c.frame);
    EXPECT_EQ(director().winSize(), Size(768, 1024));
    EXPECT_FLOAT_EQ(director().scaleX(), c.scale);
    EXPECT_FLOAT_EQ(director().scaleY(), c.scale);
    const Rect& v = director().viewport();
    // The wide frame has a scale of 4/3, which a float can't hold exactly, so the viewport is
    // compared with a small tolerance.
    EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 1e-3f);
    EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 1e-3f);
    EXPECT_NEAR(v.size.width, c.viewport.size.width, 1e-3f);
    EXPECT_NEAR(v.size.height, c.viewport.size.height, 1e-3f);
    EXPECT_EQ(director().visibleSize(), c.visibleSize);
    EXPECT_EQ(director().visibleOrigin(), c.visibleOrigin);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorderView,
    ::testing::Values(
        // Taller than 3:4: cropped left and right.
        ViewCase{"Phone720x1280", {720, 1280}, 1.25f, {-120, 0, 960, 1280}, {576, 1024}, {96, 0}},
        ViewCase{"Exact768x1024", {768, 1024}, 1, {0, 0, 768, 1024}, {768, 1024}, {0, 0}},
        ViewCase{"Double1536x2048", {1536, 2048}, 2, {0, 0, 1536, 2048}, {768, 1024}, {0, 0}},
        // Wider than 3:4: cropped top and bottom.
        ViewCase{"Wide1024x1024",
                 {1024, 1024},
                 1024.0f / 768,
                 {0, -170.66667f, 1024, 1365.3334f},
                 {768, 768},
                 {0, 128}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, WithoutAViewTheWindowIsTheDesignWindow) {
    EXPECT_FALSE(director().hasView());
    EXPECT_EQ(director().visibleSize(), Size(768, 1024));
    EXPECT_EQ(director().viewport(), Rect(0, 0, 768, 1024));
    // One zero dimension is enough for a refusal: the call leaves the director without a view even
    // though the height is valid.
    director().setFrameSize(0, 100);  // refused
    EXPECT_FALSE(director().hasView());
}

// The conversion divides by the scale, adds the visible origin and turns y over. In a 1536x2048
// frame the scale is 2, so pixel (10, 20) gives x = 5 and y = 1024 - 10 = 1014. In the 1024x1024
// frame the top pixel row is at 896, because 128 points are cropped above it.
struct PixelCase {
    Size frame;
    Point pixel;   // y down from the top
    Point design;  // y up from the bottom
};

class PixelToDesign : public DirectorTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelToDesign, FlipsAndScalesThroughTheViewport) {
    const PixelCase& c = GetParam();
    director().setFrameSize(c.frame.width, c.frame.height);
    Point p = director().convertFramePixelToDesign(c.pixel.x, c.pixel.y);
    EXPECT_NEAR(p.x, c.design.x, 1e-3f);
    EXPECT_NEAR(p.y, c.design.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Points, PixelToDesign,
                         ::testing::Values(PixelCase{{720, 1280}, {0, 0}, {96, 1024}},
                                           PixelCase{{720, 1280}, {720, 1280}, {672, 0}},
                                           PixelCase{{720, 1280}, {360, 640}, {384, 512}},
                                           PixelCase{{768, 1024}, {10, 20}, {10, 1004}},
                                           PixelCase{{1536, 2048}, {10, 20}, {5, 1014}},
                                           PixelCase{{1024, 1024}, {0, 0}, {0, 896}}));

TEST_F(DirectorTest, TouchesFromTheHostArriveInDesignPoints) {
    struct Catcher : Layer {
        bool touchBegan(Touch* touch) override {
            where = touch->location();
            // Converted inside the handler, while the layer is in the running scene with its scale
            // applied.
            local = convertTouchToNodeSpace(touch);
            return true;
        }
        Point where, local;
    };
    director().setFrameSize(720, 1280);
    Scene* s = Scene::create();
    Catcher* layer = engine::create<Catcher>();
    // The layer is as large as the design window, so its centre is (384, 512). Undoing the scale
    // halves the touch's distance from there: x = 384 + (96 - 384) / 2 = 240 and y = 512 + (1024 -
    // 512) / 2 = 768.
    layer->setScale(2);  // about its centre
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    s->addChild(layer);
    // The scene must run before the touch is sent, since a layer is registered for touches only
    // while it is running.
    director().runWithScene(s);
    int id = 0;
    float x = 0, y = 0;  // the top-left pixel; the frame crops 96 points on either side
    director().handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(layer->where, Point(96, 1024));
    EXPECT_EQ(layer->local, Point(240, 768));
    director().handleTouchesEnd(1, &id, &x, &y);
}

}  // namespace
}  // namespace engine::testing
