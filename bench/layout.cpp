// Loading a 300-widget layout file into nodes: 50 panels, each with three pictures and a button,
// and 50 text labels, with one animation over the panels. Pictures come from the texture cache
// after the first load, as they do on a screen built a second time; the text is rendered anew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "platform/engine/base/log.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

// Writes a generated layout and its one picture to a temporary folder, then times turning that
// file into a node tree and freeing the tree again. makeLayout nests widget() strings the way the
// tree is nested, and the asset root is set to the folder so that both file names resolve there.
// The GL context is a local of the whole benchmark function, so it exists before the first load
// and outlives the texture cache's reset.
constexpr int kPanels = 50;

// The strings are pasted in unchecked: `options` needs at least one member, because a comma
// precedes it, and `children` must not end with a comma.
std::string widget(const std::string& kind, const std::string& name, const std::string& options,
                   const std::string& children = "") {
    return "{\"classname\": \"" + kind + "\", \"options\": {\"classname\": \"" + kind + "\", \"name\": \"" +
           name + "\", " + options + "}, \"children\": [" + children + "]}";
}

// Each round adds a panel, three pictures, a button and a label: 50 × 6 = 300 widgets, besides the
// root.
std::string makeLayout() {
    std::string panels;
    std::string frames;
    for (int i = 0; i < kPanels; ++i) {
        const std::string n = std::to_string(i);
        std::string kids;
        for (int k = 0; k < 3; ++k)
            kids += widget("ImageView", "pic" + n + "_" + std::to_string(k),
                           "\"fileNameData\": {\"path\": \"pic.png\"}, \"x\": " + std::to_string(k * 20) +
                               ", \"y\": 5, \"tag\": " + std::to_string(k)) +
                    ",";
        // The button closes the list, so no comma follows it.
        kids += widget("Button", "button" + n, "\"normalData\": {\"path\": \"pic.png\"}, \"x\": 70");
        panels += widget("Panel", "panel" + n,
                         "\"width\": 100, \"height\": 40, \"x\": " + std::to_string((i % 6) * 120) +
                             ", \"y\": " + std::to_string((i / 6) * 90),
                         kids) +
                  "," +
                  widget("Label", "label" + n, "\"text\": \"Item " + n + "\", \"fontSize\": 20, \"y\": -30") +
                  ",";
        frames += std::string(frames.empty() ? "" : ",") + "{\"name\": \"panel" + n +
                  "\", \"actionframelist\": [{\"frameid\": 0}, {\"frameid\": 10, \"positionx\": 5, "
                  "\"tweenType\": 5}]}";
    }
    // Drops the comma after the last label, which would make the JSON invalid.
    panels.pop_back();
    return "{\"textures\": [], \"texturesPng\": [], \"widgetTree\": " +
           widget("Panel", "root", "\"width\": 768, \"height\": 1024", panels) +
           ", \"animation\": {\"actionlist\": [{\"name\": \"in\", \"actionnodelist\": [" + frames + "]}]}}";
}

void BM_Load300WidgetLayout(benchmark::State& state) {
    engine::LogSink sink =
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(64, 64);
    char pattern[] = "/tmp/layout_bench_XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    engine::FileUtils::shared().setAssetRoot(folder);
    const uint8_t pixels[16 * 16 * 4] = {};
    if (engine::Image* image = engine::Image::createFromPixels(pixels, 16, 16, false))
        image->save(folder + "pic.png");
    std::ofstream(folder + "screen.json") << makeLayout();

    int widgets = 0;
    for (auto _ : state) {
        QVLayerJson* layer = QVLayerJson::create("screen.json");
        if (!layer) {
            state.SkipWithError("the layout did not load");
            break;
        }
        widgets = layer->getSubNodeCount();
        // Frees this round's layer inside the timed loop, so the teardown is part of the result
        // and layers do not pile up.
        engine::ReleasePool::shared().drain();
    }
    state.counters["widgets"] = widgets;
    engine::TextureCache::shared().reset();
    engine::FileUtils::shared().reset();
    engine::setLogSink(sink);
}
BENCHMARK(BM_Load300WidgetLayout)->Unit(benchmark::kMillisecond);

}  // namespace
