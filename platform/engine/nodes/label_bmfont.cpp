/*
 * Draws text from a bitmap font as one textured quad per placed glyph. Loading a font or changing
 * the text runs layout, which rebuilds the quads along with a parallel list of page numbers, then
 * colours them. Colour and opacity changes only recolour the existing quads. Drawing groups
 * neighbouring glyphs of the same page, so the two lists must keep the same length and order.
 */
#include "platform/engine/nodes/label_bmfont.h"

#include "platform/engine/base/log.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

LabelBMFont* LabelBMFont::create() {
    return engine::create<LabelBMFont>();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    LabelBMFont* label = create();
    // The font goes in before the text, so a bad font file ends the call before any text is laid
    // out.
    if (!label || !label->setFntFile(fntFile)) return nullptr;  // the pool frees it
    label->setText(text);
    return label;
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    std::string text;
    if (!FileUtils::shared().readText(fntFile, text)) return false;
    BitmapFontData font;
    if (!parseBitmapFont(text, fntFile, font)) return false;
    // Font and pages are gathered in locals and moved into the label only once every page has
    // loaded, so a failed call leaves the previous font and quads in place.
    std::vector<RefPtr<Texture>> pages;
    for (const std::string& page : font.pages) {
        Texture* texture = TextureCache::shared().load(page);
        if (!texture) {
            ENGINE_LOG("bitmap font \"%s\": page \"%s\" cannot be loaded", fntFile.c_str(), page.c_str());
            return false;
        }
        pages.emplace_back(texture);
    }
    fntFile_ = fntFile;
    font_ = std::move(font);
    pages_ = std::move(pages);
    blend_ = pages_[0]->defaultBlendFunc();
    layout();
    return true;
}

void LabelBMFont::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::setContentSize(const Size& size) {
    // A size set through this method sticks: from then on layout no longer fits the size to the
    // text.
    sizeFixed_ = true;
    Node::setContentSize(size);
}

void LabelBMFont::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateColors();
}

void LabelBMFont::setColor(const Color3B& color) {
    color_ = color;
    updateColors();
}

void LabelBMFont::layout() {
    // Clearing comes before the early return, so a label without a font has no quads and draws
    // nothing.
    quads_.clear();
    quadPages_.clear();
    lineCount_ = 0;
    if (pages_.empty()) return;
    BitmapTextLayout placed = layoutBitmapText(font_, text_);
    lineCount_ = placed.lineCount;
    for (const PlacedGlyph& g : placed.glyphs) {
        const Texture* page = pages_[size_t(g.page)].get();
        float w = float(page->pixelWidth()), h = float(page->pixelHeight());
        // A rectangle off its page would sample whatever GL clamps to: leave such glyphs out.
        if (g.source.maxX() > w || g.source.maxY() > h) continue;
        Quad q;
        float x1 = g.quad.minX(), y1 = g.quad.minY(), x2 = g.quad.maxX(), y2 = g.quad.maxY();
        // Page row 0 is the top at v = 0; the quad's top edge shows the rectangle's top.
        float u1 = g.source.minX() / w, u2 = g.source.maxX() / w;
        // On a page 128 pixels high, a glyph at y = 32 with height 16 gets vTop = 0.25 and vBottom
        // = 0.375.
        float vTop = g.source.minY() / h, vBottom = g.source.maxY() / h;
        q.bl = {x1, y1, 0, {}, u1, vBottom};
        q.br = {x2, y1, 0, {}, u2, vBottom};
        q.tl = {x1, y2, 0, {}, u1, vTop};
        q.tr = {x2, y2, 0, {}, u2, vTop};
        quads_.push_back(q);
        // Pushed together with its quad, after the skip above, so that index i means the same
        // glyph in both lists.
        quadPages_.push_back(g.page);
    }
    updateColors();
    // Calls the Node version directly, because this class's own override would mark the size as
    // fixed and stop later texts from resizing the label.
    if (!sizeFixed_) Node::setContentSize(placed.size);
}

void LabelBMFont::updateColors() {
    if (pages_.empty()) return;
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    // Premultiplied pages need the colour scaled by the opacity too: 200 at opacity 128 becomes
    // 200 × 128 / 255 = 100, rounded down. The first page decides this for the whole label.
    if (pages_[0]->isPremultiplied()) {
        c.r = uint8_t(c.r * opacity_ / 255);
        c.g = uint8_t(c.g * opacity_ / 255);
        c.b = uint8_t(c.b * opacity_ / 255);
    }
    for (Quad& q : quads_) q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
}

void LabelBMFont::draw() {
    if (quads_.empty()) return;
    DrawState state;
    state.blend = blend_;
    state.program = Program::positionTextureColor();
    const Mat4& modelView = MatrixStack::modelView().top();
    // Runs of glyphs on one page go to the batcher together.
    size_t start = 0;
    // The loop goes one step past the last glyph to send the final run, and testing the size first
    // keeps quadPages_[i] in range. Pages 0, 0, 1 give a run of two at i = 2 and a run of one at i
    // = 3.
    for (size_t i = 1; i <= quads_.size(); ++i) {
        if (i == quads_.size() || quadPages_[i] != quadPages_[start]) {
            state.texture = pages_[size_t(quadPages_[start])]->name();
            // A run whose texture name is 0 is skipped, and the runs after it are still drawn.
            if (state.texture) QuadBatcher::shared().add(&quads_[start], i - start, modelView, state);
            start = i;
        }
    }
}

}  // namespace engine
