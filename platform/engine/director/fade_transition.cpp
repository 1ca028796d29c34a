/*
 * Draws one of two scenes under an overlay whose opacity climbs to full at half time and falls
 * back to zero. step() advances the elapsed time and passes the opacity on, while visit() only
 * draws. The object holds references to both scenes and the overlay.
 */
#include "platform/engine/director/fade_transition.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/nodes/scene.h"

namespace engine {

FadeTransition* FadeTransition::create(Scene* outgoing, Scene* incoming, float seconds,
                                       const Color3B& color) {
    FadeTransition* t = new FadeTransition();
    if (!t->init(outgoing, incoming, seconds, color)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool FadeTransition::init(Scene* outgoing, Scene* incoming, float seconds, const Color3B& color) {
    if (!incoming) return false;
    outgoing_ = outgoing;
    incoming_ = incoming;
    if (outgoing_) outgoing_->retain();
    incoming_->retain();
    duration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    color_ = color;
    return true;
}

FadeTransition::~FadeTransition() {
    dropOutgoing();
    if (incoming_) incoming_->release();
    if (overlay_) overlay_->release();
}

void FadeTransition::dropOutgoing() {
    if (outgoing_) outgoing_->release();
    // Nulling the pointer lets the destructor call this again after an early drop without a second
    // release.
    outgoing_ = nullptr;
}

uint8_t FadeTransition::overlayOpacity() const {
    if (duration_ <= 0) return 0;
    float half = duration_ / 2;
    // With a duration of 2, elapsed 0.5 gives level 0.5 and opacity 128, 1 gives 255, and 1.5
    // gives 128 again.
    float level = elapsed_ < half ? elapsed_ / half : 1 - (elapsed_ - half) / half;
    level = std::min(1.0f, std::max(0.0f, level));
    return static_cast<uint8_t>(std::lround(level * 255));
}

void FadeTransition::step(float dt) {
    if (dt > 0) elapsed_ = std::min(duration_, elapsed_ + dt);
    if (overlay_) overlay_->setOpacity(overlayOpacity());
}

void FadeTransition::visit() {
    Scene* shown = showsIncoming() ? incoming_ : outgoing_;
    if (shown) shown->visit();
    drawOverlay();
}

void FadeTransition::drawOverlay() {
    if (overlay_) overlay_->visit();
}

void FadeTransition::setOverlay(Node* overlay) {
    // Retained first, so that setting the same overlay again cannot free it.
    if (overlay) overlay->retain();
    if (overlay_) overlay_->release();
    overlay_ = overlay;
    if (overlay_) overlay_->setOpacity(overlayOpacity());
}

}  // namespace engine
