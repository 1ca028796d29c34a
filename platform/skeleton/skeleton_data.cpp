/*
 * Answers name look-ups on the setup data. Attachments sit in a map keyed by slot index and name;
 * the other kinds are scanned in file order, so the first match wins when names repeat. Returned
 * pointers stay owned by the skin or the data and must not outlive it.
 */
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

void Skin::addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
    // Assigning destroys an attachment already under the key, so pointers to it become invalid.
    attachments_[Key(slot, name)] = std::move(attachment);
}

Attachment* Skin::attachment(int slot, const std::string& name) const {
    auto it = attachments_.find(Key(slot, name));
    return it == attachments_.end() ? nullptr : it->second.get();
}

int SkeletonData::findBone(const std::string& name) const {
    // The index is also the bone's position in a Skeleton's bone vector, which is built in the
    // same order.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (auto& skin : skins)
        if (skin->name() == name) return skin.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (auto& event : events)
        if (event->name == name) return event.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (auto& animation : animations)
        if (animation->name() == name) return animation.get();
    return nullptr;
}

}  // namespace skeleton
