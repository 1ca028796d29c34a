// The fuzz targets read atlases without loading pictures: the page-texture hook does nothing.
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/page_texture.h"

namespace skeleton {

bool createPageTexture(AtlasPage&) {
    return false;
}
void disposePageTexture(AtlasPage& page) {
    page.texture = nullptr;
}
AtlasPage::~AtlasPage() {
    disposePageTexture(*this);
}

}  // namespace skeleton
