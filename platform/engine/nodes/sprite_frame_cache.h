// Named sprite frames, kept for the process: added one by one or from a sheet (a property list
// describing rectangles of one picture). The sheet format is the engine's own:
//
//   <dict>
//     <key>frames</key>
//     <dict>
//       <key>NAME</key>
//       <dict>
//         <key>rect</key>         <string>{{x, y}, {w, h}}</string>  pixels, y down, size as shown
//         <key>rotated</key>      <true/> or <false/>  (optional) stored a quarter turn clockwise
//         <key>offset</key>       <string>{dx, dy}</string>  (optional) trimmed centre - original centre, y
//         up <key>originalSize</key> <string>{w, h}</string>    (optional) size before trimming
//       </dict>
//       ...
//     </dict>
//     <key>texture</key> <string>picture.png</string>  (optional) relative to the sheet
//   </dict>
//
// Depends on sprite frames, the texture cache and the property-list reader.
#pragma once

#include <map>
#include <string>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();

    // Reads a sheet; the picture is `imageFile` or, when empty, the sheet's own "texture" entry
    // (relative to the sheet). False and a log line when the sheet or its picture cannot be read.
    // Frames already known by a name are replaced.
    bool addSheet(const std::string& plistFile, const std::string& imageFile = "");
    // The frames of a parsed sheet, on an already loaded texture.
    bool addSheet(const Dictionary* sheet, Texture* texture, const std::string& nameForLog);
    void addFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* frameByName(const std::string& name) const;
    void removeFrame(const std::string& name);
    size_t count() const { return frames_.size(); }
    // Forgets every frame (tests).
    void reset() { frames_.clear(); }

  private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
