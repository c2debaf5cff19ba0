/*
 * Loads a scene's pictures before the scene change, spreading the requests over timer ticks.
 * CheckNeedAdvLoad must come first, since it builds the list and the count that StartLoadAdvImages
 * relies on. LoadingAdvImages then sends one request per tick, and CallFunHaveLoaded counts the
 * answers until finishLoading tells the host. nGeneration ties each answer to the load that asked
 * for it.
 */
#include "Common/CLLoadImageManager.h"

#include "Common/CLUIHost.h"
#include "data/JsonDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <memory>
#include <sstream>

bool CLLoadImageManager::isSafePicturePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return false;
    // Only a whole part equal to ".." is refused: "a/../b.png" fails, while "a..b/c.png" passes.
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return false;
    return true;
}

CLLoadImageManager* CLLoadImageManager::shardLIManager()
{
    static CLLoadImageManager* manager = new CLLoadImageManager();
    return manager;
}

void CLLoadImageManager::reset()
{
    // The assignment below sets the counter back to 0, where an old completion could match a later
    // load, so it is saved and raised.
    const unsigned generation = nGeneration;
    *this = CLLoadImageManager();
    nGeneration = generation + 1; // loads still in flight stay ignored
}

bool CLLoadImageManager::CheckNeedAdvLoad(int listId, int mode)
{
    // 1. Nothing to do for the list already loaded.
    nNeedLoadCount = 0;
    pNeedAdvImageArray.clear();
    if (listId == nCurNetMsgId)
        return false;

    // 2. The first run also preloads the shared UI and card pictures.
    nLoadModeStyle = mode;
    if (bFirstRun) {
        vFirstLoadArray.clear(); // an earlier first-run attempt that found no list left its reads here
        readPreloadFile(kUIImageList);
        readPreloadFile(kCardImageList);
        nNeedLoadCount = static_cast<int>(vFirstLoadArray.size());
    }

    // 3. The scene's own list.
    const std::vector<std::string>* list = JsonDataManager::shardJDManager()->GetSceneImagesArray(listId);
    // nCurNetMsgId and bFirstRun stay as they were, so a later call for the same id looks the list
    // up again.
    if (!list)
        return false;
    std::vector<std::string> paths;
    appendPaths(*list, paths);
    // With 5 preloads and 4 scene pictures, 9 are requested, but pNeedAdvImageArray keeps only the
    // scene's 4. The preloads therefore do not enter the list that the next load frees from.
    if (bFirstRun) {
        vFirstLoadArray.insert(vFirstLoadArray.end(), paths.begin(), paths.end());
        nNeedLoadCount = static_cast<int>(vFirstLoadArray.size());
    } else {
        nNeedLoadCount = static_cast<int>(paths.size());
    }

    // 4. This list is now the one being loaded.
    pNeedAdvImageArray = std::move(paths);
    nCurNetMsgId = listId;
    return true;
}

void CLLoadImageManager::StartLoadAdvImages()
{
    ++nGeneration;
    bLoading = true;
    nBeginLoadIndex = 0;
    nHaveLoadIndex = 0;
    // The host's callback runs inside this call. bFirstRun stays true, so the preloads are left
    // for a later load.
    if (nLoadModeStyle == kLoadNothing) {
        finishLoading();
        return;
    }
    if (!CLUIHost::sharedUIHost()->startLoadingTick(kLoadInterval)) {
        // Without the game layer's timer nothing would ever finish and the loading overlay would
        // stay up; the scene changes at once and its pictures load when they are first drawn.
        engine::logWarning("CLLoadImageManager: no game layer to load pictures with; changing scene without preloading");
        // This mode makes finishLoading skip the freeing step, as no new pictures were loaded.
        nLoadModeStyle = kLoadAndKeep;
        finishLoading();
        return;
    }
}

void CLLoadImageManager::LoadingAdvImages()
{
    if (!bLoading) {
        // The game layer's timer runs from boot; with nothing to load it simply stops.
        CLUIHost::sharedUIHost()->endLoadingTick();
        return;
    }
    if (nBeginLoadIndex < nNeedLoadCount) {
        const std::string& path = pathAt(nBeginLoadIndex);
        engine::logDebug("Load %d Image index is %s", nBeginLoadIndex, path.c_str());
        // The number is copied into the callback, so it can be compared with the counter's value
        // at completion time.
        const unsigned generation = nGeneration;
        engine::TextureCache::getInstance().addImageAsync(path, [this, generation](engine::Texture2D* texture) {
            if (generation == nGeneration)
                CallFunHaveLoaded(texture);
        });
        // With three paths, the first two ticks return below and the third goes on to
        // allRequested. An empty list gets there on its first tick.
        ++nBeginLoadIndex;
        // Completions never arrive inside the request, so this step always comes before the last one.
        if (nBeginLoadIndex < nNeedLoadCount)
            return;
    }
    allRequested();
}

