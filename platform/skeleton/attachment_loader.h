// Makes the attachments a skeleton file asks for. The atlas loader cuts region attachments from
// an atlas's regions, found by path.
#pragma once

#include <memory>
#include <string>

#include "platform/skeleton/attachment.h"

namespace skeleton {

class Atlas;
class Skin;

class AttachmentLoader {
  public:
    virtual ~AttachmentLoader() = default;
    // Null (with a log line) when the attachment cannot be made; the skeleton then lacks it.
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin& skin, const std::string& name,
                                                                  const std::string& path) = 0;
};

class AtlasAttachmentLoader : public AttachmentLoader {
  public:
    // The atlas is not owned; the attachments share its pages, not the atlas itself.
    explicit AtlasAttachmentLoader(const Atlas& atlas) : atlas_(atlas) {}
    std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin& skin, const std::string& name,
                                                          const std::string& path) override;

  private:
    const Atlas& atlas_;
};

}  // namespace skeleton
