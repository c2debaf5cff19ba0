// The shared store of textures, keyed by the full path of the file they came from (or by the key
// given for pictures made from bytes). The cache holds one reference to each texture.
//
// Frame-loop only, except its private worker thread, which decodes files for `addImageAsync` and
// touches nothing but its own queue: the texture is made and every callback runs on the frame loop,
// from MainThreadQueue. Several asynchronous requests for one path share a single decode; a callback
// never runs inside the call that asked for it, even when the texture is already cached.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>; // null when the picture cannot be loaded

    static TextureCache& getInstance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Loads a name along the search paths (or a full path) now. Null, logged, when it is missing or
    // does not decode.
    Texture2D* addImage(const std::string& path);
    void addImageAsync(const std::string& path, Callback callback);
    // Decodes picture bytes (PNG, JPEG, ...) and keeps the texture under `key`; an existing key
    // returns the cached texture without decoding again. Null, logged, when the bytes do not decode.
    Texture2D* addImageFromMemory(const std::string& key, const void* data, size_t size);
    // Keeps a texture made elsewhere under a key (replacing what was there).
    void addTexture(const std::string& key, Texture2D* texture);

    Texture2D* getTextureForKey(const std::string& pathOrKey) const;
    void removeTextureForKey(const std::string& pathOrKey);
    void removeTexture(Texture2D* texture);
    void removeUnusedTextures(); // textures nobody but the cache holds
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

    // How many decodes the worker has run (tests check that shared requests decode once).
    size_t getAsyncDecodeCount() const;
    // Stops the worker after its current decode; waiting requests are dropped. Tests and exit only.
    void stopWorker();

private:
    TextureCache();

    struct Job {
        std::string fullPath;
    };

    std::string keyFor(const std::string& pathOrKey) const;
    void startWorker();
    void workerLoop();
    void finishAsync(const std::string& fullPath, Image image, bool decoded);

    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;
    std::map<std::string, std::vector<Callback>> m_waiting; // frame loop: callbacks per path in flight

    mutable std::mutex m_jobMutex; // guards m_jobs, m_stop, m_decodeCount
    std::condition_variable m_jobReady;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    size_t m_decodeCount = 0;
    std::thread m_worker;
};

} // namespace engine
