/*
 * Plays skeleton animations as a scene node that also acts as a QVBase host, with its fades, touch
 * tests and cloning. Creation goes through one helper that either hands the new node to the
 * autorelease pool or deletes it, and records where the skeleton came from so that cloning can
 * take the same route. Animation calls pass to the base node by track, and its state events come
 * back to update the started names and reach the owner's callbacks. Slot pictures are built at run
 * time as one-region atlases; the node owns them in two parallel vectors, while the slots hold
 * bare pointers into them. Geometry queries turn slots and bones into anchors and positions for
 * placing other nodes.
 */
#include "framework/content/QVSkeletonAnimation.h"

#include <cmath>
#include <cstdio>

#include "framework/content/QVSkeletonDataCache.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/page_texture.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292222222222;  // 3.1415926 / 180

// Gives null both for a missing attachment and for one of another type, so callers need a single
// check before reading the region's fields.
skeleton::RegionAttachment* asRegion(skeleton::Attachment* attachment) {
    if (!attachment || attachment->type() != skeleton::AttachmentType::Region) return nullptr;
    return static_cast<skeleton::RegionAttachment*>(attachment);
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

QVSkeletonAnimation* QVSkeletonAnimation::made(QVSkeletonAnimation* node, bool ok) {
    // A node that failed to initialise has been handed to nobody yet, so it can be deleted
    // directly. A good one goes to the autorelease pool, and the caller must retain it or add it
    // to a parent to keep it.
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

QVSkeletonAnimation* QVSkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    auto* node = new QVSkeletonAnimation();
    if (!node->initWithFile(skeletonFile, atlasFile, scale)) return made(node, false);
    // The names are recorded only after a successful load; clone() later reads a non-empty
    // skeletonDataFile as leave to load from file.
    node->skeletonDataFile = skeletonFile;
    node->atlasFile = atlasFile;
    return made(node, true);
}

// Records no file names, so clone() shares this node's raw skeleton data instead of reading files
// again.
QVSkeletonAnimation* QVSkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                         const skeleton::Atlas& atlas, float scale) {
    auto* node = new QVSkeletonAnimation();
    return made(node, node->initWithFile(skeletonFile, atlas, scale));
}

QVSkeletonAnimation* QVSkeletonAnimation::createWithData(skeleton::SkeletonData* data) {
    auto* node = new QVSkeletonAnimation();
    // Set before initialisation: the data came from outside, and this node must not count itself
    // as its owner.
    node->ownsSkeletonData = false;
    return made(node, node->initWithData(data));
}

QVSkeletonAnimation* QVSkeletonAnimation::createWithData(QVSkeletonData* record) {
    if (!record) return nullptr;
    QVSkeletonAnimation* node = createWithData(record->getRawSkeletonData());
    // Holding the record lets clone() go back to it, which it prefers to the file names and the
    // raw data.
    if (node) node->skeletonDataRef = record;
    return node;
}

// Copies the colour last asked for through setColor2, not the one now shown. Opacity is the
// current value, so a copy taken halfway through a fade starts at that half-faded opacity.
void QVSkeletonAnimation::copyLookTo(QVSkeletonAnimation* copy, bool withCallbacks) {
    QVBase::copyProperties(this, copy, withCallbacks);
    copy->setOpacity(opacity());
    copy->setColor2(wantedColor);
}

QVSkeletonAnimation* QVSkeletonAnimation::cloneWithSkeletonData(bool copyProperties, bool withCallbacks) {
    // The raw data is reference-counted, so the copy keeps it alive whatever happens to this node.
    QVSkeletonAnimation* copy = createWithData(skeletonData());
    if (!copy) return nullptr;
    // With the names carried over, a later clone() of the copy can load from file although the
    // copy itself was made from shared data.
    copy->skeletonDataFile = skeletonDataFile;
    copy->atlasFile = atlasFile;
    if (copyProperties) copyLookTo(copy, withCallbacks);
    return copy;
}

QVBase* QVSkeletonAnimation::clone(bool withCallbacks, bool) {
    QVSkeletonAnimation* copy = nullptr;
    // The sources are tried from the most specific: the cache record, then the files, then the
    // bare data, which is what remains for nodes made from an atlas object or raw data.
    if (skeletonDataRef) {
        copy = createWithData(skeletonDataRef.get());
    } else if (!skeletonDataFile.empty()) {
        copy = createWithFile(skeletonDataFile, atlasFile, 1);
    } else {
        copy = createWithData(skeletonData());
    }
    if (!copy) return nullptr;
    copyLookTo(copy, withCallbacks);
    return copy;
}

