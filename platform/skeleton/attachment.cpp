#include "platform/skeleton/attachment.h"

#include <cmath>

#include "platform/skeleton/skeleton.h"

namespace skeleton {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
}

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotated) {
    // v grows downwards in the page; the bottom-left corner of an upright region is (u, v2).
    // A rotated region is packed turned 90 degrees counter-clockwise: the picture's top edge runs
    // up the page region's left edge.
    if (rotated) {
        uvs_[2 * kBottomLeft] = u2, uvs_[2 * kBottomLeft + 1] = v2;
        uvs_[2 * kTopLeft] = u, uvs_[2 * kTopLeft + 1] = v2;
        uvs_[2 * kTopRight] = u, uvs_[2 * kTopRight + 1] = v;
        uvs_[2 * kBottomRight] = u2, uvs_[2 * kBottomRight + 1] = v;
    } else {
        uvs_[2 * kBottomLeft] = u, uvs_[2 * kBottomLeft + 1] = v2;
        uvs_[2 * kTopLeft] = u, uvs_[2 * kTopLeft + 1] = v;
        uvs_[2 * kTopRight] = u2, uvs_[2 * kTopRight + 1] = v;
        uvs_[2 * kBottomRight] = u2, uvs_[2 * kBottomRight + 1] = v2;
    }
}

void RegionAttachment::updateOffset() {
    // The packed region may be smaller than the picture it came from (whitespace stripped): it is
    // scaled by the ratio of the attachment's size to the original picture size, so that any
    // picture put on this attachment covers the attachment's width x height.
    float regionScaleX = regionOriginalWidth > 0 ? width / regionOriginalWidth * scaleX : 0;
    float regionScaleY = regionOriginalHeight > 0 ? height / regionOriginalHeight * scaleY : 0;
    float localX = -width / 2 * scaleX + regionOffsetX * regionScaleX;
    float localY = -height / 2 * scaleY + regionOffsetY * regionScaleY;
    float localX2 = localX + regionWidth * regionScaleX;
    float localY2 = localY + regionHeight * regionScaleY;
    float radians = rotation * kRadiansPerDegree;
    float cosine = std::cos(radians), sine = std::sin(radians);
    auto place = [&](Corner corner, float lx, float ly) {
        offset_[2 * corner] = lx * cosine - ly * sine + x;
        offset_[2 * corner + 1] = lx * sine + ly * cosine + y;
    };
    place(kBottomLeft, localX, localY);
    place(kTopLeft, localX, localY2);
    place(kTopRight, localX2, localY2);
    place(kBottomRight, localX2, localY);
}

void RegionAttachment::computeWorldVertices(float skeletonX, float skeletonY, const Bone& bone,
                                            float out[8]) const {
    float ox = skeletonX + bone.worldX(), oy = skeletonY + bone.worldY();
    for (int i = 0; i < 8; i += 2) {
        float lx = offset_[i], ly = offset_[i + 1];
        out[i] = lx * bone.m00() + ly * bone.m01() + ox;
        out[i + 1] = lx * bone.m10() + ly * bone.m11() + oy;
    }
}

}  // namespace skeleton
