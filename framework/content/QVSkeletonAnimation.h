// QVSkeletonAnimation: the skeleton node with the QVBase touch behaviour, so that a skeleton can be
// clicked, dragged, faded and cloned like a sprite. It plays, queues and mixes animations by
// track, reports completed animations and key-frame events to one callback each, answers slot and
// bone geometry, and replaces one slot's picture by any image through a one-region atlas written
// in memory and the page-texture registry. Depends on the skeleton runtime, the skeleton data
// cache, the texture cache, the touch dispatcher and QVBase.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVBase.h"
#include "platform/engine/nodes/sprite.h"  // QVBase holds sprites by RefPtr
#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/input/touch_delegate.h"
#include "platform/skeleton/skeleton_node.h"

class QVSkeletonData;
namespace engine {
class Texture;
}

// (node, track).
using QVSkeletonCompletedCallback = engine::Callback<void(engine::Node*, int)>;
// (node, event name, float value, int value, string value or "", track).
using QVSkeletonEventsCallback =
    engine::Callback<void(engine::Node*, const std::string&, float, int, const std::string&, int)>;

class QVSkeletonAnimation : public skeleton::SkeletonNode,
                            public engine::TargetedTouchDelegate,
                            public QVBase {
  public:
    // The region name of a replaced slot picture, and the registry name of a given texture.
    static constexpr const char* kSlotRegionName = "qvattachment";
    static constexpr const char* kSlotTextureKey = "_slotTextureKey_";

    // ---- creation: each returns a pooled node, or null when the files or data are unusable -------
    // Reads both files; the node remembers both names.
    static QVSkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale = 1);
    // With an atlas already loaded; no names are remembered.
    static QVSkeletonAnimation* createWithFile(const std::string& skeletonFile, const skeleton::Atlas& atlas,
                                               float scale = 1);
    static QVSkeletonAnimation* createWithData(skeleton::SkeletonData* data);
    // Holds a reference to the record while the node lives.
    static QVSkeletonAnimation* createWithData(QVSkeletonData* record);
    // A node on this node's data with the same file names; with copyProperties also the QVBase
    // properties, the opacity and the wanted colour.
    virtual QVSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool withCallbacks);
    // On the same record when there is one, else on the two remembered files read again (or on the
    // same data for a node that has neither). withPlainSprites is not used.
    QVBase* clone(bool withCallbacks, bool withPlainSprites) override;

    ~QVSkeletonAnimation() override;

    // ---- animations (tracks from 0) ----------------------------------------------------------
    // Replaces what plays on the track.
    void playAnimation(const std::string& name, bool loop, int track);
    // Queued after the track's last entry, `delay` seconds after that entry starts; a delay of 0 or
    // less counts from its end less the cross-fade time.
    void addAnimation(const std::string& name, bool loop, int track, float delay);
    void stopAnimation(int track);
    void clearAllAnimation();
    // Cross-fade seconds between two animations; the int has no effect.
    void setAnimationMix(const std::string& from, const std::string& to, float seconds, int n);
    // The same for every ordered pair of different names of the list.
    void setAnimationMix(const char* const* names, int count, float seconds, int n);
    void setAnimationMix(const std::vector<std::string>& names, float seconds, int n);
    const skeleton::Animation* getAnimation(const std::string& name) const;
    // True for an empty track; a looping entry counts as completed once its first pass is over.
    bool isSkeletonAniCompleted(int track) const;
    bool isAnimationLoop(int track) const;
    // The current animation's name while it plays (or loops); "" otherwise.
    std::string getPlayingAnimationName(int track) const;
    // The animation that last started on the track, "" when none did.
    std::string getAnimationName(int track) const;
    void setOnSkeletonCompleted(engine::Ref* target, const QVSkeletonCompletedCallback& callback);
    void setOnSkeletonEventsTrigger(engine::Ref* target, const QVSkeletonEventsCallback& callback);
    template <class T, class U>
    void setOnSkeletonCompleted(T* target, void (U::*member)(engine::Node*, int)) {
        setOnSkeletonCompleted(target, engine::bindMember(target, member));
    }
    template <class T, class U>
    void setOnSkeletonEventsTrigger(T* target, void (U::*member)(engine::Node*, const std::string&, float,
                                                                 int, const std::string&, int)) {
        setOnSkeletonEventsTrigger(target, engine::bindMember(target, member));
    }
    // The skeleton's own free tag (not QVBase's).
    void setUserTag(float tag) { skeletonUserTag = tag; }
    float getUserTag() const { return skeletonUserTag; }
    const std::string& getSkeletonDataFile() const { return skeletonDataFile; }
    const std::string& getAtlasFile() const { return atlasFile; }
    bool isOwnsSkeletonData() const { return ownsSkeletonData; }
    QVSkeletonData* getSkeletonDataRecord() const { return skeletonDataRef.get(); }

    // ---- slot pictures -------------------------------------------------------------------------
    // Shows the image in the rectangle of the slot's setup picture, stretched to its size. Nothing
    // happens for an unknown slot, a slot whose setup attachment is not a region, or an image
    // that cannot be loaded or is empty.
    void setSlotTexture(const std::string& slotName, const std::string& file, const std::string& format);
    void setSlotTexture(const std::string& slotName, engine::Texture* texture);
    // False for an unknown slot; otherwise frees its replacement picture and leaves it empty.
    bool clearSlotTexture(const std::string& slotName);
    // Frees the slot's current attachment when it is one of this node's replacements.
    void disposeSlotAttachment(skeleton::Slot* slot);
    // The one-region atlas text for a picture of w × h.
    static std::string slotAtlasText(const std::string& file, const std::string& format, float w, float h);
    size_t slotAttachmentCount() const { return slotAttachments.size(); }

    // ---- geometry (bone "root" is the root; angles in degrees) ------------------------------------
    // Where the slot's bone origin lies in its picture, as an anchor; (0.5, 0.5) when the slot shows
    // no region or an empty one.
    engine::Point getSlotAnchorPoint(skeleton::Slot* slot) const;
    engine::Point getSlotAnchorPoint(const std::string& slotName);
    // Node position + root bone world position + the slot's bone world position; node scale and
    // rotation are not applied. Zero for an unknown slot or bone.
    engine::Point getSlotWorldPosition(skeleton::Slot* slot);
    engine::Point getSlotWorldPosition(const std::string& slotName);
    engine::Point getBoneWorldPosition(skeleton::Bone* bone);
    engine::Point getBoneWorldPosition(const std::string& boneName);
    // Size is the attachment's (zero when it is not a region); rotation the bone's local one.
    void getSlotInfo(skeleton::Slot* slot, engine::Point& anchor, engine::Point& position, engine::Size& size,
                     float& rotation);
    void getSlotInfo(const std::string& slotName, engine::Point& anchor, engine::Point& position,
                     engine::Size& size, float& rotation);

    // ---- QVBase host ---------------------------------------------------------------------------
    engine::Node* nodeInstance() override { return this; }
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const char*, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}
    void setOpacity2(uint8_t) override {}
    void setColor2(const engine::Color3B& color) override;
    engine::Color3B getColor2() override { return wantedColor; }
    // The skeleton's bounding box in the parent's space.
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectNotTransform() override;
    // With stopActions the node's cleanup runs first, which also stops the animation tick.
    void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    // A node-space hit rectangle of that size around the anchor.
    void setTouchAbleSize(const engine::Size& size);

    // ---- touches --------------------------------------------------------------------------------
    void addTouchDelegate() override;
    bool containsTouchLocation(engine::Touch* touch) override;
    bool touchBegan(engine::Touch* touch) override { return QVBase::touchBegan(touch); }
    void touchMoved(engine::Touch* touch) override { QVBase::touchMoved(touch); }
    void touchEnded(engine::Touch* touch) override { QVBase::touchEnded(touch); }
    void touchCancelled(engine::Touch* touch) override { QVBase::touchCancelled(touch); }

    // ---- node hooks -------------------------------------------------------------------------------
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // Stops actions, timers and the animation tick alike: a skeleton faded with stopActions stands
    // still until its tick is scheduled again.
    void cleanup() override;
    void onAnimationStateEvent(const skeleton::StateEvent& event) override;

    engine::Color3B wantedColor = engine::Color3B::white();
    std::string skeletonDataFile;
    std::string atlasFile;
    bool ownsSkeletonData = true;
    engine::RefPtr<QVSkeletonData> skeletonDataRef;
    bool delegateRegistered = false;
    std::vector<std::unique_ptr<skeleton::Atlas>> slotAtlases;
    std::vector<std::unique_ptr<skeleton::RegionAttachment>> slotAttachments;
    QVSkeletonCompletedCallback completedCallback;
    QVSkeletonEventsCallback eventsCallback;
    float skeletonUserTag = -1;
    std::map<int, std::string> trackAnimationNames;

  protected:
    QVSkeletonAnimation() = default;

  private:
    static QVSkeletonAnimation* made(QVSkeletonAnimation* node, bool ok);
    void copyLookTo(QVSkeletonAnimation* copy, bool withCallbacks);
};
