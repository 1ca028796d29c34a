/*
 * Reads XML property lists into reference-counted dictionaries, arrays and strings, and texts such
 * as "{1, 2}" into points, sizes and rectangles. Loading fetches the bytes, lets pugixml build a
 * tree, unwraps an optional plist element and walks the rest recursively. The first bad element
 * logs a line and its null passes up through the enclosing levels, so no partial result comes out.
 * Numbers and booleans stay strings. Loading returns an owning pointer, while the typed readers
 * check the root's type and return an autoreleased object.
 */
#include "platform/engine/resources/property_list.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace engine {

namespace {

// Deeper nesting than any real file: stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

// Takes over a newly made object. RefPtr adds a reference to the one the object starts with, and
// the release drops that first one. Releasing before the RefPtr exists would destroy the object.
template <class T>
RefPtr<T> adopt(T* object) {
    RefPtr<T> owned(object);
    object->release();
    return owned;
}

// One text can arrive as several nodes, so the direct text and CDATA children are joined: "a"
// followed by a CDATA section "b" gives "ab". Text inside nested elements is left out.
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// Text of blanks alone gives an empty string. The casts matter because isspace is undefined for
// negative char values.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Tests the given node itself first, so callers pass the next sibling to move on. Text and
// comments between elements are skipped, and a null node comes back null.
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
}

// A recursive walk: value() chooses by tag, and dictionary() and array() call it for their
// children one level deeper. Only fail() logs, so a level that receives null from a child passes
// it on silently.
class Reader {
  public:
    explicit Reader(const std::string& name) : name_(name) {}

    // Null (after one log line) when the element is not a plist value.
    RefPtr<Ref> value(const pugi::xml_node& node, int depth) {
        // The root is at depth 0, so depth 256 is still read and 257 is refused.
        if (depth > kMaxDepth) return fail("nested too deeply");
        const char* tag = node.name();
        if (!std::strcmp(tag, "dict")) return dictionary(node, depth);
        if (!std::strcmp(tag, "array")) return array(node, depth);
        if (!std::strcmp(tag, "string") || !std::strcmp(tag, "date") || !std::strcmp(tag, "data"))
            return adopt<Ref>(new String(textOf(node)));
        // Numbers are trimmed but not checked or converted: " 12 " becomes the string "12".
        if (!std::strcmp(tag, "integer") || !std::strcmp(tag, "real"))
            return adopt<Ref>(new String(trimmed(textOf(node))));
        if (!std::strcmp(tag, "true")) return adopt<Ref>(new String("1"));
        if (!std::strcmp(tag, "false")) return adopt<Ref>(new String("0"));
        return fail(std::string("unknown element <") + tag + ">");
    }

    RefPtr<Ref> fail(const std::string& reason) {
        ENGINE_LOG("PropertyList: \"%s\" is not a readable property list (%s)", name_.c_str(),
                   reason.c_str());
        return nullptr;
    }

  private:
    RefPtr<Ref> dictionary(const pugi::xml_node& node, int depth) {
        RefPtr<Dictionary> dict = adopt(new Dictionary());
        for (pugi::xml_node key = nextElement(node.first_child()); key;
             key = nextElement(key.next_sibling())) {
            if (std::strcmp(key.name(), "key") != 0)
                return fail(std::string("<") + key.name() + "> where a <key> belongs");
            pugi::xml_node item = nextElement(key.next_sibling());
            std::string keyText = textOf(key);
            if (!item) return fail("key \"" + keyText + "\" has no value");
            if (!std::strcmp(item.name(), "key")) return fail("key \"" + keyText + "\" has no value");
            // Which of two values would be meant is a guess; such a file is refused.
            if (dict->contains(keyText)) return fail("key \"" + keyText + "\" appears twice");
            RefPtr<Ref> child = value(item, depth + 1);
            if (!child) return nullptr;
            dict->set(keyText, child.get());
            // Moves on to the value just read, so that the loop's step reaches the element after
            // it and not the value itself.
            key = item;
        }
        return RefPtr<Ref>(dict.get());
    }

    RefPtr<Ref> array(const pugi::xml_node& node, int depth) {
        RefPtr<Array> list = adopt(new Array());
        for (pugi::xml_node item = nextElement(node.first_child()); item;
             item = nextElement(item.next_sibling())) {
            RefPtr<Ref> child = value(item, depth + 1);
            if (!child) return nullptr;
            list->add(child.get());
        }
        return RefPtr<Ref>(list.get());
    }

    // A reference, not a copy: the name given to the constructor must outlive the reader.
    const std::string& name_;
};

// A cursor over "{...}" texts.
struct Scanner {
    std::string_view text;
    std::size_t at = 0;

