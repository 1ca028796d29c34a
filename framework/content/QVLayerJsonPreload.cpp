/*
 * Runs each preload request through a worker thread and the rendering thread in turn. asyncPreload
 * puts a request in requestQueue; the worker lists its pictures and skeleton files and puts the
 * result in resultQueue, where the frame timer takes it and starts the picture loads. When these
 * have all answered, a result with skeletons goes back to the worker as a second request, and
 * other results are delivered by doCallback. Each queue has its own mutex, and the two are not
 * held together. The counters and currentResult have no lock, so they belong to the rendering
 * thread.
 */
#include "framework/content/QVLayerJsonPreload.h"

#include <cjson/cJSON.h>

#include <cstring>
#include <thread>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "framework/content/jx.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/page_texture.h"

namespace {

engine::Scheduler& scheduler() {
    return engine::Director::shared().scheduler();
}

// Pictures outside the asset folders (absolute paths, drive letters) are not preloaded.
bool isRelativePath(const std::string& path) {
    // Needs two characters because index 1 is read: "ui/a.png" passes, while "/data/a.png",
    // "C:/a.png", "" and "a" are turned away.
    return path.size() > 1 && path[0] != '/' && path[1] != ':';
}

void addPath(PreloadJsonResourceInfo& result, const std::string& path) {
    // The set merges repeats, so a picture used by many widgets is loaded, and counted, once.
    if (isRelativePath(path)) result.texturePaths.insert(path);
}

void addOptionsPath(PreloadJsonResourceInfo& result, const cJSON* options, const char* member) {
    if (const char* path = QVLayerJson::getJsonOptionsPath(options, member)) addPath(result, path);
}

// The preloader reports nothing, whatever it is given: missing files are passed over before the
// file reader would log them, and text that is not JSON is dropped without a line.
std::unique_ptr<char[]> readQuietly(const std::string& file, int* length) {
    if (file.empty() || !engine::FileUtils::shared().exists(file)) return nullptr;
    return jx::_Util_readFile(file, length);
}

jx::JsonPtr readJsonQuietly(const std::string& file) {
    int length = 0;
    std::unique_ptr<char[]> text = readQuietly(file, &length);
    if (!text) return nullptr;
    // cJSON copies the strings it keeps, so the text buffer may go when this returns. Text that
    // does not parse gives a null document, the same answer as a missing file.
    return jx::JsonPtr(cJSON_ParseWithLength(text.get(), static_cast<size_t>(length)));
}

}  // namespace

QVLayerJsonPreload* QVLayerJsonPreload::getInstance() {
    // Never destroyed: the detached worker may be waiting on it while the process ends.
    static QVLayerJsonPreload* instance = [] {
        // Made before the preloader because the constructor below starts the worker, which uses
        // this cache.
        QVSkeletonDataCache::getInstance();
        return new QVLayerJsonPreload();
    }();
    return instance;
}

QVLayerJsonPreload::QVLayerJsonPreload() {
    // Started in the constructor's body, when the mutexes, signals and queues the thread uses are
    // already built.
    std::thread([this] { parseJsonThreadRun(); }).detach();
}

// ---- queueing (rendering thread) -------------------------------------------------------------

void QVLayerJsonPreload::asyncPreload(const std::string& layoutFile, void* userData,
                                      const PreloadCallback& callback) {
    // The atlas name stays empty, which is how the worker tells a layout from a skeleton request.
    auto request = std::make_unique<PreloadInfo>();
    request->preloadJsonFile = layoutFile;
    request->preloadUserData = userData;
    request->preloadCallback = callback;
    asyncPreload(std::move(request));
}

void QVLayerJsonPreload::asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile,
                                           void* userData, const PreloadCallback& callback) {
    auto request = std::make_unique<PreloadInfo>();
    request->preloadJsonFile = jsonFile;
    request->preloadAtlasFile = atlasFile;
    request->preloadUserData = userData;
    request->preloadCallback = callback;
    asyncPreload(std::move(request));
}

