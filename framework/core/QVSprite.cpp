// QVSprite: pictures (immediate, lazy, asynchronous), suffix swaps, fades, registration, clones.
#include "framework/core/QVSprite.h"

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

// Runs the given initialiser on a new sprite. A refused sprite is deleted here, before it enters
// the autorelease pool; an accepted one is handed to the pool, so the caller must retain it to
// keep it.
template <class Init>
QVSprite* build(QVSprite* sprite, Init&& init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// A suffix starting with '|' means that the picture is replaced by another whole file instead of a
// name derived from the current one. Null is not such a suffix.
bool isWholeFileSuffix(const char* suffix) {
    return suffix && suffix[0] == '|';
}

}  // namespace

// ---- creation --------------------------------------------------------------------------------------

QVSprite* QVSprite::create() {
    return engine::create<QVSprite>();
}

QVSprite* QVSprite::create(const std::string& file) {
    return build(new QVSprite(), [&](QVSprite* s) { return s->initWithFile(file); });
}

QVSprite* QVSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return build(new QVSprite(), [&](QVSprite* s) { return s->initWithSpriteFrame(frame); });
}

QVSprite* QVSprite::createWithSpriteFrameName(const std::string& name) {
    return build(new QVSprite(), [&](QVSprite* s) { return s->initWithSpriteFrameName(name); });
}

QVSprite* QVSprite::createWithSpriteFrame() {
    QVSprite* sprite = create();
    // The flag makes a later loadSpriteTexture(file, async) read its name as a sprite-frame name.
    if (sprite) sprite->spriteFromFrame = true;
    return sprite;
}

QVSprite* QVSprite::spriteWithoutLoad(const char* file) {
    return build(new QVSprite(), [&](QVSprite* s) {
        if (!s->init() || !s->showPlaceholder()) return false;
        // Marks the real picture as outstanding; otherwise loadSpriteTexture() would return at
        // once and the placeholder would stay.
        s->spriteLoaded = false;
        if (file) s->spriteFileName = file;
        return true;
    });
}

QVSprite::~QVSprite() = default;

bool QVSprite::initWithFile(const std::string& file) {
    spriteLoaded = true;
    spriteFileName = file;
    bool done = engine::Sprite::initWithFile(file);
    // Runs after the engine has set the picture, because the selection frame is placed around it.
    resetSelectedFramePos();
    return done;
}

bool QVSprite::initWithFile(const std::string& file, const engine::Rect& rect) {
    spriteLoaded = true;
    spriteFileName = file;
    bool done = engine::Sprite::initWithFile(file, rect);
    resetSelectedFramePos();
    return done;
}

// A frame object brings no name, so spriteFileName is left as it was. While it is empty, suffix
// swaps do nothing.
bool QVSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    spriteLoaded = true;
    spriteFromFrame = true;
    return engine::Sprite::initWithSpriteFrame(frame);
}

bool QVSprite::initWithSpriteFrameName(const std::string& name) {
    spriteFileName = name;
    spriteLoaded = true;
    spriteFromFrame = true;
    return engine::Sprite::initWithSpriteFrameName(name);
}

// ---- pictures ----------------------------------------------------------------------------------------

bool QVSprite::showPlaceholder() {
    engine::Texture* texture = engine::TextureCache::shared().load(kPlaceholderFile);
    if (!texture) return false;
    // Calls the engine class directly, so spriteFileName and the flags keep describing the real
    // picture, not the placeholder.
    return engine::Sprite::initWithTexture(texture, engine::Rect(engine::Point(), texture->contentSize()),
                                           false);
}

void QVSprite::loadLazySpriteTexture() {
    showPlaceholder();
    spriteLoaded = false;
}

void QVSprite::loadSpriteTexture(bool async) {
    if (spriteLoaded) return;
    // Loaded from here on, also while an asynchronous texture is on its way.
    spriteLoaded = true;
    // Frame names are resolved at once, whatever async says.
    if (spriteFromFrame) {
        // Initialising again resets the engine sprite, so the anchor is saved first and put back,
        // and the wanted look is applied anew.
        const engine::Point anchor = anchorPoint();
        engine::Sprite::initWithSpriteFrameName(spriteFileName);
        setAnchorPoint(anchor);
        setOpacity(wantedOpacity);
        setColor(wantedColor);
    } else if (async) {
        requestAsync();
    } else {
        // A null texture leaves the current picture in place, while spriteLoaded stays true.
        asyncLoadCallback(engine::TextureCache::shared().load(spriteFileName));
    }
}

