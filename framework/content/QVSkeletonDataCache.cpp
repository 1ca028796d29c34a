#include "framework/content/QVSkeletonDataCache.h"

#include "platform/skeleton/skeleton_json.h"

QVSkeletonData* QVSkeletonData::create(skeleton::SkeletonData* data, std::unique_ptr<skeleton::Atlas> atlas) {
    if (!data) return nullptr;
    auto* record = new QVSkeletonData();
    record->rawSkeletonData = data;
    record->skeletonAtlas = std::move(atlas);
    record->autorelease();
    return record;
}

QVSkeletonDataCache* QVSkeletonDataCache::getInstance() {
    // Never destroyed: records may be released from static destructors of other modules.
    static QVSkeletonDataCache* instance = new QVSkeletonDataCache();
    return instance;
}

QVSkeletonDataCache::~QVSkeletonDataCache() {
    removeUnusedSkeletonData();
}

QVSkeletonData* QVSkeletonDataCache::getSkeletonData(const std::string& jsonFile) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = skeletonRecords.find(jsonFile);
    return it == skeletonRecords.end() ? nullptr : it->second;
}

QVSkeletonData* QVSkeletonDataCache::addSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile) {
    if (QVSkeletonData* stored = getSkeletonData(jsonFile)) return stored;

    // Parsed outside the lock; the atlas goes with the unique_ptr when the skeleton fails.
    std::unique_ptr<skeleton::Atlas> atlas = skeleton::Atlas::readFile(atlasFile);
    if (!atlas) return nullptr;
    engine::RefPtr<skeleton::SkeletonData> data = skeleton::readSkeletonFile(jsonFile, *atlas);
    if (!data) return nullptr;
    QVSkeletonData* record = QVSkeletonData::create(data.get(), std::move(atlas));

    std::lock_guard<std::mutex> lock(cacheMutex);
    QVSkeletonData*& slot = skeletonRecords[jsonFile];
    // Another thread may have stored one meanwhile: the new record replaces it, and the cache's
    // reference on the old one goes.
    if (slot) slot->release();
    record->retain();
    slot = record;
    return record;
}

bool QVSkeletonDataCache::addSkeletonData(const std::string& jsonFile, skeleton::SkeletonData* data,
                                          std::unique_ptr<skeleton::Atlas>& atlas) {
    if (!data) return false;
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (skeletonRecords.count(jsonFile)) return false;
    QVSkeletonData* record = QVSkeletonData::create(data, std::move(atlas));
    record->retain();
    skeletonRecords[jsonFile] = record;
    return true;
}

void QVSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (auto it = skeletonRecords.begin(); it != skeletonRecords.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = skeletonRecords.erase(it);
        } else {
            ++it;
        }
    }
}

size_t QVSkeletonDataCache::recordCount() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    return skeletonRecords.size();
}
