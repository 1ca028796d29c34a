/*
 * Fills a rectangle with one colour or a gradient by keeping a quad whose vertices carry position
 * and colour. Size changes rewrite the positions, and size, colour and opacity changes all end in
 * the virtual updateColors, which is where the two layers differ. Drawing only hands the finished
 * quad to the shared batcher, so a new setter that affects the look must call updateColors itself.
 */
#include "platform/engine/nodes/color_layer.h"

#include <cmath>

#include "platform/engine/director/director.h"
#include "platform/engine/gl/program.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4B& color) {
    return createWith<ColorLayer, const Color4B&>(&ColorLayer::initWithColor, color);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return createWith<ColorLayer, const Color4B&, float, float>(&ColorLayer::initWithColor, color, width,
                                                                height);
}

bool ColorLayer::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool ColorLayer::initWithColor(const Color4B& color) {
    Size window = Director::shared().winSize();
    return initWithColor(color, window.width, window.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Colour and opacity are stored before the size is set, because setContentSize calls
    // updateColors, which reads them.
    color_ = Color3B{color.r, color.g, color.b};
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateColors();
}

void ColorLayer::setColor(const Color3B& color) {
    color_ = color;
    updateColors();
}

void ColorLayer::setContentSize(const Size& size) {
    // The base class gets the size first, since the gradient's updateColors reads it back through
    // contentSize. The corners are also written before that call, because the gradient takes its
    // mix from their positions.
    Layer::setContentSize(size);
    quad_.bl.x = 0, quad_.bl.y = 0;
    quad_.br.x = size.width, quad_.br.y = 0;
    quad_.tl.x = 0, quad_.tl.y = size.height;
    quad_.tr.x = size.width, quad_.tr.y = size.height;
    updateColors();
}

void ColorLayer::updateColors() {
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = c;
}

void ColorLayer::draw() {
    DrawState state;
    state.blend = blend_;
    state.program = Program::positionColor();
    QuadBatcher::shared().add(quad_, state);
}

// --- gradient ------------------------------------------------------------------------------

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Point(0, -1));
}

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end, const Point& direction) {
    return createWith<GradientLayer, const Color4B&, const Color4B&, const Point&>(
        &GradientLayer::initWithColors, start, end, direction);
}

bool GradientLayer::initWithColors(const Color4B& start, const Color4B& end, const Point& direction) {
    // The gradient's own fields must be filled before initWithColor, which reaches this class's
    // updateColors through setContentSize.
    startColor_ = Color3B{start.r, start.g, start.b};
    endColor_ = Color3B{end.r, end.g, end.b};
    startOpacity_ = start.a;
    endOpacity_ = end.a;
    direction_ = direction;
    // The alpha of 255 becomes opacity_, the factor for the whole layer. The start and end
    // opacities are kept apart and multiplied by it, so passing start.a here would apply it twice.
    return initWithColor(Color4B{start.r, start.g, start.b, 255});
}

void GradientLayer::setStartColor(const Color3B& c) {
    startColor_ = c;
    updateColors();
}
void GradientLayer::setEndColor(const Color3B& c) {
    endColor_ = c;
    updateColors();
}
void GradientLayer::setStartOpacity(uint8_t o) {
    startOpacity_ = o;
    updateColors();
}
void GradientLayer::setEndOpacity(uint8_t o) {
    endOpacity_ = o;
    updateColors();
}
void GradientLayer::setVector(const Point& direction) {
    direction_ = direction;
    updateColors();
}

void GradientLayer::updateColors() {
    float len = direction_.length();
    // Only the angle of the direction counts, not its length. A zero direction falls back to
    // straight down, which avoids dividing by zero.
    Point u = len > 0 ? direction_ / len : Point(0, -1);
    Size s = contentSize();
    // Each corner's place along the direction, 0 where the start colour is and 1 at the end,
    // measured across the box (its centre is 0.5).
    float reach = std::fabs(u.x) * s.width / 2 + std::fabs(u.y) * s.height / 2;
    Vertex* corners[4] = {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr};
    for (Vertex* v : corners) {
        float cx = v->x - s.width / 2, cy = v->y - s.height / 2;
        // A box with no extent along u takes the middle of the mix instead of dividing by zero.
        float t = reach > 0 ? 0.5f + (cx * u.x + cy * u.y) / (2 * reach) : 0.5f;
        auto mix = [t](float a, float b) { return uint8_t(std::lround(a + (b - a) * t)); };
        float opacity = opacity_ / 255.0f;
        v->color = Color4B{
            mix(startColor_.r, endColor_.r), mix(startColor_.g, endColor_.g), mix(startColor_.b, endColor_.b),
            uint8_t(std::lround((startOpacity_ + (endOpacity_ - startOpacity_) * t) * opacity))};
    }
}

}  // namespace engine
