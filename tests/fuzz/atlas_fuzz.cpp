// Fuzzes the atlas reader and cuts a region attachment from every region it accepts.
#include <cstddef>
#include <cstdint>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skeleton.h"
#include "tests/fuzz/fuzz_inputs.h"

// Parses the input as atlas text and, when that succeeds, asks the loader for each region by the
// region's own name. Every attachment found gets a fixed size and has its corners computed against
// one bone, which is set up once for all regions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    skeleton::fuzz::silenceLog();
    auto atlas = skeleton::Atlas::readText(reinterpret_cast<const char*>(bytes), size, "folder",
                                           skeleton::Atlas::Textures::Skip);
    if (!atlas) return 0;
    skeleton::AtlasAttachmentLoader loader(*atlas);
    skeleton::Skin skin("default");
    skeleton::BoneData boneData;
    // Any non-zero turn will do: it gives updateWorldTransform() a real rotation to carry into the
    // corner positions.
    boneData.rotation = 30;
    skeleton::Bone bone(boneData, nullptr);
    bone.updateWorldTransform();
    float vertices[8];
    for (const skeleton::AtlasRegion& region : atlas->regions()) {
        auto attachment = loader.newRegionAttachment(skin, region.name, region.name);
        if (!attachment) continue;
        attachment->width = 100;
        attachment->height = 100;
        attachment->updateOffset();
        attachment->computeWorldVertices(0, 0, bone, vertices);
    }
    return 0;
}
