// The picture preloader (`shardLIManager`, created on first use, never destroyed). Before a scene
// change it loads the coming screen's pictures asynchronously, one request per tick of the
// persistent game layer's loading timer, then frees the previous screen's pictures that the new
// screen does not use (mode 0; mode 1 keeps everything; mode 2 loads and frees nothing) and calls
// the scene manager's "pictures are loaded" callback. The lists come from the scene picture
// catalogue (`JsonDataManager::GetSceneImagesArray`, keyed by the message number that triggers the
// change); the first load of the run also preloads the "data" arrays of the UI and card picture
// lists. Asking again for the list that is already loaded loads nothing.
//
// The loader reaches the game layer's timer and the scene manager through `CLUIHost`. Completions
// of an earlier load that arrive after a new one started are ignored, so they can neither finish
// the new load early nor free its pictures. List entries that could leave the resource folders
// (absolute paths, "..") are skipped with a log line. Without a game layer to tick, the callback
// runs at once and nothing is loaded or freed.
//
// Main thread only: texture loads decode on the engine's loader thread but complete on the frame
// loop.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

class CLLoadImageManager {
public:
    static constexpr const char* kUIImageList = "Data/ImageData/UIImageList.json";
    static constexpr const char* kCardImageList = "Data/ImageData/CardImageList.json";
    static constexpr float kLoadInterval = 0.03f;

    enum LoadMode { kLoadAndFree = 0, kLoadAndKeep = 1, kLoadNothing = 2 };

    static CLLoadImageManager* shardLIManager();

    // Prepares the list of `listId`; true when something must be loaded (then StartLoadAdvImages).
    bool CheckNeedAdvLoad(int listId, int mode);
    void StartLoadAdvImages();
    // One tick of the game layer's loading timer.
    void LoadingAdvImages();
    // Completion of one asynchronous load (null when the picture could not be loaded).
    void CallFunHaveLoaded(engine::Texture2D* texture);

    int getnNeedLoadCount() const { return nNeedLoadCount; }
    void setnNeedLoadCount(int value) { nNeedLoadCount = value; }
    int getnHaveLoadIndex() const { return nHaveLoadIndex; }
    void setnHaveLoadIndex(int value) { nHaveLoadIndex = value; }
    int getnBeginLoadIndex() const { return nBeginLoadIndex; }
    void setnBeginLoadIndex(int value) { nBeginLoadIndex = value; }
    int getnCurNetMsgId() const { return nCurNetMsgId; }
    void setnCurNetMsgId(int value) { nCurNetMsgId = value; }
    const std::vector<std::string>& getpNeedAdvImageArray() const { return pNeedAdvImageArray; }
    void setpNeedAdvImageArray(const std::vector<std::string>& value) { pNeedAdvImageArray = value; }
    const std::vector<std::string>& getpLastAdvImageArray() const { return pLastAdvImageArray; }
    void setpLastAdvImageArray(const std::vector<std::string>& value) { pLastAdvImageArray = value; }
    int getnLoadModeStyle() const { return nLoadModeStyle; }
    void setnLoadModeStyle(int value) { nLoadModeStyle = value; }
    bool getbFirstRun() const { return bFirstRun; }
    void setbFirstRun(bool value) { bFirstRun = value; }
    const std::vector<std::string>& getvFirstLoadArray() const { return vFirstLoadArray; }
    // True between StartLoadAdvImages and the callback.
    bool isLoading() const { return bLoading; }

    // The texts of a preload file's "data" array; anything else is logged (naming `file`) and left out.
    static std::vector<std::string> parsePreloadList(const std::string& text, const std::string& file);
    // Whether a picture path from a data file stays inside the resource folders.
    static bool isSafePicturePath(const std::string& path);

    // Back to the state at start (first run, nothing loaded). Tests only.
    void reset();

private:
    CLLoadImageManager() = default;

    void readPreloadFile(const char* file);
    void appendPaths(const std::vector<std::string>& paths, std::vector<std::string>& into);
    const std::string& pathAt(int index) const;
    void allRequested();
    void finishLoading();
    void freeUnusedPictures();
    void resetCounters();

    int nNeedLoadCount = 0;
    int nHaveLoadIndex = 0;
    int nBeginLoadIndex = 0;
    int nCurNetMsgId = -1;
    std::vector<std::string> pNeedAdvImageArray;
    std::vector<std::string> pLastAdvImageArray;
    int nLoadModeStyle = kLoadAndFree;
    bool bFirstRun = true;
    std::vector<std::string> vFirstLoadArray; // the first run's whole list: preloads, then the scene's
    bool bLoading = false;
    unsigned nGeneration = 0; // bumped per load; completions of older loads are dropped
};