void QVSprite::requestAsync() {
    // The loader keeps this sprite alive until it answers. A texture that arrives after the
    // sprite was unloaded or moved on to another picture is dropped: otherwise a list page that
    // was freed would be painted again, and quick press-release swaps would end on the wrong file.
    const std::string requested = spriteFileName;
    engine::TextureCache::shared().loadAsync(
        spriteFileName, engine::TextureCache::LoadCallback(this, [this, requested](engine::Texture* texture) {
            if (spriteLoaded && requested == spriteFileName) asyncLoadCallback(texture);
        }));
}

void QVSprite::asyncLoadCallback(engine::Texture* texture) {
    if (!texture) return;
    const engine::Point anchor = anchorPoint();
    engine::Sprite::initWithTexture(texture, engine::Rect(engine::Point(), texture->contentSize()), false);
    setAnchorPoint(anchor);
    setOpacity(wantedOpacity);
    setColor(wantedColor);
}

void QVSprite::loadSpriteTexture(const std::string& file, bool async) {
    spriteFileName = file;
    // Clearing the flag forces the load, even when the name is the one already shown.
    spriteLoaded = false;
    loadSpriteTexture(async);
}

void QVSprite::unloadSpriteTexture() {
    // A sprite already showing the placeholder is left alone. Otherwise only the picture changes:
    // the name, wanted opacity and colour stay for the next load.
    if (!spriteLoaded) return;
    const engine::Point anchor = anchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

void QVSprite::loadSpriteTextureAddSuffix(const char* suffix, const std::string& file, bool async) {
    if (isWholeFileSuffix(suffix)) {
        loadSpriteTexture(file, async);
        return;
    }
    if (!suffix || spriteFileName.empty()) return;
    // The name is derived from the current one, and an unchanged result causes no reload. An empty
    // name has nothing to derive from.
    std::string name = QVUtils::addFileSuffix(spriteFileName, suffix, file);
    if (name != spriteFileName) loadSpriteTexture(name, async);
}

void QVSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    if (isWholeFileSuffix(suffix)) {
        // The whole-file swap cannot be undone by cutting a suffix, so it returns to
        // normalFileName.
        const std::string file = normalFileName;
        loadSpriteTexture(file, async);
        return;
    }
    if (!suffix || spriteFileName.empty()) return;
    std::string name = QVUtils::removeFileSuffix(spriteFileName, suffix);
    if (name != spriteFileName) loadSpriteTexture(name, async);
}

// ---- look ------------------------------------------------------------------------------------------------

void QVSprite::setOpacity2(uint8_t opacity) {
    // Recorded even while the placeholder shows; the next load applies it. setColor2() follows the
    // same rule.
    wantedOpacity = opacity;
    if (spriteLoaded) setOpacity(opacity);
}

void QVSprite::setColor2(const engine::Color3B& color) {
    wantedColor = color;
    if (spriteLoaded) setColor(color);
}

void QVSprite::runActionFadeIn(float duration, float delay, bool showHidden, int, bool stopActions) {
    if ((!isVisible() && !showHidden) || !spriteLoaded) return;
    if (stopActions) cleanup();
    // Ends the fade at the wanted opacity: after setOpacity2(128) the sprite rests at 128,
    // whatever value FadeIn finishes on. The field is read when the step runs, so a change made
    // during the fade counts.
    auto settle =
        engine::CallFunc::create(engine::Callback<void()>(this, [this] { setOpacity(wantedOpacity); }));
    if (delay > 0) {
        // Makes the sprite transparent during the wait; a visible one would otherwise stand there
        // until the fade starts.
        setOpacity(0);
        runAction(engine::Sequence::create(engine::Delay::create(delay), engine::Show::create(),
                                           engine::FadeIn::create(duration), settle));
    } else {
        runAction(engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(duration), settle));
    }
}

void QVSprite::runActionFadeOut(float duration, float delay, bool hideAtEnd, int, bool stopActions) {
    // wantedOpacity is not touched by the fade, so a later fade-in or reload can restore it.
    if (!isVisible() || !spriteLoaded) return;
    if (stopActions) cleanup();
    std::vector<engine::IntervalAction*> steps;
    if (delay > 0) steps.push_back(engine::Delay::create(delay));
    steps.push_back(engine::FadeOut::create(duration));
    if (hideAtEnd) steps.push_back(engine::Hide::create());
    runAction(engine::Sequence::create(steps));
}