// Takes new requests and also the second phase of a result whose pictures are loaded. Call it on
// the rendering thread, since pendingCount is changed here without a lock.
void QVLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> request) {
    if (!request) return;
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        requestQueue.push_back(std::move(request));
    }
    requestSignal.notify_one();
    // Only the step from 0 to 1 starts the timer: a second request makes the count 2 and finds it
    // running. The timer takes one off for each result it picks up and stops itself at 0.
    if (pendingCount++ == 0)
        scheduler().schedule(engine::bindMember(this, &QVLayerJsonPreload::onCheckPreloadTimer), 0);
}

bool QVLayerJsonPreload::isTimerScheduled() const {
    auto* self = const_cast<QVLayerJsonPreload*>(this);
    return scheduler().isScheduled(engine::bindMember(self, &QVLayerJsonPreload::onCheckPreloadTimer));
}

void QVLayerJsonPreload::unscheduleTimer() {
    scheduler().unschedule(engine::bindMember(this, &QVLayerJsonPreload::onCheckPreloadTimer));
}

// ---- the worker ------------------------------------------------------------------------------

void QVLayerJsonPreload::parseJsonThreadRun() {
    // Skeletons are built here: their atlas pages must only look up what the rendering thread
    // already loaded.
    skeleton::PageLookupOnly lookupOnly;
    for (;;) {
        std::unique_ptr<PreloadInfo> request;
        {
            std::unique_lock<std::mutex> lock(requestMutex);
            // The condition is checked before sleeping and after each wake, so a signal sent while
            // the worker was busy is not lost and a spurious wake does no harm.
            requestSignal.wait(lock, [this] { return !requestQueue.empty(); });
            request = std::move(requestQueue.front());
            requestQueue.pop_front();
            // Set under the same lock as the pop, so reset cannot find the worker idle while it
            // already holds a request.
            workerBusy = true;
        }

        std::unique_ptr<PreloadJsonResourceInfo> result;
        if (request->phaseOneResult) {
            // Takes back ownership of the result, which travelled as a raw pointer that
            // PreloadInfo does not delete.
            result.reset(request->phaseOneResult);
            engine::FileUtils& files = engine::FileUtils::shared();
            for (const auto& [jsonFile, atlasFile] : result->skeletonFiles) {
                // A pair with a file missing is passed over; the result still goes on and its
                // requester is still called.
                if (files.exists(jsonFile) && files.exists(atlasFile))
                    QVSkeletonDataCache::getInstance()->addSkeletonData(jsonFile, atlasFile);
            }
            // Tells the timer to deliver this result at once instead of loading its pictures a
            // second time.
            result->skeletonsReady = true;
            // Frees only the internal carrier. The requester's own PreloadInfo sits in the
            // result's preloadRequest.
            request.reset();
        } else {
            result = std::make_unique<PreloadJsonResourceInfo>();
            if (request->preloadAtlasFile.empty())
                parseJson(request->preloadJsonFile, *result);
            else
                parseSpineJson(*request, *result);
            result->preloadRequest = std::move(request);
        }

        {
            // The result is queued before workerBusy is cleared. Once reset sees the worker idle,
            // the last result is therefore in the queue and gets cleared with the others.
            std::lock_guard<std::mutex> lock(resultMutex);
            resultQueue.push_back(std::move(result));
        }
        {
            std::lock_guard<std::mutex> lock(requestMutex);
            workerBusy = false;
        }
        workerIdle.notify_all();
    }
}

// A layout that cannot be read or parsed leaves the result empty. The request still runs to its
// end and the requester is called as usual.
void QVLayerJsonPreload::parseJson(const std::string& layoutFile, PreloadJsonResourceInfo& result) {
    jx::JsonPtr document = readJsonQuietly(layoutFile);
    if (!document) return;
    const cJSON* sheets = jx::Json_getItem(document.get(), "textures");
    const cJSON* pictures = jx::Json_getItem(document.get(), "texturesPng");
    const int count = jx::Json_getSize(sheets);
    // The same test the loader makes: sprite sheets replace the widgets' own pictures.
    const bool atlasMode = count > 0 && jx::Json_getSize(pictures) == count;
    if (atlasMode) {
        // Sheet pictures are named relative to the layout's folder, while the widgets' own paths
        // are used as written.
        const std::string folder = QVUtils::getFilePath(layoutFile);
        for (int i = 0; i < count; ++i) {
            const cJSON* picture = jx::Json_getItemAt(pictures, i);
            if (cJSON_IsString(picture)) addPath(result, folder + picture->valuestring);
        }
    }
    // The tree is walked in atlas mode too, because skeletons are listed whether or not sheets
    // replace the widgets' pictures.
    parseJsonNode(jx::Json_getItem(document.get(), "widgetTree"), atlasMode, result);
}

