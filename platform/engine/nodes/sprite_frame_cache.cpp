/*
 * Fills a map from names to sprite frames and looks them up. Loading a sheet by file name resolves
 * and loads its picture first, then passes the parsed dictionary and the texture to the second
 * addSheet, which builds one frame per usable entry. The map holds a reference to each frame.
 */
#include "platform/engine/nodes/sprite_frame_cache.h"

#include "platform/engine/base/log.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/property_list.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSheet(const std::string& plistFile, const std::string& imageFile) {
    Dictionary* sheet = PropertyList::readDictionary(plistFile);
    if (!sheet) return false;
    std::string picture = imageFile;
    if (picture.empty()) {
        const std::string& named = sheet->text("texture");
        if (named.empty()) {
            ENGINE_LOG("SpriteFrameCache: \"%s\" names no picture", plistFile.c_str());
            return false;
        }
        // The folder comes from the sheet's resolved path, so the picture is looked for beside the
        // sheet that was found. A picture passed in as imageFile is used as given.
        picture = FileUtils::folderOf(FileUtils::shared().fullPathFor(plistFile)) + named;
    }
    Texture* texture = TextureCache::shared().load(picture);
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: no picture for \"%s\"", plistFile.c_str());
        return false;
    }
    return addSheet(sheet, texture, plistFile);
}

bool SpriteFrameCache::addSheet(const Dictionary* sheet, Texture* texture, const std::string& nameForLog) {
    const Dictionary* frames = sheet ? sheet->dictionary("frames") : nullptr;
    if (!frames || !texture) {
        ENGINE_LOG("SpriteFrameCache: \"%s\" has no frames", nameForLog.c_str());
        return false;
    }
    for (const auto& entry : *frames) {
        auto* frame = dynamic_cast<Dictionary*>(entry.value);
        Rect rect;
        // A malformed entry is logged and skipped while the others still load, so the result can
        // be true with frames left out. An entry that is not a dictionary fails the cast and ends
        // here too.
        if (!frame || !parseRect(frame->text("rect"), rect) || rect.size.width <= 0 ||
            rect.size.height <= 0) {
            ENGINE_LOG("SpriteFrameCache: frame \"%s\" of \"%s\" has no rect", entry.key.c_str(),
                       nameForLog.c_str());
            continue;
        }
        Point offset;
        parsePoint(frame->text("offset"), offset);
        // Starts as the trimmed size, which suits a picture without a trim.
        Size original = rect.size;
        parseSize(frame->text("originalSize"), original);
        frames_[entry.key] =
            SpriteFrame::create(texture, rect, frame->boolValue("rotated"), offset, original);
    }
    return true;
}

void SpriteFrameCache::addFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::frameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the map: a caller that keeps it past a removal or replacement
    // needs its own reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeFrame(const std::string& name) {
    // An unknown name does nothing. Sprites already showing the frame are unaffected, as they hold
    // the texture and copies of its values.
    frames_.erase(name);
}

}  // namespace engine
