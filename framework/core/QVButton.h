// QVButton: the sprite the layout loader makes for button widgets. It can carry a centred text
// title, and buttons share a class-wide click effect (a sound, optionally with a scale bounce)
// that is off unless the program turns it on. Depends on QVSprite, the TrueType label and QVUtils'
// sound effects.
#pragma once

#include <string>

#include "framework/core/QVSprite.h"

namespace engine {
class LabelTTF;
}

// 0 no effect, 1 sound and scale bounce, any other value sound only.
using clickEffectType = int;

class QVButton : public QVSprite {
  public:
    static constexpr int kBounceActionTag = 6387;
    static constexpr const char* kTitleFont = "Arial";
    static constexpr float kTitleFontSize = 20;

    // Null when the engine refuses the picture.
    static QVButton* create();
    static QVButton* create(const std::string& file);

    // Makes sure the label exists, sets its text and shows it.
    void setTitle(const std::string& text);
    // The label, made (empty and hidden) on first need.
    engine::LabelTTF* getTitleControl();
    void setTitleFont(const std::string& fontName);
    void setTitleColor(const engine::Color3B& color);
    void setTitleFontSize(float size);

    // Class-wide defaults for buttons created afterwards.
    static void setClickEffectDefault(clickEffectType type);
    static void setClickButtonSoundName(const std::string& effectName);
    static clickEffectType getClickEffectDefault();
    static const std::string& getClickButtonSoundName();

    // Six 0.1 s scale steps 1.2, 1.0, 1.15, 1.0, 1.1, 1.0 under kBounceActionTag.
    void playEffectScale();
    // With an effect: dropped while a bounce runs; otherwise the sound, the bounce (effect 1), then
    // the click callback.
    void doEventClick(engine::Node* node, engine::Touch* touch) override;

    engine::LabelTTF* titleControl = nullptr;  // a child of the button
    clickEffectType clickEffect = 0;
    // Empty: no sound.
    std::string clickSoundName;

  protected:
    QVButton();
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
