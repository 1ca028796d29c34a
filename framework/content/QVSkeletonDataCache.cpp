/*
 * Hands out shared parsed skeletons by JSON file name, reading the atlas and then the skeleton
 * when the name is not stored yet. The map owns one reference to each record and the pointers
 * returned are borrowed, so a user who keeps one must retain it. Map access is locked but parsing
 * is not: two threads may build the same record, and the later one takes the place. Records that
 * nobody else references stay until removeUnusedSkeletonData runs.
 */
#include "framework/content/QVSkeletonDataCache.h"

#include "framework/content/QVLayerJsonPreload.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/skeleton/page_texture.h"
#include "platform/skeleton/skeleton_json.h"

namespace {

// The preloader's worker reads atlases in look-up-only mode; nothing it lets go may free a texture
// there, so such objects are handed to the rendering thread.
bool offRenderingThread() {
    return skeleton::PageLookupOnly::active();
}

// On the rendering thread autorelease, not release, keeps a pointer fetched earlier usable until
// the pool drains. From the worker the map's reference is dropped when the queued call runs.
void releaseOnRenderingThread(QVSkeletonData* record) {
    if (!offRenderingThread()) {
        record->autorelease();
        return;
    }
    engine::Director::shared().scheduler().runOnRenderingThread([record] { record->release(); });
}

}  // namespace

// The count starts at the one from new, which passes to the caller; rawSkeletonData takes a
// reference of its own. With null data the atlas is freed all the same, as it was passed by value.
QVSkeletonData* QVSkeletonData::createOwned(skeleton::SkeletonData* data,
                                            std::unique_ptr<skeleton::Atlas> atlas) {
    if (!data) return nullptr;
    auto* record = new QVSkeletonData();
    record->rawSkeletonData = data;
    record->skeletonAtlas = std::move(atlas);
    return record;
}

QVSkeletonData* QVSkeletonData::create(skeleton::SkeletonData* data, std::unique_ptr<skeleton::Atlas> atlas) {
    QVSkeletonData* record = createOwned(data, std::move(atlas));
    if (record) record->autorelease();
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
    // getSkeletonData takes cacheMutex itself, and std::mutex is not recursive, so this call must
    // stay outside any lock on it.
    if (QVSkeletonData* stored = getSkeletonData(jsonFile)) return stored;

    // Parsed outside the lock.
    std::unique_ptr<skeleton::Atlas> atlas = skeleton::Atlas::readFile(atlasFile);
    if (!atlas) return nullptr;
    engine::RefPtr<skeleton::SkeletonData> data = skeleton::readSkeletonFile(jsonFile, *atlas);
    if (!data) {
        // Its pages hold textures.
        if (offRenderingThread()) {
            std::shared_ptr<skeleton::Atlas> unused(atlas.release());
            engine::Director::shared().scheduler().runOnRenderingThread(
                [unused]() mutable { unused.reset(); });
        }
        return nullptr;
    }
    // The map takes the one reference; nothing here touches the rendering thread's pool.
    QVSkeletonData* record = QVSkeletonData::createOwned(data.get(), std::move(atlas));

    QVSkeletonData* replaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        // operator[] puts in null for a new name, so replaced stays null unless a record was
        // stored since the look-up above.
        QVSkeletonData*& slot = skeletonRecords[jsonFile];
        // Another thread may have stored one meanwhile: the new record replaces it.
        replaced = slot;
        slot = record;
    }
    if (replaced) releaseOnRenderingThread(replaced);
    return record;
}

void QVSkeletonDataCache::addSkeletonDataAsync(const std::string& jsonFile, const std::string& atlasFile,
                                               void* userData, const AsyncCallback& done) {
    // The lambda copies atlasFile and done because it may run long after this call returns; the
    // preloader hands back only the JSON name and userData.
    QVLayerJsonPreload::getInstance()->asyncPreloadSpine(
        jsonFile, atlasFile, userData, [atlasFile, done](const std::string& file, void* data) {
            if (done) done(file, atlasFile, data);
        });
}

bool QVSkeletonDataCache::addSkeletonData(const std::string& jsonFile, skeleton::SkeletonData* data,
                                          std::unique_ptr<skeleton::Atlas>& atlas) {
    if (!data) return false;
    std::lock_guard<std::mutex> lock(cacheMutex);
    // Unlike the overload that reads files, the first record stays. Both checks come before the
    // move, so on false the caller's atlas pointer is untouched.
    if (skeletonRecords.count(jsonFile)) return false;
    QVSkeletonData* record = QVSkeletonData::create(data, std::move(atlas));
    // create leaves its reference to the pool, so the map needs one of its own. Until the pool
    // drains, removeUnusedSkeletonData passes the record over.
    record->retain();
    skeletonRecords[jsonFile] = record;
    return true;
}

void QVSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (auto it = skeletonRecords.begin(); it != skeletonRecords.end();) {
        // A count of 1 is the map's own reference. A record just read from files also stands at 1,
        // so its user must retain it before this runs.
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
