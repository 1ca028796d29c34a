// The setup data of a skeleton, as read from its JSON file: bones, slots, skins with their region
// attachments, event kinds and animations. Shared, read-only and reference-counted, so that every
// skeleton node made on it keeps it alive. Depends on the engine's Ref and on the animation module.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"

namespace skeleton {

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones, always lower than the bone's own index
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    bool inheritScale = true;
    bool inheritRotation = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName;  // the setup attachment; empty for none
    bool additive = false;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

// Attachments by (slot index, attachment name); owns them.
class Skin {
  public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Replaces an attachment stored under the same key.
    void addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* attachment(int slot, const std::string& name) const;

    using Key = std::pair<int, std::string>;
    const std::map<Key, std::unique_ptr<Attachment>>& attachments() const { return attachments_; }

  private:
    std::string name_;
    std::map<Key, std::unique_ptr<Attachment>> attachments_;
};

class SkeletonData : public engine::Ref {
  public:
    SkeletonData() = default;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;  // the skin named "default", when the file has one
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    float width = 0, height = 0;  // the "skeleton" section's size, for information

    // Look-ups by name; -1 or null when absent.
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

}  // namespace skeleton