QVSkeletonAnimation::~QVSkeletonAnimation() {
    // Replacement attachments first, then their atlases (whose pages release their textures).
    slotAttachments.clear();
    slotAtlases.clear();
}

// ---- animations ---------------------------------------------------------------------------------

void QVSkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
    setAnimation(track, name, loop);
}

void QVSkeletonAnimation::addAnimation(const std::string& name, bool loop, int track, float delay) {
    // The base is named explicitly because this class's addAnimation hides it and takes its
    // arguments in a different order.
    SkeletonNode::addAnimation(track, name, loop, delay);
}

void QVSkeletonAnimation::stopAnimation(int track) {
    clearTrack(track);
}

void QVSkeletonAnimation::clearAllAnimation() {
    clearTracks();
}

// Sets the blend for one direction only; going from the second animation back to the first needs
// its own call.
void QVSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float seconds,
                                          int) {
    setMix(from, to, seconds);
}

void QVSkeletonAnimation::setAnimationMix(const char* const* names, int count, float seconds, int n) {
    if (!names) return;
    std::vector<std::string> list;
    // A null entry becomes an empty name rather than being dereferenced. A count of zero or less
    // gives an empty list, and so no mixes.
    for (int i = 0; i < count; ++i) list.emplace_back(names[i] ? names[i] : "");
    setAnimationMix(list, seconds, n);
}

// Covers each ordered pair of different names, so both directions blend: three distinct names give
// six calls. Names are compared by text, so a duplicate is not paired with itself.
void QVSkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, float seconds, int n) {
    for (const std::string& from : names) {
        for (const std::string& to : names) {
            if (from != to) setAnimationMix(from, to, seconds, n);
        }
    }
}

const skeleton::Animation* QVSkeletonAnimation::getAnimation(const std::string& name) const {
    return skeletonData()->findAnimation(name);
}

// An empty track counts as completed. Otherwise the entry's time is compared with the animation's
// length: for a 2 second animation, 1.5 gives false and 2.0 gives true. The const_cast is there
// because state() is reached through a non-const node.
bool QVSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const skeleton::TrackEntry* entry = const_cast<QVSkeletonAnimation*>(this)->state().current(track);
    if (!entry || !entry->animation) return true;
    return entry->time >= entry->animation->duration();
}

bool QVSkeletonAnimation::isAnimationLoop(int track) const {
    const skeleton::TrackEntry* entry = const_cast<QVSkeletonAnimation*>(this)->state().current(track);
    return entry && entry->loop;
}

std::string QVSkeletonAnimation::getPlayingAnimationName(int track) const {
    const skeleton::TrackEntry* entry = const_cast<QVSkeletonAnimation*>(this)->state().current(track);
    if (!entry || !entry->animation) return "";
    // A looping entry is reported whatever its time, so the loop flag is tested before completion.
    // A one-shot animation that has run its length gives an empty string even while its entry is
    // still on the track.
    if (entry->loop || !isSkeletonAniCompleted(track)) return entry->animation->name();
    return "";
}

// Gives the name last started on the track. The End event does not erase it, so it stays readable
// after the animation finishes, unlike getPlayingAnimationName.
std::string QVSkeletonAnimation::getAnimationName(int track) const {
    auto it = trackAnimationNames.find(track);
    return it == trackAnimationNames.end() ? std::string() : it->second;
}

// Replaces the earlier callback. The target is not stored or retained here, so the callback must
// carry its own receiver, and that receiver must stay alive while the callback is set.
void QVSkeletonAnimation::setOnSkeletonCompleted(engine::Ref* target,
                                                 const QVSkeletonCompletedCallback& callback) {
    completedCallback = callback;
}

void QVSkeletonAnimation::setOnSkeletonEventsTrigger(engine::Ref* target,
                                                     const QVSkeletonEventsCallback& callback) {
    eventsCallback = callback;
}

void QVSkeletonAnimation::onAnimationStateEvent(const skeleton::StateEvent& event) {
    // The base handles the event first, so owner callbacks run after its own bookkeeping.
    SkeletonNode::onAnimationStateEvent(event);
    switch (event.type) {
        case skeleton::StateEventType::Start:
            if (event.animation) trackAnimationNames[event.track] = event.animation->name();
            break;
        case skeleton::StateEventType::Complete:
            if (completedCallback) completedCallback(this, event.track);
            break;
        case skeleton::StateEventType::Event:
            if (eventsCallback) {
                // Event data and text may be absent; the owner then gets empty strings. Both are
                // copied into locals before the call, so they do not depend on the event's storage
                // while the callback runs.
                const std::string name = event.event.data ? event.event.data->name : std::string();
                const std::string text = event.event.hasString ? event.event.stringValue : std::string();
                eventsCallback(this, name, event.event.floatValue, event.event.intValue, text, event.track);
            }
            break;
        case skeleton::StateEventType::End:
            break;
    }
}