void QVLayerJsonPreload::parseJsonNode(const cJSON* widget, bool atlasMode, PreloadJsonResourceInfo& result) {
    if (!widget) return;
    const cJSON* options = jx::Json_getItem(widget, "options");
    switch (QVLayerJson::getJsonNodeType(widget)) {
        case JsonNodeType_ImageView:
            if (!atlasMode) addOptionsPath(result, options, "fileNameData");
            break;
        case JsonNodeType_LabelBMFont:
            if (!atlasMode) {
                if (const char* path = QVLayerJson::getJsonOptionsPath(options, "fileNameData")) {
                    // A bitmap font's page is taken to be its file with the picture's extension.
                    std::string picture = path;
                    QVUtils::replace(picture, ".fnt", ".png");
                    addPath(result, picture);
                }
            }
            break;
        case JsonNodeType_Button:
            if (!atlasMode) {
                addOptionsPath(result, options, "normalData");
                addOptionsPath(result, options, "pressedData");
                addOptionsPath(result, options, "disabledData");
            }
            break;
        case JsonNodeType_JXSpineView: {
            const char* text = jx::Json_getString(options, "customProperty", nullptr);
            // The property is JSON text held inside a JSON string, so it is parsed again. The two
            // names read from it point into this document, which must live until they are copied
            // into the result.
            jx::JsonPtr property(text ? cJSON_Parse(text) : nullptr);
            const char* jsonFile = jx::Json_getString(property.get(), "JsonFile", nullptr);
            const char* atlasFile = jx::Json_getString(property.get(), "AtlasFile", nullptr);
            if (jsonFile && atlasFile) {
                parseAtlasFile(atlasFile, result);
                result.skeletonFiles.emplace(jsonFile, atlasFile);
            }
            break;
        }
        default:
            break;
    }
    const cJSON* children = jx::Json_getItem(widget, "children");
    const int count = jx::Json_getSize(children);
    for (int i = 0; i < count; ++i) parseJsonNode(jx::Json_getItemAt(children, i), atlasMode, result);
}

void QVLayerJsonPreload::parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo& result) {
    int length = 0;
    std::unique_ptr<char[]> text = readQuietly(atlasFile, &length);
    if (!text) return;
    const std::string folder = QVUtils::getFilePath(atlasFile);
    // A page name is a line that follows an empty one; text after the last line feed is ignored.
    bool afterEmptyLine = false;
    const char* cursor = text.get();
    const char* end = cursor + length;
    while (cursor < end) {
        const char* feed =
            static_cast<const char*>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
        if (!feed) break;
        const char* lineEnd = feed;
        // Drops the carriage return so that an empty line in a CRLF file counts as empty. The
        // first test keeps the look back from leaving the line.
        if (lineEnd > cursor && lineEnd[-1] == '\r') --lineEnd;
        const std::string line(cursor, lineEnd);
        if (line.empty()) {
            afterEmptyLine = true;
        } else {
            // With the lines "", "hero.png", "size: 64,64", the empty one sets the flag,
            // "hero.png" is added with the atlas folder in front and clears it, and the size line
            // is ignored.
            if (afterEmptyLine) addPath(result, folder + line);
            afterEmptyLine = false;
        }
        cursor = feed + 1;
    }
}

void QVLayerJsonPreload::parseSpineJson(const PreloadInfo& request, PreloadJsonResourceInfo& result) {
    parseAtlasFile(request.preloadAtlasFile, result);
    result.skeletonFiles.emplace(request.preloadJsonFile, request.preloadAtlasFile);
}

// ---- the rendering thread --------------------------------------------------------------------