// Unlike the other two fades, this one also runs on hidden or unloaded sprites. The target is not
// stored as wanted, so a reload returns to wantedOpacity.
void QVSprite::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    if (stopActions) cleanup();
    runAction(
        engine::Sequence::create(engine::Delay::create(delay), engine::FadeTo::create(duration, opacity)));
}

void QVSprite::setEnabled(bool on, bool recursive) {
    QVBase::setEnabled(on, recursive);
    if (hasDisabledSpriteSuffix()) {
        // A local copy keeps the pointer passed below valid during the swap. Both swaps load at
        // once, so the look changes together with the state.
        const std::string suffix = disabledSpriteSuffix;
        if (on) {
            loadSpriteTextureRemoveSuffix(suffix.c_str(), false);
        } else {
            loadSpriteTextureAddSuffix(suffix.c_str(), disabledFileName, false);
        }
    }
    if (recursive) {
        const std::vector<engine::Node*> kids = children();
        for (engine::Node* child : kids) {
            // Children are switched even when this sprite has no disabled picture of its own.
            if (QVBase* base = convertToQVBase(child)) base->setEnabled(on, true);
        }
    }
}

// ---- geometry
// ----------------------------------------------------------------------------------------------

engine::Size QVSprite::getContentScaleSize() {
    return contentSize() * scale();
}

engine::Rect QVSprite::getContentRectNotTransform() {
    return engine::Rect(engine::Point(), contentSize());
}

engine::Rect QVSprite::getContentRectInWorld() {
    // Goes through every ancestor's transform, so it gives the upright box around a rotated
    // sprite.
    return nodeToWorldTransform().apply(getContentRectNotTransform());
}

// ---- registration
// -------------------------------------------------------------------------------------------

void QVSprite::addTouchDelegate() {
    engine::TouchDispatcher& dispatcher = engine::Director::shared().touchDispatcher();
    if (clickAble || moveAble || touchAble) {
        dispatcher.addTargetedDelegate(static_cast<engine::TargetedTouchDelegate*>(this), touchPriority,
                                       touchSwallow);
        delegateRegistered = true;
    }
    // Independent of the test above: a sprite can be registered both for single touches and for
    // multi-touch gestures, under the same priority.
    if (multiTouchScaleEnabled || multiTouchRotateEnabled) {
        dispatcher.addStandardDelegate(static_cast<engine::StandardTouchDelegate*>(this), touchPriority);
        delegateRegistered = true;
    }
}

void QVSprite::onEnter() {
    doOnEnter();
    if (autoRegisterTouchDelegate) addTouchDelegate();
    engine::Sprite::onEnter();
}

void QVSprite::onExit() {
    doOnExit();
    // The flag skips the removal when addTouchDelegate() registered nothing.
    if (autoRegisterTouchDelegate && delegateRegistered) {
        // The two delegate bases sit at different addresses in the object; the cast gives the
        // dispatcher the address of the whole sprite instead.
        engine::Director::shared().touchDispatcher().removeDelegate(dynamic_cast<const void*>(this));
        delegateRegistered = false;
    }
    engine::Sprite::onExit();
}

// ---- copies
// ----------------------------------------------------------------------------------------------------

QVBase* QVSprite::clone(bool withCallbacks, bool) {
    QVSprite* copy = nullptr;
    // The copy follows the picture's state: no name gives an empty sprite, a loaded picture is
    // created again from its frame or file name, and an unloaded one starts with the placeholder
    // and keeps the name.
    if (spriteFileName.empty()) {
        copy = create();
    } else if (spriteLoaded) {
        copy = spriteFromFrame ? createWithSpriteFrameName(spriteFileName) : create(spriteFileName);
    } else {
        copy = spriteWithoutLoad(spriteFileName.c_str());
    }
    // The picture may be gone (a missing file): no copy then.
    if (!copy) return nullptr;
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(opacity());
    // Goes through setColor2() so the colour is also remembered as wanted and survives a later
    // load of the copy.
    copy->setColor2(getColor2());
    copy->setBlendFunc(blendFunc());
    return copy;
}
