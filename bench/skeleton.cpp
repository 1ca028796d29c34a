// The skeleton runtime's per-frame cost on a skeleton of the size the street's lead model has
// (40 bones, 30 slots, every bone and slot animated): posing it, drawing it through the quad
// batcher, and reading its JSON.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/math/matrix.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/page_texture.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/skeleton_node.h"

namespace {

// Generates a matching atlas and skeleton JSON in memory, then times the runtime on them in three
// benchmarks. The two texts are tied by name: region r0 in the atlas is the attachment r0 of slot
// s0, so both generators must change together. Bench reads both once, outside the timed loops.
// SkeletonPose and SkeletonParse skip the page texture and create no GL context, while
// SkeletonFrame needs a context and a registered page before it builds its Bench.
constexpr int kBones = 40;
constexpr int kSlots = 30;
constexpr float kFrameSeconds = 1.0f / 60;

std::string atlasText() {
    std::string text = "\nbench.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // Regions sit in 32-pixel cells, eight to a row: region 9 is at 32, 32 and region 29 at 160,
    // 96, inside the 256-pixel page. Every fourth one is marked rotated; being square, it takes
    // the same room either way.
    for (int i = 0; i < kSlots; ++i)
        text += "r" + std::to_string(i) + "\n  rotate: " + (i % 4 == 0 ? "true" : "false") +
                "\n  xy: " + std::to_string(i % 8 * 32) + ", " + std::to_string(i / 8 * 32) +
                "\n  size: 30, 30\n  orig: 32, 32\n  offset: 1, 1\n  index: -1\n";
    return text;
}

std::string skeletonJson() {
    std::string bones = R"({ "name": "root" })";
    // Bones 1 to 4 hang from the root and each later one from the bone four before it, which gives
    // four chains. A parent is thus written before its children: b9 follows b5, which follows b1.
    for (int i = 1; i < kBones; ++i)
        bones += R"(, { "name": "b)" + std::to_string(i) + R"(", "parent": ")" +
                 (i < 5 ? std::string("root") : "b" + std::to_string(i - 4)) +
                 R"(", "x": 12, "y": 3, "rotation": )" + std::to_string(i * 7 % 90) + R"(, "length": 20 })";
    std::string slots, skin, slotTimelines;
    for (int i = 0; i < kSlots; ++i) {
        std::string n = std::to_string(i);
        if (i) slots += ", ", skin += ", ", slotTimelines += ", ";
        // Slot i hangs on bone i + 10, so slot 29 uses b39, the last bone. Raising kSlots alone
        // would name bones that do not exist. Slots 9, 19 and 29 are additive.
        slots += R"({ "name": "s)" + n + R"(", "bone": "b)" + std::to_string(i + 10) +
                 R"(", "attachment": "r)" + n + R"(" )" + (i % 10 == 9 ? R"(, "additive": true)" : "") + " }";
        skin += R"("s)" + n + R"(": { "r)" + n +
                R"(": { "x": 4, "y": -2, "rotation": 15, "width": 32, "height": 32 } })";
        slotTimelines +=
            R"("s)" + n +
            R"(": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "ff8080c0" },)"
            R"( { "time": 2, "color": "ffffffff" } ] })";
    }
    std::string boneTimelines;
    for (int i = 0; i < kBones; ++i) {
        if (i) boneTimelines += ", ";
        // The keys mix a Bezier curve, plain keys with no curve and a stepped one, so posing goes
        // through different kinds of interpolation. They end at 2 seconds, like the slot colours,
        // so a loop takes 120 frames at 60 a second.
        boneTimelines +=
            "\"" + (i ? "b" + std::to_string(i) : std::string("root")) +
            R"(": {)"
            R"( "rotate": [ { "time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1] }, { "time": 1, "angle": 20 },)"
            R"( { "time": 2, "angle": 0 } ],)"
            R"( "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 3, "y": 2 }, { "time": 2, "x": 0, "y": 0 } ],)"
            R"( "scale": [ { "time": 0, "x": 1, "y": 1, "curve": "stepped" }, { "time": 2, "x": 1.1, "y": 0.9 } ] })";
    }
    return R"({ "skeleton": { "width": 300, "height": 500 }, "bones": [ )" + bones + R"( ], "slots": [ )" +
           slots + R"( ], "skins": { "default": { )" + skin +
           R"( } }, "animations": { "idle": { "bones": { )" + boneTimelines + R"( }, "slots": { )" +
           slotTimelines + " } } } }";
}

