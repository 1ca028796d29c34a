// Colour layers: a layer filled with one colour and opacity; gradient layers: a fill that runs
// from a start colour to an end colour along a direction. Drawn by the position-colour program
// through the quad batcher, with straight alpha ({SRC_ALPHA, ONE_MINUS_SRC_ALPHA}) by default.
// Depends on layers and the batcher.
#pragma once

#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/nodes/layer.h"

namespace engine {

class ColorLayer : public Layer {
  public:
    // The design window's size.
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    Color3B color() const override { return color_; }
    void setColor(const Color3B& color) override;
    void setContentSize(const Size& size) override;
    void changeWidth(float w) { setContentSize(Size(w, contentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize().width, h)); }

    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    void draw() override;

  protected:
    ColorLayer() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);
    // Fills the quad's vertex colours; the gradient overrides it.
    virtual void updateColors();

    Quad quad_;
    Color3B color_ = Color3B::white();
    uint8_t opacity_ = 255;
    BlendFunc blend_ = BlendFunc::straight();
};

class GradientLayer : public ColorLayer {
  public:
    // Direction (0, -1) by default: the start colour at the top, the end colour at the bottom.
    static GradientLayer* create(const Color4B& start, const Color4B& end);
    static GradientLayer* create(const Color4B& start, const Color4B& end, const Point& direction);
    bool initWithColors(const Color4B& start, const Color4B& end, const Point& direction);

    const Color3B& startColor() const { return startColor_; }
    void setStartColor(const Color3B& c);
    const Color3B& endColor() const { return endColor_; }
    void setEndColor(const Color3B& c);
    uint8_t startOpacity() const { return startOpacity_; }
    void setStartOpacity(uint8_t o);
    uint8_t endOpacity() const { return endOpacity_; }
    void setEndOpacity(uint8_t o);
    const Point& vector() const { return direction_; }
    void setVector(const Point& direction);

  protected:
    GradientLayer() = default;
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);
    void updateColors() override;

  private:
    Color3B startColor_, endColor_;
    uint8_t startOpacity_ = 255, endOpacity_ = 255;
    Point direction_{0, -1};
};

}  // namespace engine
