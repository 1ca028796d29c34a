// Layout documents of any shape go through the loader: the tree is built, every registered widget
// is looked up, every animation is played and stepped, and everything is freed again. Pictures
// named "a.png", a font ("d.fnt") and a skeleton ("g.json", "g.atlas") exist in the asset root, so that paths
// that load are reached too. No GL context is made: the loader and the nodes must not depend on one (uploads
// then do nothing).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>

#include "framework/content/QVLayerJson.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/fixture.h"

namespace {

std::string g_folder;

void setUp() {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    char pattern[] = "/tmp/layout_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    g_folder = std::string(made ? made : "/tmp") + "/";
    engine::FileUtils::shared().setAssetRoot(g_folder);
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255};
    if (engine::Image* image = engine::Image::createFromPixels(white, 4, 4, false))
        image->save(g_folder + "a.png");
    std::ofstream(g_folder + "g.json") << skeleton::test::kSkeletonJson;
    std::ofstream(g_folder + "g.atlas") << skeleton::test::kAtlasText;
    if (engine::Image* image = engine::Image::createFromPixels(white, 4, 4, false))
        image->save(g_folder + "fixture.png");
    std::ofstream(g_folder + "d.fnt") << "common lineHeight=16 base=12 pages=1\npage id=0 file=\"a.png\"\n"
                                         "char id=49 x=0 y=0 width=4 height=4 xadvance=4 page=0\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ReleasePool::shared().drain();
    {
        std::ofstream out(g_folder + "layout.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (QVLayerJson* layer = QVLayerJson::create("layout.json")) {
        layer->retain();
        for (int i = 0; i < layer->getSubNodeCount(); ++i) {
            const std::string key = layer->getSubKeyByIndex(i);
            layer->getSubSpriteByKey(key);
            layer->getSubLayerByKey(key);
            layer->getSubLabelByKey(key);
            layer->setSubNodeOnClick(key, nullptr, QVTouchCallback(), 1, -128, true);
        }
        layer->playAllAnimation(true);
        engine::ActionManager& actions = engine::Director::shared().actionManager();
        for (float dt : {0.0f, 0.05f, 0.5f, 3.0f}) actions.update(dt);
        if (layer->getSubNodeCount() > 1) {
            layer->removeSubNode(layer->getSubKeyByIndex(1), true);
            layer->replaceSubNode(layer->getSubKeyByIndex(0), engine::Node::create(), true);
            layer->playAllAnimation(false);
            actions.update(0.1f);
        }
        layer->stopAllAnimation();
        layer->release();
    }
    engine::ReleasePool::shared().drain();
    engine::Director::shared().actionManager().reset();
    return 0;
}
