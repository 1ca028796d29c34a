/*
 * Draws one picture entry and saves it as an image, in colours hashed from paths so that each run
 * gives the same ones. writePicture picks a colour and a ground, paints the entry's shape on a
 * canvas, then the boxes, then the anchor cross; later steps cover earlier ones. Atlas and sheet
 * shapes first read their rectangles through readRegions or readSheetFrames, which fill the same
 * Region list. Saving comes last, so an entry refused for its regions creates no file.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/property_list.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generate.h"

namespace assetgen {

namespace {

Rgba rgb(unsigned colour, uint8_t alpha = 255) {
    return Rgba{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), alpha};
}

Rgba darker(Rgba c, float f) {
    return Rgba{uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a};
}

// The file's short name: its base name without the extension.
std::string shortName(const std::string& path) {
    // Folders are cut off first, so a dot in a folder name is not taken for the extension:
    // show/v1.2/door.png gives "door".
    std::size_t slash = path.rfind('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Writes `label` as large as fits in a w x h box centred on (cx, cy).
void label(Canvas& canvas, TextPainter& text, const std::string& label, float cx, float cy, int w, int h,
           Rgba c) {
    // The size starts at three tenths of the box height, 48 at most, and shrinks until the text
    // takes no more than nine tenths of the width. A box 100 tall starts at 30; one under 20 tall
    // starts below 6 and gets no label.
    int size = std::min(h * 3 / 10, 48);
    while (size >= 6 && text.measure(label, size) > w * 9 / 10) --size;
    if (size >= 6) text.draw(canvas, label, cx, cy, size, c);
}

struct Region {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

// The regions of a text atlas (its first page): name lines followed by indented properties.
std::vector<Region> readRegions(const std::string& file) {
    std::ifstream in(file);
    std::vector<Region> regions;
    std::string line;
    // True at the start and after a blank line: the next line without a colon then names the page,
    // not a region.
    bool pageNext = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            pageNext = true;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (!pageNext) regions.push_back(Region{line});
            pageNext = false;
            continue;
        }
        // The first page's own properties come before any region name; without this test
        // regions.back() would be called on an empty list.
        if (regions.empty()) continue;
        std::string key = line.substr(line.find_first_not_of(" \t"), colon - line.find_first_not_of(" \t"));
        int a = 0, b = 0;
        // Values that are not a pair of integers, such as "false", are passed over.
        if (std::sscanf(line.c_str() + colon + 1, " %d , %d", &a, &b) != 2) continue;
        if (key == "xy") regions.back().x = a, regions.back().y = b;
        if (key == "size") regions.back().w = a, regions.back().h = b;
    }
    return regions;
}

// The frames of a sprite sheet in the engine's own format (see sprite_frame_cache.h):
// "frames" {name: {"rect" "{{x,y},{w,h}}"}}.
std::vector<Region> readSheetFrames(const std::string& file) {
    std::vector<Region> regions;
    // `root` keeps the tree alive while the raw pointers below walk it. A root that is no
    // dictionary, or one without "frames", ends in an empty list, which writePicture reports as an
    // error.
    engine::RefPtr<engine::Ref> root = engine::PropertyList::load(file);
    auto* sheet = dynamic_cast<engine::Dictionary*>(root.get());
    engine::Dictionary* frames = sheet ? sheet->dictionary("frames") : nullptr;
    if (!frames) return regions;
    for (const auto& entry : *frames) {
        auto* frame = dynamic_cast<engine::Dictionary*>(entry.value);
        engine::Rect r;
        if (!frame || !engine::parseRect(frame->text("rect"), r)) continue;
        regions.push_back(
            Region{entry.key, int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)});
    }
    return regions;
}

}  // namespace

unsigned colourOf(const std::string& path) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
    // The hash picks one of 360 hues. Saturation and value are fixed, so c and m are both 0.46 and
    // each channel lands between 117 and 235. A remainder of 90 gives hue 1.5 and x 0.23; case 1
    // then yields 176, 235, 117, printed as B0EB75.
    float hue = float(hash % 360) / 60, s = 0.5f, v = 0.92f;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    auto byte = [&](float f) { return unsigned(std::lround((f + m) * 255)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

bool writePicture(const assetpack::Entry& e, const std::string& assetRoot, const std::string& outRoot,
                  TextPainter& text, std::string& error) {
    const int w = e.width, h = e.height;
    Rgba colour = rgb(e.hasColour ? e.colour : colourOf(e.path));
    Rgba ink{40, 40, 48, 255};
    bool transparent =
        e.clear || e.shape == "frame" || e.shape == "atlas" || e.shape == "sheet" || e.shape == "glyphs";
    // "blank" has no branch below: its ground is the whole shape.
    Canvas canvas(w, h, transparent ? Rgba{} : colour);
    int border = std::max(1, std::min(w, h) / 24);
    std::string name = shortName(e.path);

    if (e.shape == "rect") {
        if (e.clear) {
            // A shape on transparent ground: garments, face parts and the like.
            canvas.fillEllipse(w / 2.0f, h / 2.0f, w * 0.46f, h * 0.46f, colour);
        } else {
            canvas.strokeRect(0, 0, w, h, border, darker(colour, 0.6f));
        }
        label(canvas, text, name, w / 2.0f, h / 2.0f, w, h, ink);
    } else if (e.shape == "disc") {
        canvas.fillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, colour);
    } else if (e.shape == "brush") {
        canvas.softDisc(w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f,
                        e.hasColour ? colour : Rgba{255, 255, 255, 255});
    } else if (e.shape == "corner") {
        // Two bars, each a quarter of the shorter side thick, meet in the upper-left corner
        // without overlapping: 64x32 gives a 64x8 bar on top and an 8x24 bar below it on the left.
        int t = std::max(2, std::min(w, h) / 4);
        canvas.fillRect(0, 0, w, t, colour);
        canvas.fillRect(0, t, t, h - t, colour);
    } else if (e.shape == "frame") {
        // A photo frame: a border all round and a band at the bottom for the button row.
        int side = std::max(1, std::min(w, h) / 45), band = std::max(side, h * 8 / 100);
        canvas.fillRect(0, 0, w, side, colour);
        canvas.fillRect(0, side, side, h - side, colour);
        canvas.fillRect(w - side, side, side, h - side, colour);
        canvas.fillRect(side, h - band, w - 2 * side, band, colour);
        label(canvas, text, name, w / 2.0f, h - band / 2.0f, w, band, ink);
    } else if (e.shape == "atlas" || e.shape == "sheet") {
        std::string file = assetRoot + "/" + e.atlas;
        std::vector<Region> regions = e.shape == "atlas" ? readRegions(file) : readSheetFrames(file);
        if (regions.empty()) {
            error = e.origin + ": no regions in " + e.atlas;
            return false;
        }
        for (const Region& r : regions) {
            // The entry's WxH stands for the page, so it must cover the layout in the atlas; a
            // region that ends exactly at w or h still fits.
            if (r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h) {
                error = e.origin + ": region " + r.name + " of " + e.atlas + " lies outside the page";
                return false;
            }
            Rgba c = rgb(colourOf(r.name));
            canvas.fillRect(r.x, r.y, r.w, r.h, c);
            canvas.strokeRect(r.x, r.y, r.w, r.h, std::max(1, std::min(r.w, r.h) / 24), darker(c, 0.6f));
            label(canvas, text, r.name, r.x + r.w / 2.0f, r.y + r.h / 2.0f, r.w, r.h, ink);
        }
    } else if (e.shape == "glyphs") {
        // Each byte of `glyphs` gets one cell, and the rounded-down remainder stays empty on the
        // right: 10 glyphs on 205 pixels get cells of 20, the third centred at x 50.
        int cell = w / int(e.glyphs.size());
        for (std::size_t i = 0; i < e.glyphs.size(); ++i)
            text.draw(canvas, std::string(1, e.glyphs[i]), cell * (i + 0.5f), h / 2.0f, h * 3 / 4,
                      e.hasColour ? colour : Rgba{255, 255, 255, 255});
    }
    // Boxes count from the lower-left corner like the game's node space; the canvas from the top.
    for (const assetpack::Box& box : e.boxes) {
        Rgba c = box.hasColour ? rgb(box.colour) : darker(colour, 0.55f);
        // The box is cut to the picture and its y turned over: on a picture 100 tall, y 10 and
        // height 20 fill rows 70 up to, but not including, 90. A box wholly outside leaves an
        // empty span and is skipped.
        const int x0 = std::max(0, box.x), x1 = std::min(w, box.x + box.width);
        const int top = std::max(0, h - (box.y + box.height)), bottom = std::min(h, h - box.y);
        if (x1 > x0 && bottom > top) canvas.fillRect(x0, top, x1 - x0, bottom - top, c);
    }
    // Drawn last so that no box hides it. Scaling by w - 1 and h - 1 keeps an anchor of 1 on the
    // last pixel; anchor 0,0 on a 101x101 picture marks column 0, row 100.
    if (e.hasAnchor)
        canvas.cross(int(e.anchorX * (w - 1)), int((1 - e.anchorY) * (h - 1)),
                     std::max(2, std::min(w, h) / 10), ink);

    // Not pooled: no frame ever drains the pool in this program.
    engine::Image image;
    if (!image.initWithPixels(canvas.pixels().data(), w, h, false) ||
        !image.save(outRoot + "/" + e.path, e.rgb)) {
        error = "cannot write " + outRoot + "/" + e.path;
        return false;
    }
    return true;
}

}  // namespace assetgen
