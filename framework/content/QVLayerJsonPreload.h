// QVLayerJsonPreload: loads in the background what a layout file or a skeleton will need. A worker
// thread reads the layout and atlas files and lists their pictures and skeletons; the rendering
// thread loads the pictures through the texture cache's asynchronous loader; the worker then builds
// the skeletons into QVSkeletonDataCache (their pages already cached by then), and the requester's
// callback runs on the rendering thread. Results are served one at a time, in request order.
// Depends on the JSON reader, the texture cache, the scheduler and the skeleton data cache.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/texture.h"

struct cJSON;

struct PreloadJsonResourceInfo;

// Called on the rendering thread with the request's JSON file and its user data.
using PreloadCallback = std::function<void(const std::string& jsonFile, void* userData)>;

// One request.
struct PreloadInfo {
    std::string preloadJsonFile;   // the layout or skeleton JSON file
    std::string preloadAtlasFile;  // a skeleton's atlas; "" for a layout
    void* preloadUserData = nullptr;
    PreloadCallback preloadCallback;  // may be empty
    // Set only on the internal request that sends a result back to the worker for its skeletons.
    PreloadJsonResourceInfo* phaseOneResult = nullptr;
};

// What a request needs, and how far it got.
struct PreloadJsonResourceInfo {
    std::unique_ptr<PreloadInfo> preloadRequest;
    std::set<std::string> texturePaths;
    // Skeleton JSON file to its atlas; the first atlas named for a file wins.
    std::map<std::string, std::string> skeletonFiles;
    bool skeletonsReady = false;
    // The pictures loaded for it, held until it is delivered: freeing unused textures between the
    // two phases must not take the skeletons' pages away. Released on the rendering thread.
    std::vector<engine::RefPtr<engine::Texture>> loadedTextures;
};

class QVLayerJsonPreload : public engine::Ref {
  public:
    // The one preloader, made (with the skeleton cache before it) on the first call, which belongs
    // on the rendering thread. Its worker runs for the life of the process.
    static QVLayerJsonPreload* getInstance();

    void asyncPreload(const std::string& layoutFile, void* userData, const PreloadCallback& callback);
    void asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile, void* userData,
                           const PreloadCallback& callback);
    void asyncPreload(std::unique_ptr<PreloadInfo> request);

    // Rendering thread, every frame while requests are pending.
    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback(engine::Texture* texture);
    void onAsyncLoadImageAllCompleted(float dt);

    // What the worker collects for a request; exposed for tests.
    static void parseJson(const std::string& layoutFile, PreloadJsonResourceInfo& result);
    static void parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo& result);
    static void parseSpineJson(const PreloadInfo& request, PreloadJsonResourceInfo& result);

    int getPendingCount() const { return pendingCount; }
    bool isTimerScheduled() const;
    // Tests: waits until the worker is idle, then forgets every queued request and result and the
    // one loading; nothing is called back.
    void reset();

  private:
    QVLayerJsonPreload();
    ~QVLayerJsonPreload() override = default;

    void parseJsonThreadRun();
    static void parseJsonNode(const cJSON* widget, bool atlasMode, PreloadJsonResourceInfo& result);
    void doCallback(PreloadJsonResourceInfo* result);
    void unscheduleTimer();

    std::deque<std::unique_ptr<PreloadInfo>> requestQueue;             // requestMutex
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> resultQueue;  // resultMutex
    std::mutex requestMutex;
    std::mutex resultMutex;
    std::condition_variable requestSignal;
    // The worker holds a request it took (requestMutex); reset waits on workerIdle for it.
    bool workerBusy = false;
    std::condition_variable workerIdle;

    // Rendering thread only.
    int pendingCount = 0;
    bool loadingTextures = false;
    int loadedImages = 0;
    std::unique_ptr<PreloadJsonResourceInfo> currentResult;
};
