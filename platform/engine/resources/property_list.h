// Property lists (Apple's XML plist) read into engine containers: <dict> becomes a Dictionary in
// file order, <array> an Array, and every leaf a String: <string>, <date> and <data> keep their
// text, <integer> and <real> their text without surrounding blanks, <true/> is "1", <false/> "0".
// A file that cannot be read or is not a well-formed plist gives null and one log line.
// Also the "{x,y}" and "{{x,y},{w,h}}" texts that sheets and layers use for points and rectangles.
// Depends on pugixml, base/ containers and resources/file_utils.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/base/array.h"
#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class PropertyList {
  public:
    // The root dictionary (or array) of a file found through FileUtils, handed to the release pool.
    // Rendering thread. Null with a log line when unreadable, malformed or of the other root type.
    static Dictionary* readDictionary(const std::string& name);
    static Array* readArray(const std::string& name);

    // The root value of a file, owned by the returned pointer and never pooled: safe on worker threads.
    static RefPtr<Ref> load(const std::string& name);
    // The same from bytes in memory; `nameForLog` names them in the log line.
    static RefPtr<Ref> parse(const void* data, std::size_t size, const std::string& nameForLog);
};

// "{x,y}" (blanks allowed). False and `out` untouched when the text has another shape.
bool parsePoint(std::string_view text, Point& out);
// "{w,h}".
bool parseSize(std::string_view text, Size& out);
// "{{x,y},{w,h}}".
bool parseRect(std::string_view text, Rect& out);
// The same, giving zero values for text of another shape.
Point pointFromText(std::string_view text);
Size sizeFromText(std::string_view text);
Rect rectFromText(std::string_view text);

}  // namespace engine
