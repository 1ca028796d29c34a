// Parsed skeletons shared by many skeleton nodes: records of (skeleton data, the atlas it was read
// with), keyed by the skeleton JSON file name. The layout loader asks here first for every
// skeleton widget; the preloader may fill it from its worker thread, so the map is guarded by a
// mutex that is never held while files are parsed. Depends on the skeleton runtime.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_data.h"

// One parsed skeleton and its atlas, both freed with the record. Skeleton nodes made on a record
// hold a reference to it.
class QVSkeletonData : public engine::Ref {
  public:
    // Null when data is null.
    static QVSkeletonData* create(skeleton::SkeletonData* data, std::unique_ptr<skeleton::Atlas> atlas);
    // The same, never handed to the release pool: the caller owns the one reference. Records made
    // off the rendering thread are made this way.
    static QVSkeletonData* createOwned(skeleton::SkeletonData* data, std::unique_ptr<skeleton::Atlas> atlas);

    skeleton::SkeletonData* getRawSkeletonData() const { return rawSkeletonData.get(); }
    skeleton::Atlas* getSkeletonAtlas() const { return skeletonAtlas.get(); }

    engine::RefPtr<skeleton::SkeletonData> rawSkeletonData;
    std::unique_ptr<skeleton::Atlas> skeletonAtlas;

  private:
    QVSkeletonData() = default;
};

class QVSkeletonDataCache {
  public:
    // Created on first use; make the first call on the rendering thread.
    static QVSkeletonDataCache* getInstance();
    ~QVSkeletonDataCache();

    // The stored record, or null.
    QVSkeletonData* getSkeletonData(const std::string& jsonFile);
    // The stored record; otherwise reads the atlas and the skeleton (outside the lock) and stores
    // a new record. Null, storing nothing, when either file cannot be read. Safe on the preloader's
    // worker: there the atlas pages only look their textures up, the record enters the map with
    // its one reference, and whatever holds GL objects (a replaced record, a failed atlas) is let
    // go on the rendering thread.
    QVSkeletonData* addSkeletonData(const std::string& jsonFile, const std::string& atlasFile);
    // The same, in the background through the layout preloader: its worker builds the record once
    // the atlas pages are in the texture cache, and `done` runs on the rendering thread with
    // (json file, atlas file, userData). `done` may be empty.
    using AsyncCallback =
        std::function<void(const std::string& jsonFile, const std::string& atlasFile, void* userData)>;
    void addSkeletonDataAsync(const std::string& jsonFile, const std::string& atlasFile, void* userData,
                              const AsyncCallback& done);
    // Stores a record made on the given data and atlas; false (taking neither) when the name is
    // already cached or data is null.
    bool addSkeletonData(const std::string& jsonFile, skeleton::SkeletonData* data,
                         std::unique_ptr<skeleton::Atlas>& atlas);
    // Releases every record that only the cache references.
    void removeUnusedSkeletonData();
    size_t recordCount();

  private:
    QVSkeletonDataCache() = default;

    std::mutex cacheMutex;
    std::map<std::string, QVSkeletonData*> skeletonRecords;  // one reference each
};