    void blanks() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    // Blanks before the character are skipped, so "{ 1 , 2 }" reads like "{1,2}".
    bool expect(char c) {
        blanks();
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    }
    // Takes the longest run of characters a number may contain, then requires strtof to use all of
    // it. "1.5e3" gives 1500, "1-2" fails because strtof stops after the 1, and "1e50" fails as
    // too large for a float.
    bool number(float& out) {
        blanks();
        std::size_t end = at;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     std::strchr("+-.eE", text[end]) != nullptr))
            ++end;
        if (end == at) return false;
        // strtof needs a terminating zero, which a string_view does not promise.
        std::string digits(text.substr(at, end - at));
        char* stop = nullptr;
        // strtof sets errno on a range error but does not clear it on success.
        errno = 0;
        out = std::strtof(digits.c_str(), &stop);
        if (stop != digits.c_str() + digits.size() || errno == ERANGE) return false;
        at = end;
        return true;
    }
    // May have written `a` or `b` by the time it fails, so the parse functions read into locals
    // first.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool finished() {
        blanks();
        return at == text.size();
    }
};

}  // namespace

RefPtr<Ref> PropertyList::parse(const void* data, std::size_t size, const std::string& nameForLog) {
    Reader reader(nameForLog);
    pugi::xml_document document;
    // The extra flag keeps text made only of whitespace, so a string element holding one space
    // keeps it. It also leaves blank text nodes between elements, which nextElement steps over.
    pugi::xml_parse_result parsed =
        document.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!parsed) return reader.fail(std::string("XML error: ") + parsed.description());
    pugi::xml_node root = nextElement(document.first_child());
    if (!root) return reader.fail("no root element");
    // The wrapper is optional, so a document whose root is a bare dict is read too. When present,
    // it must hold exactly one element.
    if (!std::strcmp(root.name(), "plist")) {
        pugi::xml_node inner = nextElement(root.first_child());
        if (!inner) return reader.fail("empty <plist>");
        if (nextElement(inner.next_sibling())) return reader.fail("more than one root value");
        root = inner;
    }
    return reader.value(root, 0);
}

RefPtr<Ref> PropertyList::load(const std::string& name) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared().readFile(name, bytes)) return nullptr;
    return parse(bytes.data(), bytes.size(), name);
}

namespace {
template <class T>
T* readRoot(const std::string& name, const char* kind) {
    RefPtr<Ref> root = PropertyList::load(name);
    if (!root) return nullptr;
    T* typed = dynamic_cast<T*>(root.get());
    if (!typed) {
        ENGINE_LOG("PropertyList: the root of \"%s\" is not %s", name.c_str(), kind);
        return nullptr;
    }
    // `root` drops its reference on return. This pair leaves one with the autorelease pool, so the
    // object survives until the caller can retain it.
    typed->retain();
    typed->autorelease();
    return typed;
}
}  // namespace

Dictionary* PropertyList::readDictionary(const std::string& name) {
    return readRoot<Dictionary>(name, "a dictionary");
}

Array* PropertyList::readArray(const std::string& name) {
    return readRoot<Array>(name, "an array");
}

// `out` is written only when the whole text matches, so a caller's default survives bad text such
// as "{1,2}x".
bool parsePoint(std::string_view text, Point& out) {
    Scanner scan{text};
    float x = 0, y = 0;
    if (!scan.pair(x, y) || !scan.finished()) return false;
    out = Point(x, y);
    return true;
}

// Shares the point syntax, so "{3,4}" gives width 3 and height 4.
bool parseSize(std::string_view text, Size& out) {
    Point p;
    if (!parsePoint(text, p)) return false;
    out = Size(p.x, p.y);
    return true;
}

// Expects two pairs inside outer braces: "{{1,2},{3,4}}" gives origin 1, 2 and size 3, 4.
bool parseRect(std::string_view text, Rect& out) {
    Scanner scan{text};
    float x = 0, y = 0, w = 0, h = 0;
    if (!scan.expect('{') || !scan.pair(x, y) || !scan.expect(',') || !scan.pair(w, h) || !scan.expect('}') ||
        !scan.finished())
        return false;
    out = Rect(x, y, w, h);
    return true;
}

// Text that does not parse gives a default Point. A caller that must tell the two apart uses
// parsePoint.
Point pointFromText(std::string_view text) {
    Point p;
    parsePoint(text, p);
    return p;
}

Size sizeFromText(std::string_view text) {
    Size s;
    parseSize(text, s);
    return s;
}

Rect rectFromText(std::string_view text) {
    Rect r;
    parseRect(text, r);
    return r;
}

}  // namespace engine
