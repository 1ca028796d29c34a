// Fuzzes the skeleton JSON reader (against a fixed atlas) and poses whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skeleton_json.h"
#include "tests/fuzz/fuzz_inputs.h"

namespace {
// Parses the input as skeleton JSON, with attachments looked up in the two-region atlas below, and
// hands accepted data to exercise(). The atlas is parsed on the first input and kept; loader and
// reader are built anew each time.
const char kAtlas[] =
    "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "hat\n  rotate: true\n  xy: 32, 0\n  size: 20, 10\n  orig: 24, 12\n  offset: 2, 1\n  index: -1\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    skeleton::fuzz::silenceLog();
    // sizeof counts the literal's closing zero byte, so the length passed is one less.
    static auto atlas =
        skeleton::Atlas::readText(kAtlas, sizeof kAtlas - 1, "", skeleton::Atlas::Textures::Skip);
    skeleton::AtlasAttachmentLoader loader(*atlas);
    skeleton::SkeletonJson reader(loader, 0.5f);
    engine::RefPtr<skeleton::SkeletonData> data = reader.readText(reinterpret_cast<const char*>(bytes), size);
    if (data) skeleton::fuzz::exercise(data);
    return 0;
}
