// glimora_assetgen ASSETS OUT: builds the demo asset pack. Reads the manifest in ASSETS/manifest,
// checks the pack-wide rules, draws the pictures, writes the sounds, copies the font, then copies
// every text asset of ASSETS (layouts, skeletons, atlases, property lists, bitmap fonts) into OUT.
// glimora_assetgen --colour PATH: the colour a picture of that path is drawn in (RRGGBB), for the
// colour checks of the runner's scripts.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/base/ref.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generate.h"
#include "tools/assetpack/manifest.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int fail(const std::string& message) {
    std::fprintf(stderr, "glimora_assetgen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--colour") {
        std::printf("%06X\n", assetgen::colourOf(argv[2]));
        return 0;
    }
    if (argc != 3) return fail("usage: glimora_assetgen ASSETS OUT");
    std::string assets = argv[1], out = argv[2];
    assetpack::Manifest manifest;
    std::string error;
    if (!assetpack::readManifest(assets + "/manifest", manifest, error)) return fail(error);
    std::vector<std::string> faults = assetpack::checkManifest(manifest);
    for (const std::string& f : faults) std::fprintf(stderr, "glimora_assetgen: %s\n", f.c_str());
    if (!faults.empty()) return 1;

    std::string fontFile = kFallbackFont;
    for (const assetpack::Entry& e : manifest.entries)
        if (e.kind == assetpack::Kind::Font) fontFile = e.source;
    assetgen::TextPainter text;
    if (!text.open(fontFile))
        std::fprintf(stderr, "glimora_assetgen: no font at %s: pictures go unnamed\n", fontFile.c_str());

    std::error_code fsError;
    int pictures = 0, sounds = 0;
    for (const assetpack::Entry& e : manifest.entries) {
        // Each picture's image is pooled: let it go before the next one, as a frame would.
        engine::ReleasePool::shared().drain();
        fs::create_directories(fs::path(out + "/" + e.path).parent_path(), fsError);
        switch (e.kind) {
            case assetpack::Kind::Picture:
                if (!assetgen::writePicture(e, assets, out, text, error)) return fail(error);
                ++pictures;
                break;
            case assetpack::Kind::Sound:
                if (!assetgen::writeSound(e, out, error)) return fail(error);
                ++sounds;
                break;
            case assetpack::Kind::Font:
                if (!fs::copy_file(e.source, out + "/" + e.path, fs::copy_options::overwrite_existing,
                                   fsError))
                    return fail(e.origin + ": cannot copy " + e.source + ": " + fsError.message());
                break;
            case assetpack::Kind::Text:
                if (!fs::is_regular_file(assets + "/" + e.path, fsError))
                    return fail(e.origin + ": " + e.path + " is not under " + assets);
                break;
            case assetpack::Kind::Skeleton:
                for (const std::string& p : {e.path, e.source})
                    if (!fs::is_regular_file(assets + "/" + p, fsError))
                        return fail(e.origin + ": " + p + " is not under " + assets);
                break;
        }
    }

    int texts = 0;
    for (fs::recursive_directory_iterator it(assets, fsError), end; !fsError && it != end;
         it.increment(fsError)) {
        fs::path relative = fs::relative(it->path(), assets, fsError);
        if (*relative.begin() == "manifest") continue;
        if (!it->is_regular_file(fsError)) continue;
        fs::create_directories((fs::path(out) / relative).parent_path(), fsError);
        if (!fs::copy_file(it->path(), fs::path(out) / relative, fs::copy_options::overwrite_existing,
                           fsError))
            return fail("cannot copy " + it->path().string() + ": " + fsError.message());
        ++texts;
    }
    if (fsError) return fail("cannot read " + assets + ": " + fsError.message());
    std::printf("demo assets: %d pictures, %d sounds, %d text files in %s\n", pictures, sounds, texts,
                out.c_str());
    engine::ReleasePool::shared().drain();
    return 0;
}