// ---- slot pictures ------------------------------------------------------------------------------

std::string QVSkeletonAnimation::slotAtlasText(const std::string& file, const std::string& format, float w,
                                               float h) {
    // Two of the largest positive floats print as 46 characters each, which with the separator and
    // terminator makes 95, so the buffer holds any positive finite size. A 64 by 32 picture gives
    // "64.000000, 32.000000".
    char size[96];
    std::snprintf(size, sizeof size, "%f, %f", w, h);
    std::string text;
    text.reserve(200 + file.size() + format.size());
    text += "\n";
    text += file + "\n";
    text += "format: " + format + "\n";
    text += "filter: Nearest,Nearest\n";
    text += "repeat: none\n";
    // The single region starts at 0, 0 and its size equals its original size, so it covers the
    // whole picture with no trimming. The name must be the one setSlotTexture asks the loader for.
    text += std::string(kSlotRegionName) + "\n";
    text += "  rotate: false\n";
    text += "  xy: 0, 0\n";
    text += std::string("  size: ") + size + "\n";
    text += std::string("  orig: ") + size + "\n";
    text += "  offset: 0, 0\n";
    text += "  index: -1\n";
    return text;
}

void QVSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& file,
                                         const std::string& format) {
    skeleton::Slot* slot = skeleton().findSlot(slotName);
    if (!slot) return;
    // The new picture takes the setup picture's rectangle; without a region to copy it from, or
    // without a usable image, the slot keeps what it shows.
    const skeleton::SlotData& slotData = slot->data();
    skeleton::RegionAttachment* setup = nullptr;
    if (!slotData.attachmentName.empty()) {
        // Looks up the attachment named in the slot's setup data, not the one now shown, so
        // repeated picture changes all start from the same rectangle and do not build on each
        // other.
        const int index = skeletonData()->findSlot(slotName);
        setup = asRegion(skeleton().attachment(index, slotData.attachmentName));
    }
    if (!setup) return;
    // Registered textures come before the cache because the overload taking a texture passes a key
    // that names no file.
    engine::Texture* texture = skeleton::registeredPageTexture(file);
    if (!texture) texture = engine::TextureCache::shared().load(file);
    if (!texture) return;
    const engine::Size size = texture->contentSize();
    if (size.width <= 0 || size.height <= 0) return;

    const std::string text = slotAtlasText(file, format, size.width, size.height);
    std::unique_ptr<skeleton::Atlas> atlas = skeleton::Atlas::readText(text.data(), text.size(), "");
    if (!atlas) return;
    skeleton::AtlasAttachmentLoader loader(*atlas);
    skeleton::Skin skin("qv");
    std::unique_ptr<skeleton::RegionAttachment> region =
        loader.newRegionAttachment(skin, kSlotRegionName, kSlotRegionName);
    if (!region) return;

    // The old picture is released only here, after the last check that can fail; moving this up
    // would leave the slot empty when a load fails.
    disposeSlotAttachment(slot);
    // The picture is fitted to the setup rectangle, not drawn at its own size: a 128 by 128 image
    // in a 64 by 32 slot is drawn 64 by 32. updateOffset comes after these fields because it works
    // from them.
    region->x = setup->x;
    region->y = setup->y;
    region->scaleX = setup->scaleX;
    region->scaleY = setup->scaleY;
    region->rotation = setup->rotation;
    region->width = setup->width;
    region->height = setup->height;
    region->updateOffset();
    slot->setAttachment(region.get());
    // The slot keeps only a bare pointer, so the region must be stored here, along with the atlas
    // it was made from. Both vectors grow together, and disposeSlotAttachment relies on equal
    // indexes. Moving the unique_ptr does not move the region, so the slot's pointer stays valid.
    slotAtlases.push_back(std::move(atlas));
    slotAttachments.push_back(std::move(region));
}

void QVSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture* texture) {
    if (!texture) return;
    // The texture is registered under a shared key just for the call below, which finds it by that
    // key. Unregistering afterwards keeps a later lookup from picking up this texture.
    skeleton::registerPageTexture(kSlotTextureKey, texture);
    setSlotTexture(slotName, kSlotTextureKey, "RGBA8888");
    skeleton::unregisterPageTexture(kSlotTextureKey);
}

