// Attachments: what a slot shows. Only region attachments (a rectangle cut from an atlas page) are
// supported. The maths places the region's four corners relative to the slot's bone, so that a
// picture of any size stretched over the attachment fills its width x height.
// Depends on the atlas (for the page a region comes from).
#pragma once

#include <memory>
#include <string>

namespace skeleton {

struct AtlasPage;
class Bone;

enum class AttachmentType { Region };

class Attachment {
  public:
    virtual ~Attachment() = default;
    const std::string& name() const { return name_; }
    AttachmentType type() const { return type_; }

  protected:
    Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}

  private:
    std::string name_;
    AttachmentType type_;
};

class RegionAttachment : public Attachment {
  public:
    // Corner order of offsets, world vertices and UVs.
    enum Corner { kBottomLeft = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3 };

    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    std::string path;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees
    float width = 0, height = 0;
    float r = 1, g = 1, b = 1, a = 1;

    // The region as cut from its page: its packed size, its offset and the original (unpacked)
    // size of the picture it was packed from.
    float regionOffsetX = 0, regionOffsetY = 0;
    float regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    // The page holding the picture; shared so that the picture outlives the atlas it came from.
    std::shared_ptr<AtlasPage> page;

    // Texture coordinates for the four corners; `rotated` when the region is packed turned 90
    // degrees counter-clockwise (the atlas's "rotate: true").
    void setUVs(float u, float v, float u2, float v2, bool rotated);
    // Recomputes the corner offsets from the fields above; call after changing any of them.
    void updateOffset();
    // The four corners in skeleton space for this bone: x0 y0 x1 y1 ... in corner order.
    // `skeletonX/Y` is the skeleton's own position.
    void computeWorldVertices(float skeletonX, float skeletonY, const Bone& bone, float out[8]) const;

    const float* offsets() const { return offset_; }
    const float* uvs() const { return uvs_; }

  private:
    float offset_[8] = {};
    float uvs_[8] = {};
};

}  // namespace skeleton