void QVLayerJsonPreload::onCheckPreloadTimer(float) {
    // One result loads at a time; the others wait in resultQueue, so currentResult is not replaced
    // under running loads.
    if (loadingTextures) return;
    std::unique_ptr<PreloadJsonResourceInfo> result;
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        if (resultQueue.empty()) return;
        result = std::move(resultQueue.front());
        resultQueue.pop_front();
    }
    if (result->skeletonsReady) {
        doCallback(result.release());
    } else {
        loadedImages = 0;
        // Set with the counter and currentResult before any load starts, because a completion may
        // arrive during the loop.
        loadingTextures = true;
        currentResult = std::move(result);
        if (currentResult->texturePaths.empty()) {
            // No load would ever answer here, so one completion without a texture is made by hand
            // to reach the common ending.
            onAsyncLoadImageCallback(nullptr);
        } else {
            // Copied: a completion may end the loading before the loop does.
            const std::set<std::string> paths = currentResult->texturePaths;
            for (const std::string& path : paths)
                engine::TextureCache::shared().loadAsync(
                    path, engine::bindMember(this, &QVLayerJsonPreload::onAsyncLoadImageCallback));
        }
    }
    // Counts results taken, not delivered. A lone layout with skeletons goes 1, 0 while its
    // pictures load, 1 for the second phase, then 0. Lowering it after doCallback keeps the timer
    // scheduled when the callback queues another request.
    if (--pendingCount == 0) unscheduleTimer();
}

void QVLayerJsonPreload::onAsyncLoadImageCallback(engine::Texture* texture) {
    // A completion that arrives when nothing is loading is dropped.
    if (!currentResult) return;
    if (texture) currentResult->loadedTextures.emplace_back(texture);
    // Pictures that failed count as well; otherwise one missing file would hold up the queue for
    // good.
    ++loadedImages;
    // At least: a result without pictures counts its one call made at once.
    if (loadedImages >= static_cast<int>(currentResult->texturePaths.size()))
        scheduler().scheduleOnce(engine::bindMember(this, &QVLayerJsonPreload::onAsyncLoadImageAllCompleted),
                                 0);
}

void QVLayerJsonPreload::onAsyncLoadImageAllCompleted(float) {
    if (!currentResult) return;
    // The loading state is cleared before the result is passed on, so a callback that queues more
    // work finds the preloader free.
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(currentResult);
    loadingTextures = false;
    if (!result->skeletonFiles.empty()) {
        auto request = std::make_unique<PreloadInfo>();
        // Ownership leaves the smart pointer here; the worker takes it back, or reset deletes it.
        request->phaseOneResult = result.release();
        asyncPreload(std::move(request));
    } else {
        doCallback(result.release());
    }
}

// Takes ownership of the result. The request, its callback and the held textures are freed only
// after the callback has returned.
void QVLayerJsonPreload::doCallback(PreloadJsonResourceInfo* result) {
    std::unique_ptr<PreloadJsonResourceInfo> owned(result);
    PreloadInfo* request = owned->preloadRequest.get();
    if (request && request->preloadCallback) {
        const std::string file = request->preloadJsonFile;
        request->preloadCallback(file, request->preloadUserData);
    }
}

void QVLayerJsonPreload::reset() {
    std::deque<std::unique_ptr<PreloadInfo>> requests;
    {
        std::unique_lock<std::mutex> lock(requestMutex);
        // Waiting releases requestMutex so the worker can finish. The queue is emptied under the
        // same lock, before the worker can take another request.
        workerIdle.wait(lock, [this] { return !workerBusy; });
        requests.swap(requestQueue);
    }
    // The raw second-phase results would leak with their carriers; for ordinary requests the
    // pointer is null and the delete does nothing.
    for (auto& request : requests) delete request->phaseOneResult;
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        resultQueue.clear();
    }
    engine::TextureCache::shared().cancelAsync(this);
    unscheduleTimer();
    // A completion already scheduled would otherwise fire later and could end the next result's
    // loading too early.
    scheduler().unschedule(engine::bindMember(this, &QVLayerJsonPreload::onAsyncLoadImageAllCompleted));
    // Must return to zero, or the next request would not start the timer.
    pendingCount = 0;
    loadingTextures = false;
    loadedImages = 0;
    currentResult.reset();
}