// Leaves the slot showing nothing; the setup picture does not come back. False means only that no
// slot has this name, and a slot that was already empty still gives true.
bool QVSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    skeleton::Slot* slot = skeleton().findSlot(slotName);
    if (!slot) return false;
    disposeSlotAttachment(slot);
    slot->setAttachment(nullptr);
    return true;
}

// Frees the slot's attachment only if this node made it, which is decided by pointer. An
// attachment belonging to the skeleton data matches no entry and is left alone.
void QVSkeletonAnimation::disposeSlotAttachment(skeleton::Slot* slot) {
    if (!slot || !slot->attachment()) return;
    for (size_t i = 0; i < slotAttachments.size(); ++i) {
        if (slotAttachments[i].get() != slot->attachment()) continue;
        // The slot must not keep pointing at the freed attachment.
        slot->setAttachment(nullptr);
        slotAttachments.erase(slotAttachments.begin() + i);
        // The same index must go from both vectors, or later entries would pair with the wrong
        // atlas. The region goes before its atlas, as in the destructor.
        slotAtlases.erase(slotAtlases.begin() + i);
        return;
    }
}

// ---- geometry -------------------------------------------------------------------------------------

engine::Point QVSkeletonAnimation::getSlotAnchorPoint(skeleton::Slot* slot) const {
    // Finds where the bone's origin lies within the picture, as a fraction of its size. The offset
    // from the picture's centre back to the bone is turned by minus the region's rotation, divided
    // by the scaled size and shifted by a half. A 100 by 50 region at x 20, y 0 gives (0.3, 0.5)
    // unrotated and (0.5, 0.9) at 90 degrees. No region or a zero size gives the centre.
    const skeleton::RegionAttachment* region = slot ? asRegion(slot->attachment()) : nullptr;
    if (!region) return engine::Point(0.5f, 0.5f);
    const float w = region->width * region->scaleX;
    const float h = region->height * region->scaleY;
    if (w == 0 || h == 0) return engine::Point(0.5f, 0.5f);
    const float r = static_cast<float>(region->rotation * kDegreesToRadians);
    const float c = std::cos(r), s = std::sin(r);
    return engine::Point((-region->x * c - region->y * s) / w + 0.5f,
                         (region->x * s - region->y * c) / h + 0.5f);
}

engine::Point QVSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) {
    return getSlotAnchorPoint(skeleton().findSlot(slotName));
}

engine::Point QVSkeletonAnimation::getBoneWorldPosition(skeleton::Bone* bone) {
    if (!bone) return engine::Point();
    // The root bone's world position is counted again on top of the bone's own, which already
    // includes it; the game's skeletons keep their root at the origin.
    skeleton::Bone* root = skeleton().findBone("root");
    const float rootX = root ? root->worldX() : 0, rootY = root ? root->worldY() : 0;
    // Only the node's position is added, so its scale and rotation have no part in the result.
    // With the node at (100, 50), the root at the origin and the bone at (10, 20), this gives
    // (110, 70).
    return engine::Point(positionX() + rootX + bone->worldX(), positionY() + rootY + bone->worldY());
}

engine::Point QVSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) {
    return getBoneWorldPosition(skeleton().findBone(boneName));
}

// This is the bone's position, without the picture's own offset from it. getSlotAnchorPoint
// expresses that offset, so the two belong together when another node is laid over the slot.
engine::Point QVSkeletonAnimation::getSlotWorldPosition(skeleton::Slot* slot) {
    return slot ? getBoneWorldPosition(&slot->bone()) : engine::Point();
}

engine::Point QVSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) {
    return getSlotWorldPosition(skeleton().findSlot(slotName));
}

// The size is the region's before its scale, although the anchor is worked out from the scaled
// size. The rotation is the bone's alone, without the region's. A null slot gives a centred
// anchor, a zero position and size, and no rotation.
void QVSkeletonAnimation::getSlotInfo(skeleton::Slot* slot, engine::Point& anchor, engine::Point& position,
                                      engine::Size& size, float& rotation) {
    anchor = getSlotAnchorPoint(slot);
    position = getSlotWorldPosition(slot);
    const skeleton::RegionAttachment* region = slot ? asRegion(slot->attachment()) : nullptr;
    size = region ? engine::Size(region->width, region->height) : engine::Size();
    rotation = slot ? slot->bone().rotation : 0;
}

void QVSkeletonAnimation::getSlotInfo(const std::string& slotName, engine::Point& anchor,
                                      engine::Point& position, engine::Size& size, float& rotation) {
    getSlotInfo(skeleton().findSlot(slotName), anchor, position, size, rotation);
}

