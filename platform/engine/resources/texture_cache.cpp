/*
 * Keeps a table of textures, one reference per entry, and fills it either directly on the calling
 * thread or through a single worker. An asynchronous request joins requests_, and also toDecode_
 * when its file is neither cached nor already pending; the worker decodes it, marks it ready and
 * schedules deliver(), which takes ready requests from the head, makes their textures and calls
 * back. mutex_ guards what the worker shares: toDecode_, stopping_ and a queued request's image
 * and ready flag. tableMutex_ guards changes to textures_, while requests_ has no lock and belongs
 * to the rendering thread.
 */
#include "platform/engine/resources/texture_cache.h"

#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/image_files.h"

namespace engine {

struct TextureCache::Request {
    std::string fullPath;
    LoadCallback done;
    // Set and read on the rendering thread only, so it needs no lock.
    bool cancelled = false;
    // Written by the worker under the cache's mutex.
    bool ready = false;
    Image* image = nullptr;  // one reference, made on the worker, never pooled
    // The texture a cached or shared request will deliver, held so that freeing unused textures
    // before delivery cannot take it away.
    RefPtr<Texture> texture;
};

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

// The join is required: destroying a std::thread that is still joinable ends the process.
TextureCache::~TextureCache() {
    stopWorker();
}

// The path must have no entry yet, since the assignment overwrites the old pointer without
// releasing its reference. Both callers look the path up first.
Texture* TextureCache::addDecoded(Image* image, const std::string& fullPath) {
    Texture* texture = Texture::createWithImage(image, defaultFormat_);
    if (!texture) return nullptr;
    texture->setSourceFile(fullPath);
    texture->retain();
    // Taken only once the texture is complete, so a worker's lookup does not wait while it is
    // being made.
    std::lock_guard<std::mutex> lock(tableMutex_);
    // Workers may find it from now on.
    texture->markShared();
    textures_[fullPath] = texture;
    return texture;
}

Texture* TextureCache::load(const std::string& file) {
    if (file.empty()) {
        ENGINE_LOG("TextureCache: no file name");
        return nullptr;
    }
    std::string fullPath = imageFullPath(file);
    // Reading without the lock is allowed here because this same thread makes all changes to the
    // table.
    auto it = textures_.find(fullPath);
    if (it != textures_.end()) return it->second;
    RefPtr<Image> image = Image::createFromFile(fullPath);
    if (!image) {
        ENGINE_LOG("TextureCache: cannot load \"%s\"", file.c_str());
        return nullptr;
    }
    return addDecoded(image, fullPath);
}

Texture* TextureCache::addImage(Image* image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // The cache's default format is not passed on, so setDefaultPixelFormat has no influence on
    // images added under a key.
    Texture* texture = Texture::createWithImage(image);
    if (!texture) {
        ENGINE_LOG("TextureCache: no texture for \"%s\"", key.c_str());
        return nullptr;
    }
    texture->keepImage(image);
    texture->retain();
    std::lock_guard<std::mutex> lock(tableMutex_);
    texture->markShared();
    textures_[key] = texture;
    return texture;
}

// When the key is taken, the passed texture is neither retained nor stored, so callers must go on
// with the returned pointer rather than their own.
Texture* TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture) return nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    texture->retain();
    std::lock_guard<std::mutex> lock(tableMutex_);
    texture->markShared();
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    // The exact key wins, and the path is resolved only after it misses.
    if (it == textures_.end()) it = textures_.find(imageFullPath(key));
    return it == textures_.end() ? nullptr : it->second;
}

Texture* TextureCache::cachedTexture(const std::string& key, const std::string& fullPath) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const std::string fullPath = imageFullPath(key);
    Texture* texture = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        auto it = textures_.find(key);
        if (it == textures_.end()) it = textures_.find(fullPath);
        if (it == textures_.end()) return;
        texture = it->second;
        textures_.erase(it);
    }
    // The last release destroys the texture, so it happens after the lock is let go.
    texture->release();
}

// Searches by pointer and drops one entry with its one reference. A texture entered under two keys
// loses just the first in key order.
void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        auto it = textures_.begin();
        while (it != textures_.end() && it->second != texture) ++it;
        if (it == textures_.end()) return;
        textures_.erase(it);
    }
    texture->release();
}

void TextureCache::removeAll() {
    std::map<std::string, Texture*> all;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        // Swapping keeps the lock short and leaves the table already empty when the releases
        // begin.
        all.swap(textures_);
    }
    for (auto& entry : all) entry.second->release();
}

