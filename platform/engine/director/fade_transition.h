// The fade between two scenes: during the first half the outgoing scene is shown and the
// overlay colour rises to opaque; during the second half the incoming scene is shown and the
// overlay falls back to clear. The director starts it, steps it each frame and runs the scenes'
// hooks at its ends. The overlay is drawn by a node the GL module provides (a colour layer), or
// by a subclass's drawOverlay(). Depends on nodes.
#pragma once

#include <cstdint>

#include "platform/engine/base/ref.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Node;
class Scene;

class FadeTransition : public Ref {
  public:
    static FadeTransition* create(Scene* outgoing, Scene* incoming, float seconds, const Color3B& color);
    ~FadeTransition() override;

    Scene* outgoing() const { return outgoing_; }
    Scene* incoming() const { return incoming_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    const Color3B& color() const { return color_; }
    // 0 at both ends, 255 at the middle.
    uint8_t overlayOpacity() const;
    // From the middle on, the incoming scene is the one drawn.
    bool showsIncoming() const { return duration_ <= 0 || elapsed_ * 2 >= duration_; }
    // A microsecond of slack, so that n frames of d/n seconds end it on the n-th.
    bool isDone() const { return elapsed_ >= duration_ - 1e-6f; }

    void step(float dt);
    // The shown scene, then the overlay.
    virtual void visit();
    // Draws the colour over the scene; by default visits the overlay node, with its opacity set
    // to overlayOpacity().
    virtual void drawOverlay();
    // Retained; shown over both scenes for the whole fade.
    void setOverlay(Node* overlay);
    Node* overlay() const { return overlay_; }
    // Lets go of the outgoing scene (the director calls it once the scene exited).
    void dropOutgoing();

  protected:
    FadeTransition() = default;
    bool init(Scene* outgoing, Scene* incoming, float seconds, const Color3B& color);

  private:
    Scene* outgoing_ = nullptr;  // retained
    Scene* incoming_ = nullptr;  // retained
    Node* overlay_ = nullptr;    // retained
    float duration_ = 0;
    float elapsed_ = 0;
    Color3B color_ = Color3B::black();
};

}  // namespace engine