// The texts are members because SkeletonParse reads json again after construction. They are filled
// before the constructor body runs, and data, declared after atlas, is released before it.
struct Bench {
    std::string json = skeletonJson();
    std::string text = atlasText();
    std::unique_ptr<skeleton::Atlas> atlas;
    engine::RefPtr<skeleton::SkeletonData> data;

    explicit Bench(skeleton::Atlas::Textures textures) {
        atlas = skeleton::Atlas::readText(text.data(), text.size(), "", textures);
        skeleton::AtlasAttachmentLoader loader(*atlas);
        data = skeleton::SkeletonJson(loader).readText(json.data(), json.size());
    }
};

void SkeletonPose(benchmark::State& s) {
    Bench bench(skeleton::Atlas::Textures::Skip);
    if (!bench.data) return s.SkipWithError("the benchmark skeleton did not read");
    skeleton::Skeleton pose(bench.data);
    skeleton::AnimationState state(bench.data);
    state.setAnimation(0, "idle", true);
    for (auto _ : s) {
        // Order matters: the clock advances, the animation writes the bones' local pose, and only
        // then can world transforms be worked out from it.
        state.update(kFrameSeconds);
        state.apply(pose);
        pose.updateWorldTransform();
        // The last bone, b39, ends a chain of ten below the root, so its world position depends on
        // the whole chain.
        benchmark::DoNotOptimize(pose.bones().back().worldX());
    }
}
BENCHMARK(SkeletonPose);

// Pose and draw as the node does it each frame, quads handed to the batcher and flushed to a
// small screen (so Mesa's rasterising stays out of the figure as far as it can).
void SkeletonFrame(benchmark::State& s) {
    auto context = engine::EglContext::create(64, 64);
    if (!context) return s.SkipWithError("no EGL/GLES2");
    {
        // The inner scope releases the texture, the bench and the node while the GL context still
        // exists.
        std::vector<uint8_t> white(256 * 256 * 4, 255);
        engine::RefPtr<engine::Texture> texture =
            engine::Texture::createWithPixels(white.data(), 256, 256, true);
        // The name must equal the page name in atlasText, since Bench looks the page up while
        // loading. The registration is dropped once the atlas has been read.
        skeleton::registerPageTexture("bench.png", texture);
        Bench bench(skeleton::Atlas::Textures::Load);
        skeleton::clearPageTextures();
        engine::RefPtr<skeleton::SkeletonNode> node = skeleton::SkeletonNode::createWithData(bench.data);
        node->setAnimation(0, "idle", true);
        // At a tenth of its size the 300 by 500 skeleton is about 30 by 50, which fits the
        // 64-pixel screen.
        node->setScale(0.1f);
        engine::MatrixStack::projection().load(engine::Mat4::orthographic(0, 64, 0, 64, -1, 1));
        for (auto _ : s) {
            node->update(kFrameSeconds);
            node->visit();
            engine::QuadBatcher::shared().flush();
        }
        s.counters["quads"] = static_cast<double>(node->lastQuadCount());
        engine::ReleasePool::shared().drain();
    }
}
BENCHMARK(SkeletonFrame);

void SkeletonParse(benchmark::State& s) {
    Bench bench(skeleton::Atlas::Textures::Skip);
    // The atlas and loader are made once, so a round covers the JSON reading plus the release of
    // the previous result's data at the end of its scope.
    skeleton::AtlasAttachmentLoader loader(*bench.atlas);
    for (auto _ : s) {
        auto data = skeleton::SkeletonJson(loader).readText(bench.json.data(), bench.json.size());
        benchmark::DoNotOptimize(data.get());
    }
    s.counters["bytes"] = static_cast<double>(bench.json.size());
}
BENCHMARK(SkeletonParse);

}  // namespace
