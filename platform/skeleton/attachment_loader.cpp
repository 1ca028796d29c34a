/*
 * Builds a region attachment by looking its path up in the atlas and copying over the page,
 * texture coordinates and packed sizes. Position, scale and size keep their defaults, so the
 * corner offsets stay zero until the caller sets those fields and calls updateOffset().
 */
#include "platform/skeleton/attachment_loader.h"

#include "platform/engine/base/log.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const Skin& skin,
                                                                             const std::string& name,
                                                                             const std::string& path) {
    // The lookup uses the path; the attachment's name only labels the result and the log line.
    const AtlasRegion* region = atlas_.findRegion(path);
    if (!region) {
        ENGINE_LOG("skeleton: region %s (attachment %s, skin %s) is not in the atlas", path.c_str(),
                   name.c_str(), skin.name().c_str());
        return nullptr;
    }
    auto attachment = std::make_unique<RegionAttachment>(name);
    attachment->path = path;
    // Shares ownership, so the page stays alive after the atlas is gone.
    attachment->page = region->page;
    attachment->setUVs(region->u, region->v, region->u2, region->v2, region->rotate);
    attachment->regionOffsetX = static_cast<float>(region->offsetX);
    attachment->regionOffsetY = static_cast<float>(region->offsetY);
    attachment->regionWidth = static_cast<float>(region->width);
    attachment->regionHeight = static_cast<float>(region->height);
    attachment->regionOriginalWidth = static_cast<float>(region->originalWidth);
    attachment->regionOriginalHeight = static_cast<float>(region->originalHeight);
    return attachment;
}

}  // namespace skeleton