// ---- QVBase host ----------------------------------------------------------------------------------

void QVSkeletonAnimation::setColor2(const engine::Color3B& color) {
    // Kept apart from the displayed colour so that copyLookTo can pass on the requested value.
    wantedColor = color;
    setColor(color);
}

engine::Size QVSkeletonAnimation::getContentScaleSize() {
    return boundingBox().size;
}

engine::Rect QVSkeletonAnimation::getContentRectInWorld() {
    const engine::Rect box = boundingBox();
    // The bounding box is in the parent's space, so the parent's transform takes it to the world;
    // without a parent it is returned as it stands.
    return parent() ? parent()->nodeToWorldTransform().apply(box) : box;
}

engine::Rect QVSkeletonAnimation::getContentRectNotTransform() {
    return worldToNodeTransform().apply(getContentRectInWorld());
}

void QVSkeletonAnimation::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    // Must come before runAction, since cleaning up afterwards would remove the new fade too.
    if (stopActions) cleanup();
    runAction(
        engine::Sequence::create(engine::Delay::create(delay), engine::FadeTo::create(duration, opacity)));
}

void QVSkeletonAnimation::runActionFadeIn(float duration, float delay, bool show, int, bool stopActions) {
    if (stopActions) cleanup();
    std::vector<engine::IntervalAction*> steps{engine::Delay::create(delay)};
    // Show sits between the delay and the fade, so a hidden node stays hidden while it waits.
    if (show) steps.push_back(engine::Show::create());
    steps.push_back(engine::FadeIn::create(duration));
    runAction(engine::Sequence::create(steps));
}

void QVSkeletonAnimation::runActionFadeOut(float duration, float delay, bool hide, int, bool stopActions) {
    if (stopActions) cleanup();
    std::vector<engine::IntervalAction*> steps{engine::Delay::create(delay),
                                               engine::FadeOut::create(duration)};
    // Hide goes last so the fade can be seen: with a delay of 0.5 and a duration of 0.3, the node
    // is hidden after 0.8 seconds.
    if (hide) steps.push_back(engine::Hide::create());
    runAction(engine::Sequence::create(steps));
}

void QVSkeletonAnimation::setTouchAbleSize(const engine::Size& size) {
    const engine::Point& a = anchorPoint();
    // Places the rectangle around the anchor point: 100 by 60 with a centred anchor starts at
    // (-50, -30). The anchor is read now, so changing it later calls for another call here.
    setCustomizeTouchRect(engine::Rect(-size.width * a.x, -size.height * a.y, size.width, size.height), true);
}

// ---- touches ----------------------------------------------------------------------------------------

void QVSkeletonAnimation::addTouchDelegate() {
    // A node with none of the three touch flags is not registered. The flags are read at this
    // moment, so setting one after the node has entered the scene does not register it by itself.
    if (!(clickAble || moveAble || touchAble)) return;
    engine::Director::shared().touchDispatcher().addTargetedDelegate(
        static_cast<engine::TargetedTouchDelegate*>(this), touchPriority, touchSwallow);
    delegateRegistered = true;
}

bool QVSkeletonAnimation::containsTouchLocation(engine::Touch* touch) {
    // A custom rectangle takes over the test entirely. Otherwise the touch is brought into the
    // parent's space, because that is where the bounding box lies.
    if (customizeTouchRectEnabled) return QVBase::containsTouchLocation(touch);
    const engine::Point p = parent() ? parent()->convertToNodeSpace(touch->location()) : touch->location();
    return boundingBox().containsPoint(p);
}

// ---- node hooks ---------------------------------------------------------------------------------------

void QVSkeletonAnimation::update(float dt) {
    SkeletonNode::update(dt);
}

void QVSkeletonAnimation::onEnter() {
    doOnEnter();
    // Follows doOnEnter, so touch flags changed there still count for this registration.
    if (autoRegisterTouchDelegate) addTouchDelegate();
    SkeletonNode::onEnter();
}

void QVSkeletonAnimation::onExit() {
    doOnExit();
    // delegateRegistered skips the removal for a node that entered without touch flags. With
    // automatic registration off, whoever added the delegate must also remove it.
    if (autoRegisterTouchDelegate && delegateRegistered) {
        // Casting to void gives the address of the complete object, which is the same whichever
        // base the node is seen through.
        engine::Director::shared().touchDispatcher().removeDelegate(dynamic_cast<const void*>(this));
        delegateRegistered = false;
    }
    SkeletonNode::onExit();
}

void QVSkeletonAnimation::cleanup() {
    engine::Node::cleanup();
}