void TextureCache::removeUnused() {
    // A worker may retain a texture between the count test and the erase: the lock keeps the two
    // together, and the releases wait until it is let go.
    std::vector<Texture*> unused;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        for (auto it = textures_.begin(); it != textures_.end();) {
            // A count of one is the table's own reference.
            if (it->second->referenceCount() == 1) {
                unused.push_back(it->second);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Texture* texture : unused) texture->release();
}

void TextureCache::logContents() const {
    size_t total = 0;
    for (const auto& entry : textures_) {
        const Texture* t = entry.second;
        // Each line rounds down to whole KB while the total adds exact bytes: two textures of 1536
        // bytes show 1 KB each but add 3072 to the total.
        ENGINE_LOG("\"%s\" references=%u name=%u %d x %d => %zu KB", entry.first.c_str(), t->referenceCount(),
                   t->name(), t->pixelWidth(), t->pixelHeight(), t->byteCount() / 1024);
        total += t->byteCount();
    }
    ENGINE_LOG("TextureCache: %zu textures, %.2f MB in all", textures_.size(),
               double(total) / (1024.0 * 1024.0));
}

// --- asynchronous loading ---------------------------------------------------------------------

void TextureCache::loadAsync(const std::string& file, const LoadCallback& done) {
    auto request = std::make_shared<Request>();
    request->fullPath = imageFullPath(file);
    request->done = done;
    // Balanced by the release in deliver(), or in reset() for requests that never complete.
    if (Ref* target = done.target()) target->retain();

    // Cached files, and files an earlier request is already loading, need no decoding: by the time
    // this request reaches the head of the queue the earlier one has filled the cache.
    request->texture = textureForKey(request->fullPath);
    bool shared = request->texture != nullptr;
    // Runs before the push, so the request cannot match itself.
    for (const auto& earlier : requests_) shared = shared || earlier->fullPath == request->fullPath;
    requests_.push_back(request);
    if (shared || file.empty()) {
        // No lock is needed, as this request never enters toDecode_ and the worker cannot see it.
        // An empty name takes this way too, so that it also completes from deliver() and not
        // inside this call.
        request->ready = true;
        Director::shared().scheduler().runOnRenderingThread([] { TextureCache::shared().deliver(); });
        return;
    }
    startWorker();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        toDecode_.push_back(request);
    }
    wake_.notify_one();
}

// Only sets a flag: the request keeps its place and is still decoded and added to the cache, so
// later requests sharing its file get their texture.
void TextureCache::cancelAsync(const void* owner) {
    for (auto& request : requests_) {
        if (request->done.owner() == owner) request->cancelled = true;
    }
}

void TextureCache::startWorker() {
    if (worker_.joinable()) return;
    // Written without the lock because no worker is running at this point.
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void TextureCache::stopWorker() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Requests dropped here never become ready; they stay in requests_ until reset() clears
        // them. A decode already under way is finished before the join returns.
        toDecode_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void TextureCache::workerLoop() {
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !toDecode_.empty(); });
            // Stopping comes before any work still queued.
            if (stopping_) return;
            request = toDecode_.front();
            toDecode_.pop_front();
        }
        // Made here, so never handed to the release pool (which belongs to the rendering thread).
        Image* image = new Image();
        if (!image->initWithFile(request->fullPath)) {
            delete image;
            // A failed decode is still marked ready below, with a null image; otherwise it would
            // block the head of the queue for good.
            image = nullptr;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            request->image = image;
            request->ready = true;
        }
        Director::shared().scheduler().runOnRenderingThread([] { TextureCache::shared().deliver(); });
    }
}

// Drains the queue until its head is not ready. If A is decoding and B, requested after it, is
// cached, the call made for B returns at A; the call after A's decode then completes A and B in
// that order.
void TextureCache::deliver() {
    while (!requests_.empty()) {
        std::shared_ptr<Request> request = requests_.front();
        Image* image = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!request->ready) return;
            image = request->image;
            request->image = nullptr;
        }
        // Removed before the callback runs, so a callback that starts another load finds a
        // consistent queue. The local pointer keeps the request alive.
        requests_.pop_front();
        // The second lookup serves requests that waited for an earlier one, and files loaded
        // synchronously meanwhile; in that case the decoded image is simply released.
        Texture* texture = request->texture ? request->texture.get() : textureForKey(request->fullPath);
        if (!texture && image) texture = addDecoded(image, request->fullPath);
        if (image) image->release();
        // Later requests for the same file get this texture even if a completion frees it first.
        for (auto& later : requests_) {
            if (later->fullPath == request->fullPath && !later->texture) later->texture = texture;
        }
        if (!texture) ENGINE_LOG("TextureCache: cannot load \"%s\"", request->fullPath.c_str());
        Ref* target = request->done.target();
        if (!request->cancelled && request->done) request->done(texture);
        // Cancelled requests release their target too, and only after the callback has returned.
        if (target) target->release();
    }
}

void TextureCache::reset() {
    // Must come first: once the worker has joined, the images below can be read without the lock.
    // Callbacks are not run, and a deliver() still scheduled finds an empty queue and returns.
    stopWorker();
    for (auto& request : requests_) {
        if (request->image) request->image->release();
        if (Ref* target = request->done.target()) target->release();
    }
    requests_.clear();
    removeAll();
    defaultFormat_ = PixelFormat::RGBA8888;
}

}  // namespace engine
