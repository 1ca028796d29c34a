// Reads skeleton data from the JSON skeleton format (bones, slots, skins with region attachments,
// events, animations), with cJSON, never past the given length. Positions and sizes are
// multiplied by the load scale. Region attachments come from an attachment loader (usually one
// on the skeleton's atlas).
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class Atlas;
class AttachmentLoader;

class SkeletonJson {
  public:
    explicit SkeletonJson(AttachmentLoader& loader, float scale = 1) : loader_(loader), scale_(scale) {}

    // Null, with a log line (also kept in error()), when the text is malformed: not JSON, a bone,
    // slot or event name that does not exist, a value of the wrong kind or out of range. A
    // region missing from the atlas only leaves its attachment out. `name` (the file) starts the
    // log line; data after the end of the document is logged and left unread.
    engine::RefPtr<SkeletonData> readText(const char* json, size_t length, const std::string& name = "");
    engine::RefPtr<SkeletonData> readFile(const std::string& file);
    const std::string& error() const { return error_; }

  private:
    AttachmentLoader& loader_;
    float scale_;
    std::string error_;
};

// Reads a skeleton file with the regions of `atlas`.
engine::RefPtr<SkeletonData> readSkeletonFile(const std::string& file, const Atlas& atlas, float scale = 1);

}  // namespace skeleton
