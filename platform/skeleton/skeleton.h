// A posable instance of skeleton data: bones with local and world transforms, slots with their
// attachment and colour, the draw order and the current skin. Holds a reference on its data.
// Depends on skeleton_data.h.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class Skeleton;

class Bone {
  public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

    const BoneData& data() const { return *data_; }
    Bone* parent() const { return parent_; }

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    void setToSetupPose();
    // From the parent's world transform (which must be current) and the local values.
    void updateWorldTransform();

    float worldX() const { return worldX_; }
    float worldY() const { return worldY_; }
    float worldRotation() const { return worldRotation_; }
    float worldScaleX() const { return worldScaleX_; }
    float worldScaleY() const { return worldScaleY_; }
    // The world matrix: x' = m00 x + m01 y + worldX, y' = m10 x + m11 y + worldY.
    float m00() const { return m00_; }
    float m01() const { return m01_; }
    float m10() const { return m10_; }
    float m11() const { return m11_; }

  private:
    const BoneData* data_;
    Bone* parent_;
    float worldX_ = 0, worldY_ = 0, worldRotation_ = 0, worldScaleX_ = 1, worldScaleY_ = 1;
    float m00_ = 1, m01_ = 0, m10_ = 0, m11_ = 1;
};

class Slot {
  public:
    Slot(const SlotData& data, Bone& bone, Skeleton& skeleton)
        : data_(&data), bone_(&bone), skeleton_(&skeleton) {}

    const SlotData& data() const { return *data_; }
    Bone& bone() const { return *bone_; }

    float r = 1, g = 1, b = 1, a = 1;

    Attachment* attachment() const { return attachment_; }
    // Also restarts the attachment time.
    void setAttachment(Attachment* attachment);
    // Seconds since the attachment was set, on the skeleton's clock.
    float attachmentTime() const;
    void setAttachmentTime(float seconds);

    // Colour and the setup attachment (looked up through the skeleton's skin, then the default).
    void setToSetupPose();

  private:
    const SlotData* data_;
    Bone* bone_;
    Skeleton* skeleton_;
    Attachment* attachment_ = nullptr;
    float attachmentSetAt_ = 0;
};

class Skeleton {
  public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData& data() const { return *data_; }

    std::vector<Bone>& bones() { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    // Slots in drawing order, back to front.
    std::vector<Slot*>& drawOrder() { return drawOrder_; }
    Bone* rootBone() { return bones_.empty() ? nullptr : &bones_[0]; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // The skeleton's own offset, added to every world position; and its colour (0..1).
    float x = 0, y = 0;
    float r = 1, g = 1, b = 1, a = 1;

    // Seconds the skeleton has been advanced; the clock of the slots' attachment times.
    float time() const { return time_; }
    void update(float dt) { time_ += dt; }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    // Setup colours and attachments, and the setup draw order.
    void setSlotsToSetupPose();

    Skin* skin() const { return skin_; }
    // Changes the skin. Slots showing an attachment of the old skin get the new skin's attachment
    // of the same name; with no old skin, slots get their setup attachment from the new one.
    // Null keeps only the default skin.
    void setSkin(Skin* skin);
    // False when the data has no skin of that name (the skin is unchanged).
    bool setSkin(const std::string& name);

    // The current skin's attachment, else the default skin's; null when neither has it.
    Attachment* attachment(int slot, const std::string& name) const;
    Attachment* attachment(const std::string& slot, const std::string& name) const;
    // An empty name clears the slot. False when the slot or the attachment is not found.
    bool setAttachment(const std::string& slot, const std::string& name);

  private:
    engine::RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    Skin* skin_ = nullptr;
    float time_ = 0;
};

}  // namespace skeleton
