/*
 * Builds sprites with an optional label child and puts a shared effect setting in front of their
 * click reports. The defaults live in function statics that the constructor copies, so a change
 * reaches only buttons built later. The title setters all go through the lazy label getter and do
 * nothing when the label cannot be made. A click passes the bounce check, the sound and the bounce
 * before the base class reports it.
 */
#include "framework/core/QVButton.h"

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/nodes/label_ttf.h"

namespace {

clickEffectType& defaultEffect() {
    static clickEffectType effect = 0;
    return effect;
}

std::string& defaultSound() {
    // Allocated once and never freed, so the reference stays valid even while other statics are
    // destroyed at exit.
    static std::string* sound = new std::string("button");
    return *sound;
}

}  // namespace

QVButton::QVButton() : clickEffect(defaultEffect()), clickSoundName(defaultSound()) {}

QVButton* QVButton::create() {
    return engine::create<QVButton>();
}

QVButton* QVButton::create(const std::string& file) {
    auto* button = new QVButton();
    if (!button->initWithFile(file)) {
        delete button;
        return nullptr;
    }
    // The pool now holds the creator's reference, so a caller must retain or parent the button to
    // keep it.
    button->autorelease();
    return button;
}

engine::LabelTTF* QVButton::getTitleControl() {
    if (!titleControl) {
        titleControl = engine::LabelTTF::create("", kTitleFont, kTitleFontSize);
        if (!titleControl) return nullptr;
        titleControl->setAnchorPoint(engine::Point(0.5f, 0.5f));
        titleControl->setPosition(contentSize().width / 2, contentSize().height / 2);
        titleControl->setVisible(false);
        addChild(titleControl);
    }
    return titleControl;
}

void QVButton::setTitle(const std::string& text) {
    if (engine::LabelTTF* label = getTitleControl()) {
        label->setText(text);
        label->setVisible(true);
    }
}

void QVButton::setTitleFont(const std::string& fontName) {
    if (engine::LabelTTF* label = getTitleControl()) label->setFontName(fontName);
}

void QVButton::setTitleColor(const engine::Color3B& color) {
    if (engine::LabelTTF* label = getTitleControl()) label->setColor(color);
}

void QVButton::setTitleFontSize(float size) {
    if (engine::LabelTTF* label = getTitleControl()) label->setFontSize(size);
}

void QVButton::setClickEffectDefault(clickEffectType type) {
    defaultEffect() = type;
}
void QVButton::setClickButtonSoundName(const std::string& effectName) {
    defaultSound() = effectName;
}
clickEffectType QVButton::getClickEffectDefault() {
    return defaultEffect();
}
const std::string& QVButton::getClickButtonSoundName() {
    return defaultSound();
}

void QVButton::playEffectScale() {
    engine::Action* bounce =
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
                                 engine::ScaleTo::create(0.1f, 1.15f), engine::ScaleTo::create(0.1f, 1.0f),
                                 engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f));
    // doEventClick recognises a running bounce by this tag.
    bounce->setTag(kBounceActionTag);
    runAction(bounce);
}

void QVButton::doEventClick(engine::Node* node, engine::Touch* touch) {
    if (clickEffect != 0) {
        // This drops the callback along with the sound, so with effect 1 further taps within the
        // 0.6 s bounce are ignored.
        if (actionByTag(kBounceActionTag)) return;  // a bounce is still running
        if (!clickSoundName.empty()) QVUtils::playEffect(clickSoundName);
        if (clickEffect == 1) playEffectScale();
    }
    // Called last, so nothing here touches the button after the callback has run.
    QVSprite::doEventClick(node, touch);
}
