/*
 * Turns a target's name into a node, and the node into a point to tap or check. The form of the
 * name picks one of three tests, and a single walk of the tree in drawing order applies it,
 * remembering the last match and the last visible match. The point is then taken through the
 * node's transform to world space, and a separate step maps design points to screen pixels.
 * Nothing is cached, so each lookup sees the tree as it is at that moment.
 */
#include "desktop/targets.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/scene.h"

namespace runner {

namespace {

// The demangler allocates its result with malloc, hence the free deleter; when it fails, the raw
// type name is returned.
std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

// The whole rest of the name has to be a number that fits an int: "tag:-5" gives -5, while "tag:"
// and "tag:12x" fail and leave the tag untouched.
bool readTag(const std::string& name, int& tag) {
    if (name.compare(0, 4, "tag:") != 0 || name.size() == 4) return false;
    char* end = nullptr;
    long value = std::strtol(name.c_str() + 4, &end, 10);
    if (*end || value < -2147483647L - 1 || value > 2147483647L) return false;
    tag = int(value);
    return true;
}

// A node counts as shown only when it and all its ancestors are visible.
bool shownInTree(const engine::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

// "file:PATH": a picture made in code, a list's thumbnail or a bar's button, has no layout name.
constexpr const char* kFilePrefix = "file:";
constexpr std::size_t kFilePrefixLength = 5;

bool readFile(const std::string& name, std::string& file) {
    if (name.compare(0, kFilePrefixLength, kFilePrefix) != 0 || name.size() == kFilePrefixLength)
        return false;
    file = name.substr(kFilePrefixLength);
    return true;
}

struct Search {
    bool byTag = false;
    int tag = 0;
    bool byFile = false;
    std::string file;
    const std::string* key = nullptr;
    engine::Node* lastShown = nullptr;
    engine::Node* last = nullptr;

    void consider(engine::Node* node) {
        if (!node) return;
        last = node;
        if (shownInTree(node)) lastShown = node;
    }
    // Children with a negative z are drawn before their parent: visit them first so "last"
    // follows the drawing order.
    void visit(engine::Node* node) {
        const std::vector<engine::Node*>& children = node->children();
        std::size_t i = 0;
        // The split relies on the children being sorted by z: with -1, 0, 2 the first is visited
        // before the node and the other two after it.
        for (; i < children.size() && children[i]->zOrder() < 0; ++i) visit(children[i]);
        if (byTag) {
            if (node->tag() == tag) consider(node);
        } else if (byFile) {
            auto* sprite = dynamic_cast<QVSprite*>(node);
            if (sprite && sprite->getSpriteFileName() == file) consider(node);
        } else if (auto* layout = dynamic_cast<QVLayerJson*>(node)) {
            // A layout offers its own widget for the key, which may be null; consider() ignores
            // that.
            consider(layout->getSubNodeByKey(*key));
        }
        for (; i < children.size(); ++i) visit(children[i]);
    }
};

}  // namespace

engine::Node* findTarget(const engine::Node* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    Search search;
    search.key = &name;
    // A malformed tag finds nothing; it is not retried as a widget name.
    if (name.compare(0, 4, "tag:") == 0 && !readTag(name, search.tag)) return nullptr;
    search.byTag = name.compare(0, 4, "tag:") == 0;
    if (name.compare(0, kFilePrefixLength, kFilePrefix) == 0 && !readFile(name, search.file)) return nullptr;
    search.byFile = !search.file.empty();
    search.visit(const_cast<engine::Node*>(root));
    return search.lastShown ? search.lastShown : search.last;
}

bool targetPoint(const engine::Node* root, const std::string& name, float dx, float dy, float& x, float& y,
                 std::string& error) {
    engine::Node* node = findTarget(root, name);
    if (!node) {
        std::string what =
            name.compare(0, 4, "tag:") == 0 || name.compare(0, kFilePrefixLength, kFilePrefix) == 0
                ? "no node with " + name
                : "no widget \"" + name + "\"";
        error = what + " in " + (root ? sceneName(root) : std::string("(no scene)"));
        return false;
    }
    // The offset is added before the transform, so it scales and turns with the node: for a 200 by
    // 100 node, dx 10 and dy 0 give its own point (110, 50).
    const engine::Size& size = node->contentSize();
    engine::Point world = node->convertToWorldSpace(engine::Point(size.width / 2 + dx, size.height / 2 + dy));
    x = world.x, y = world.y;
    return true;
}

// Design y grows upward and screen y downward, hence the subtraction. With scale 2, a viewport
// origin of (0, 10) and a screen 500 high, (100, 50) becomes (200, 390).
void designToScreen(float x, float y, int screenHeight, float& px, float& py) {
    const engine::Director& director = engine::Director::shared();
    const engine::Rect& view = director.viewport();
    float scale = director.scaleX();
    px = view.origin.x + x * scale;
    py = float(screenHeight) - (view.origin.y + y * scale);
}

std::string sceneName(const engine::Node* scene) {
    if (!scene) return "(no scene)";
    // Most scenes are a plain scene holding the game's layer: name them by that layer.
    if (typeid(*scene) == typeid(engine::Scene) && !scene->children().empty())
        return className(*scene->children().front());
    return className(*scene);
}

}  // namespace runner
