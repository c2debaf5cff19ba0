// CLRealGameLayer: the persistent game layer, a clipping layer the size of the global scene size, made once at boot (z 1, tag 10086 of the boot layer)
// and the scene manager's parent node for the rest of the run: every scene layer, overlay and fade
// layer is its child. Its timers are the game's heartbeat: the network pump (every frame, from the
// gateway contact on, never stopped), the 20 s keep-alive (from the start of the game until a
// disconnect is seen) and the advance-image loader (every 0.1 s or as the picture loader asks).
// It also plays the tea-leaf egg transition, at most once per run.
//
// The pump and the keep-alive call the session (CLNetWorkManager), the picture loader's timer the
// picture loader (CLLoadImageManager). Frame-loop only.
#pragma once

#include "Common/CClipRectLayer.h"

#include <json/value.h>

#include <functional>

class CLRealGameLayer : public CClipRectLayer {
public:
    static constexpr int kTag = 10086;
    static constexpr int kEggTag = 5554;
    static constexpr int kEggZOrder = 10001;
    static constexpr int kBackdropTag = 1321;
    static constexpr int kBackdropZOrder = 5;
    static constexpr int kIntroZOrder = 10000;
    static constexpr float kJumpInterval = 20.0f;
    static constexpr float kAdvImageInterval = 0.1f;
    static constexpr int kEggNotPlayed = 0;
    static constexpr int kEggPlayed = 2;

    static CLRealGameLayer* create(float width, float height);
    // The scene manager forgets this layer as its parent node, so nothing shows on a freed node.
    ~CLRealGameLayer() override;
    bool init(float width, float height) override;

    // ---- timers ----
    void StartSchedule(float interval);
    void EndSchedule();
    void LoadingAdvImages(float dt);
    void StartLoadingNetWork();
    void LoadingNetWork(float dt);
    void StartJumpNetWork();
    void StopJumpNetWork();
    void LoadingJump(float dt);

    // ---- the egg ----
    static constexpr const char* kEggArmatureName = "teaLeafEgg";

    // Completion of the egg armature file's load: makes the armature and adds it hidden at
    // (50 %, 50 %), z 10001, tag 5554. Nothing when the file did not load.
    void Loading2(bool loaded);
    void AddEggNode(engine::Node* egg);
    void PlayEgg(bool play = true);
    void playanima1(float dt);
    void playanima(float dt);
    // Starts (looping animation 0) or stops the egg armature's animation; other nodes are only shown.
    static void playEggArmature(engine::Node* egg, bool play);

    // The login reply's branch: with "recflg" the egg (a new player), without it the introduction.
    void OnLoginReply(const Json::Value& reply);
    // The running game layer (the scene manager's parent node), or null before boot.
    static CLRealGameLayer* current();

    int getnEggState() const { return nEggState; }
    int getnLoadImageIndex() const { return nLoadImageIndex; }
    void setnLoadImageIndex(int value) { nLoadImageIndex = value; }
    int getnLoadImageCount() const { return nLoadImageCount; }
    void setnLoadImageCount(int value) { nLoadImageCount = value; }

protected:
    CLRealGameLayer() = default;

private:
    int nEggState = kEggNotPlayed;
    int nLoadImageIndex = 0;
    int nLoadImageCount = 0;
};
