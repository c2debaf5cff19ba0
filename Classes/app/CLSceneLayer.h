// CLSceneLayer: the base of every full-screen scene layer (login, city, shelves, stage, duel). It is
// an engine layer with one member, the scene kind `nCTIndex` (a CLScene_TypeIndex value), which the
// dispatcher and the screens check before they call into the running scene (OnNetMessage), and which scripted runs
// read through engine::ScriptHooks. A fresh layer has kind 0 (none) until its init sets its own.
// Owns nothing beyond the engine layer. Frame-loop only.
#pragma once

#include "app/CLNetMessageTarget.h"

#include "engine/Layer.h"
#include "engine/ScriptHooks.h"


// The kinds of scene layer, as each reports through getnCTIndex.
enum CLScene_TypeIndex {
    CLScene_None = 0,
    CLScene_TopLayer = 1,   // login scene CLTopLayerScene
    CLScene_MainScene = 3,  // city scene CLMainSceneLayer
    CLScene_ShelfScene = 4, // shelves scene CLShelfsSceneLayer
    CLScene_PveScene = 5,   // PvE stage CLPveSceneLayer
    CLScene_PvpScene = 6,   // PvP scene CLPvpSceneLayer
};

class CLSceneLayer : public engine::Layer, public engine::SceneKindSource, public CLNetMessageTarget {
public:
    static CLSceneLayer* create();
    bool init() override;

    int getnCTIndex() const { return nCTIndex; }
    void setnCTIndex(int kind) { nCTIndex = kind; }

    int reportSceneKind() const override { return nCTIndex; }

    // A message of the catalogue meant for this scene: the dispatcher has checked the scene kind
    // that the message's row names and hands it over here, where each screen calls its own handler
    // for the number. The default logs the number and does nothing.
    void OnNetMessage(int msgid, const Json::Value& body) override;

protected:
    CLSceneLayer() = default;

private:
    int nCTIndex = CLScene_None;
};
