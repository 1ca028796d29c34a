/*
 * Poses a skeleton by turning local bone values into world matrices and giving slots their colours
 * and attachments. Setup values come from the shared data; after local values change,
 * updateWorldTransform must run before world values are read. Slots use the skeleton's clock for
 * attachment times and its skin for look-ups. Bones, slots and the draw order hold pointers into
 * the skeleton's own vectors, so these must not be resized after construction.
 */
#include "platform/skeleton/skeleton.h"

#include <cmath>

namespace skeleton {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
}

void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::updateWorldTransform() {
    if (parent_) {
        // The position goes through the parent's whole matrix, whatever the inherit flags say.
        // With an unscaled parent at (10, 0) turned 90 degrees, a local (5, 0) lands at (10, 5).
        worldX_ = x * parent_->m00_ + y * parent_->m01_ + parent_->worldX_;
        worldY_ = x * parent_->m10_ + y * parent_->m11_ + parent_->worldY_;
        if (data_->inheritScale) {
            worldScaleX_ = parent_->worldScaleX_ * scaleX;
            worldScaleY_ = parent_->worldScaleY_ * scaleY;
        } else {
            worldScaleX_ = scaleX;
            worldScaleY_ = scaleY;
        }
        // Scales multiply and angles add separately, so no shear is passed down: a bone's two axes
        // stay at right angles even under an unevenly scaled parent.
        worldRotation_ = data_->inheritRotation ? parent_->worldRotation_ + rotation : rotation;
    } else {
        worldX_ = x;
        worldY_ = y;
        worldScaleX_ = scaleX;
        worldScaleY_ = scaleY;
        worldRotation_ = rotation;
    }
    float radians = worldRotation_ * kRadiansPerDegree;
    float cosine = std::cos(radians), sine = std::sin(radians);
    // The first column is the bone's x axis and the second its y axis, each stretched by its own
    // scale.
    m00_ = cosine * worldScaleX_;
    m10_ = sine * worldScaleX_;
    m01_ = -sine * worldScaleY_;
    m11_ = cosine * worldScaleY_;
}

void Slot::setAttachment(Attachment* attachment) {
    attachment_ = attachment;
    // Stamped even when the same attachment is set again.
    attachmentSetAt_ = skeleton_->time();
}

float Slot::attachmentTime() const {
    return skeleton_->time() - attachmentSetAt_;
}

void Slot::setAttachmentTime(float seconds) {
    // Moves the stamp back so that attachmentTime() now gives `seconds`: at time 10, a value of 3
    // stores 7.
    attachmentSetAt_ = skeleton_->time() - seconds;
}

void Slot::setToSetupPose() {
    r = data_->r;
    g = data_->g;
    b = data_->b;
    a = data_->a;
    // The index comes from the slot's address, so this works only on a slot that lives in the
    // skeleton's vector, not on a copy.
    int index = static_cast<int>(this - skeleton_->slots().data());
    setAttachment(data_->attachmentName.empty() ? nullptr
                                                : skeleton_->attachment(index, data_->attachmentName));
}

Skeleton::Skeleton(SkeletonData* data) : data_(data) {
    // Reserved in full because children keep the addresses of earlier bones; a reallocation while
    // adding would leave them dangling.
    bones_.reserve(data->bones.size());
    for (const BoneData& bone : data->bones)
        bones_.emplace_back(bone, bone.parent >= 0 ? &bones_[bone.parent] : nullptr);
    // Same reason: the draw order points at these slots.
    slots_.reserve(data->slots.size());
    for (const SlotData& slot : data->slots) slots_.emplace_back(slot, bones_[slot.bone], *this);
    drawOrder_.reserve(slots_.size());
    for (Slot& slot : slots_) drawOrder_.push_back(&slot);
    // Needs the finished slot vector, which attachment() checks indexes against. No skin is set
    // yet, so attachments come from the default skin.
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::updateWorldTransform() {
    // Parents always come before their children.
    for (Bone& bone : bones_) bone.updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : bones_) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) drawOrder_[i] = &slots_[i];
    for (Slot& slot : slots_) slot.setToSetupPose();
}

void Skeleton::setSkin(Skin* skin) {
    if (skin) {
        if (skin_) {
            // Swap what the old skin put on the slots for the new skin's attachment of that name.
            for (const auto& [key, old] : skin_->attachments()) {
                Slot& slot = slots_[key.first];
                // A slot changed since, or showing a default-skin attachment, is left alone.
                if (slot.attachment() != old.get()) continue;
                // When the new skin lacks the name, the slot keeps the old skin's attachment.
                if (Attachment* replacement = skin->attachment(key.first, key.second))
                    slot.setAttachment(replacement);
            }
        } else {
            for (size_t i = 0; i < slots_.size(); ++i) {
                const std::string& name = slots_[i].data().attachmentName;
                if (name.empty()) continue;
                if (Attachment* attachment = skin->attachment(static_cast<int>(i), name))
                    slots_[i].setAttachment(attachment);
            }
        }
    }
    // Set last, since the loop above still reads the old skin. Passing null changes no slot's
    // attachment.
    skin_ = skin;
}

bool Skeleton::setSkin(const std::string& name) {
    Skin* skin = data_->findSkin(name);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

Attachment* Skeleton::attachment(int slot, const std::string& name) const {
    // Also catches the -1 that findSlot gives for an unknown name.
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    if (skin_)
        if (Attachment* found = skin_->attachment(slot, name)) return found;
    return data_->defaultSkin ? data_->defaultSkin->attachment(slot, name) : nullptr;
}

Attachment* Skeleton::attachment(const std::string& slot, const std::string& name) const {
    return attachment(data_->findSlot(slot), name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& name) {
    int index = data_->findSlot(slotName);
    if (index < 0) return false;
    if (name.empty()) {
        slots_[index].setAttachment(nullptr);
        return true;
    }
    Attachment* found = attachment(index, name);
    if (!found) return false;
    slots_[index].setAttachment(found);
    return true;
}

}  // namespace skeleton
