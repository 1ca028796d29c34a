// The texture cache: textures by the full path of their file, or by a caller's key for pictures
// made in memory (screenshots, canvas captures). Loads synchronously or through a worker thread
// that reads and decodes; GL uploads and completions always happen on the rendering thread, in
// request order. Holds one reference to each texture; removing a texture from the cache never
// frees one that something else still holds. The table is changed on the rendering thread only,
// under a mutex that lets a worker look a texture up (the skeleton preloader's atlas pages).
// Depends on images, textures, the file utilities and
// the director's scheduler.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/base/callback.h"
#include "platform/engine/gl/texture.h"

namespace engine {

class Image;

class TextureCache {
  public:
    using LoadCallback = Callback<void(Texture*)>;

    static TextureCache& shared();
    ~TextureCache();

    // The texture of a picture file, keyed by its full path; decoded and uploaded on the first
    // request. Null and a log line when the file is missing or not a picture.
    Texture* load(const std::string& file);
    // The texture of an image made in memory, under a key; an existing key answers the texture it
    // already has (callers remove first to replace). The image is kept for a lost context.
    Texture* addImage(Image* image, const std::string& key);
    // A texture made elsewhere (a render target's), under a key; an existing key answers the
    // texture it already has. Its maker keeps it rebuildable after a lost context.
    Texture* addTexture(Texture* texture, const std::string& key);
    // By key or by file name (resolved to its full path); null when not cached.
    Texture* textureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture* texture);
    void removeAll();
    // Drops every texture that only the cache holds (sprites, labels, atlas pages and pending pool
    // releases keep theirs).
    void removeUnused();
    size_t count() const { return textures_.size(); }

    // Held by the rendering thread while it changes the table, and by a worker around
    // `cachedTexture` and its retain of the answer. The skeleton page registry shares it.
    std::mutex& tableMutex() { return tableMutex_; }
    // The texture under `key` or under the already resolved `fullPath`; null when not cached. Off
    // the rendering thread, call it with tableMutex held.
    Texture* cachedTexture(const std::string& key, const std::string& fullPath) const;
    // One log line a texture (key, size, references, bytes) and one with the total.
    void logContents() const;

    // Reads and decodes on a worker thread; the upload and `done` run on the rendering thread
    // during a scheduler tick, never inside this call, in request order (already cached files
    // included). `done` always runs once, with null when the file cannot be loaded; its target is
    // retained until then. Requests for one file share one texture.
    void loadAsync(const std::string& file, const LoadCallback& done);
    // Pending requests of this owner complete without calling back.
    void cancelAsync(const void* owner);
    size_t pendingAsync() const { return requests_.size(); }

    // The format later file loads upload as (RGBA8888 by default; RGB565 halves opaque pictures).
    void setDefaultPixelFormat(PixelFormat format) { defaultFormat_ = format; }
    PixelFormat defaultPixelFormat() const { return defaultFormat_; }

    // Empties the cache, drops pending requests and stops the worker (tests).
    void reset();

  private:
    struct Request;
    TextureCache() = default;
    Texture* addDecoded(Image* image, const std::string& fullPath);
    void startWorker();
    void stopWorker();
    void workerLoop();
    void deliver();

    std::map<std::string, Texture*> textures_;  // retained; written under tableMutex_
    std::mutex tableMutex_;
    PixelFormat defaultFormat_ = PixelFormat::RGBA8888;

    // Requests in order; only the rendering thread adds or removes them.
    std::deque<std::shared_ptr<Request>> requests_;
    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Request>> toDecode_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