void CLLoadImageManager::allRequested()
{
    // pathAt chooses its list by this flag, so it may change only after the last request has been
    // sent.
    if (bFirstRun) {
        bFirstRun = false;
        vFirstLoadArray.clear();
    }
    CLUIHost::sharedUIHost()->endLoadingTick();
    nBeginLoadIndex = 0;
    // An empty list has no completion to wait for.
    if (nNeedLoadCount == 0)
        finishLoading();
}

// A null texture counts like any other, so a picture that fails to load does not hold up the scene
// change.
void CLLoadImageManager::CallFunHaveLoaded(engine::Texture2D* /*texture*/)
{
    if (!bLoading)
        return;
    ++nHaveLoadIndex;
    // The comparison is with the whole list, not the requests sent so far, so quick completions
    // between ticks cannot end the load early.
    if (nHaveLoadIndex < nNeedLoadCount)
        return;
    finishLoading();
}

void CLLoadImageManager::finishLoading()
{
    // Freeing compares the old list with the new one, so it must run before pLastAdvImageArray is
    // overwritten. The callback comes last, when the state is already settled and a new load can
    // begin.
    if (nLoadModeStyle == kLoadAndFree)
        freeUnusedPictures();
    pLastAdvImageArray = pNeedAdvImageArray;
    resetCounters();
    bLoading = false;
    CLUIHost::sharedUIHost()->advImagesLoaded();
}

void CLLoadImageManager::freeUnusedPictures()
{
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const std::string& path : pLastAdvImageArray) {
        // With {a, b} before and {b, c} now, only a is removed.
        if (std::find(pNeedAdvImageArray.begin(), pNeedAdvImageArray.end(), path) != pNeedAdvImageArray.end()) {
            engine::logDebug("Have the same texture is %s", path.c_str());
            continue;
        }
        cache.removeTextureForKey(path);
    }
}

void CLLoadImageManager::resetCounters()
{
    nHaveLoadIndex = 0;
    nBeginLoadIndex = 0;
    nNeedLoadCount = 0;
}

void CLLoadImageManager::readPreloadFile(const char* file)
{
    auto text = engine::FileUtils::getInstance().getDataFromFile(file);
    if (!text) {
        // A missing preload file adds nothing, and the rest of the load goes ahead.
        engine::logWarning("This file %s is not exist!!!", file);
        return;
    }
    appendPaths(parsePreloadList(*text, file), vFirstLoadArray);
}

std::vector<std::string> CLLoadImageManager::parsePreloadList(const std::string& text, const std::string& file)
{
    std::vector<std::string> paths;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The object check comes before root["data"], because JsonCpp allows access by name only on an
    // object or null value. A missing member reads as null and fails the array check below.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
        engine::logWarning("CLLoadImageManager: %s is not a JSON object: %s", file.c_str(), errors.c_str());
        return paths;
    }
    const Json::Value& data = root["data"];
    if (!data.isArray()) {
        engine::logWarning("CLLoadImageManager: %s has no \"data\" array", file.c_str());
        return paths;
    }
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        if (!data[i].isString()) {
            engine::logWarning("CLLoadImageManager: %s data[%u] is not a text", file.c_str(), i);
            continue;
        }
        paths.push_back(data[i].asString());
    }
    return paths;
}

void CLLoadImageManager::appendPaths(const std::vector<std::string>& paths, std::vector<std::string>& into)
{
    for (const std::string& path : paths) {
        if (!isSafePicturePath(path)) {
            engine::logWarning("CLLoadImageManager: picture path \"%s\" leaves the resources; skipped", path.c_str());
            continue;
        }
        into.push_back(path);
    }
}

// The index must lie within the chosen list, as nothing is checked here. The reference ends when
// that list is changed or cleared.
const std::string& CLLoadImageManager::pathAt(int index) const
{
    const std::vector<std::string>& list = bFirstRun ? vFirstLoadArray : pNeedAdvImageArray;
    return list[static_cast<size_t>(index)];
}
