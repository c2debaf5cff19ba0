/*
 * Shares textures by full file path or by a caller's key. addImage decodes on the spot, while
 * addImageAsync queues a job for one worker thread, which only decodes and posts the image to
 * MainThreadQueue, where finishAsync makes the texture and runs the callbacks. m_textures and
 * m_waiting are used without a lock, so the calls that touch them belong on the main thread.
 * m_jobMutex guards the job list, the stop flag and the decode count.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace engine {

TextureCache& TextureCache::getInstance()
{
    // The queue must outlive the cache's worker, which posts to it.
    MainThreadQueue::getInstance();
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    stopWorker();
}

// An exact key wins before any file lookup, so keys given to addImageFromMemory or addTexture need
// not name files. A name that resolves to nothing is returned unchanged.
std::string TextureCache::keyFor(const std::string& pathOrKey) const
{
    if (m_textures.count(pathOrKey))
        return pathOrKey;
    std::string full = FileUtils::getInstance().fullPathForFilename(pathOrKey);
    return full.empty() ? pathOrKey : full;
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        logError("TextureCache: picture %s not found", path.c_str());
        return nullptr;
    }
    auto found = m_textures.find(full);
    if (found != m_textures.end())
        return found->second.get();
    Image image;
    // Failures are not remembered, so the next call tries the file again.
    if (!image.loadFromFile(full))
        return nullptr;
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture)
        return nullptr;
    texture->setPath(full);
    m_textures[full] = texture;
    return texture;
}

// The callback is posted even when the picture is cached or not found, so it does not run inside
// this call.
void TextureCache::addImageAsync(const std::string& path, Callback callback)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        logError("TextureCache: picture %s not found", path.c_str());
        MainThreadQueue::getInstance().post([callback] { if (callback) callback(nullptr); });
        return;
    }
    auto found = m_textures.find(full);
    if (found != m_textures.end()) {
        // The posted function holds this reference, so the texture survives if it leaves the cache
        // before the callback runs.
        RefPtr<Texture2D> texture = found->second;
        MainThreadQueue::getInstance().post([callback, texture] { if (callback) callback(texture.get()); });
        return;
    }
    auto waiting = m_waiting.find(full);
    // Later requests for a file in progress join the first: three calls give one decode and three
    // callbacks.
    if (waiting != m_waiting.end()) {
        waiting->second.push_back(std::move(callback));
        return;
    }
    m_waiting[full].push_back(std::move(callback));
    // startWorker takes m_jobMutex itself, so it has to be called before the block that locks it.
    startWorker();
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_jobs.push_back(Job{full});
    }
    m_jobReady.notify_one();
}

void TextureCache::startWorker()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    if (m_worker.joinable())
        return;
    m_stop = false;
    m_worker = std::thread([this] { workerLoop(); });
}

void TextureCache::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. The join comes after the lock is released, because the worker needs the mutex
        // to wake. Callbacks still waiting are dropped without a call.
        m_stop = true;
        m_jobs.clear();
    }
    m_jobReady.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    m_waiting.clear();
}

void TextureCache::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_jobMutex);
            m_jobReady.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Decoding runs without the lock, so the main thread can go on queueing jobs. The shared
        // pointer lets the posted function be copied without copying the pixels.
        auto image = std::make_shared<Image>();
        const bool decoded = image->loadFromFile(job.fullPath);
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            ++m_decodeCount;
        }
        MainThreadQueue::getInstance().post([this, path = job.fullPath, image, decoded] {
            finishAsync(path, std::move(*image), decoded);
        });
    }
}

void TextureCache::finishAsync(const std::string& fullPath, Image image, bool decoded)
{
    auto waiting = m_waiting.find(fullPath);
    std::vector<Callback> callbacks;
    if (waiting != m_waiting.end()) {
        // The callbacks are moved out and the entry erased before they run, so one of them may
        // request the same path again without disturbing this loop.
        callbacks = std::move(waiting->second);
        m_waiting.erase(waiting);
    }
    // A synchronous load may have cached the same file meanwhile; keep that one.
    RefPtr<Texture2D> texture = getTextureForKey(fullPath);
    if (!texture && decoded) {
        texture = Texture2D::createWithImage(std::move(image));
        if (texture) {
            texture->setPath(fullPath);
            m_textures[fullPath] = texture;
        }
    }
    for (auto& callback : callbacks)
        if (callback)
            callback(texture.get());
}

// A key already in use returns its existing texture and the new data is ignored.
Texture2D* TextureCache::addImageFromMemory(const std::string& key, const void* data, size_t size)
{
    auto found = m_textures.find(key);
    if (found != m_textures.end())
        return found->second.get();
    Image image;
    if (!image.loadFromMemory(data, size, key))
        return nullptr;
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture)
        return nullptr;
    texture->setPath(key);
    m_textures[key] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (!texture)
        return;
    // Replaces the texture under this key, if there is one.
    m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& pathOrKey) const
{
    auto found = m_textures.find(keyFor(pathOrKey));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(const std::string& pathOrKey)
{
    m_textures.erase(keyFor(pathOrKey));
}

void TextureCache::removeTexture(Texture2D* texture)
{
    // The whole map is searched because addTexture can store one texture under several keys.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 means that the cache holds the only reference.
        if (it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures()
{
    m_textures.clear();
}

size_t TextureCache::getAsyncDecodeCount() const
{
    // The worker raises the count under this same lock.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_decodeCount;
}

} // namespace engine
