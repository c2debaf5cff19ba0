// CLPvpSceneLayer: the PvP scene (scene kind 6). Over its background it shows one sub-layer at a
// time: first the lobby (CLPvpReady, tag 4436), then, once a rival was found, the duel layer, which
// takes the lobby's place under a black cross-fade (ChangeSubLayer). `bSubReady` is true while the
// lobby is the shown sub-layer. Every PvP message the dispatcher routes arrives in OnNetMessage and
// goes to the lobby while it is shown.
//
// Every way in (the city's sky building; later the stamp examination, the prize notices and the
// duel result) sets the scene manager's load-end callback to one that makes this scene
// (ChangeToNewScene(CLScene_PvpScene)) and sends request 301. Its reply, the hall list, preloads
// the scene's pictures; the callback then builds the scene, and the new lobby takes the hall list
// the dispatcher kept for it in the reply store.
//
// Owns its child nodes only; `pShowNode` and `pFadeLayer` point at children of this layer.
// Frame-loop only.
// Contracts worth knowing:
// - The pair push (46) waits in the scene manager's reply store until the duel layer was made from
//   it, and is removed then.
// - The duel's first question (35) may come while the lobby is still shown: it waits in the reply
//   store until the duel layer (CLPvpingLayer) takes it. While the duel is shown its messages go to
//   the duel layer, and the hall list (302) asked for by the result screen preloads the new scene.
// - A duel layer that cannot be built leaves the lobby usable: its waiting layer closes and the wait
//   overlay goes, so the player is never left behind an overlay with nothing to do.
#pragma once

#include "app/CLSceneLayer.h"

#include <json/value.h>

class CLFadeColorLayer;
class CLPvpReady;

class CLPvpSceneLayer : public CLSceneLayer {
public:
    static constexpr const char* kBackground = "Image/PvpLayer/PVP_BG.png";
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kReadyTag = 4436;
    static constexpr int kFadeZOrder = 10;
    static constexpr float kFadeSeconds = 0.3f;

    enum PVPLAYER_MODE { PVPLAYER_READY = 0 };

    static CLPvpSceneLayer* create();
    bool init() override;

    // The dispatcher's PvP rows: hall list (302), a hall's rooms (32), the join's and the cancel's
    // answers (34, 45), the pair push (46), the ranking list (51) and the balances (119) for the
    // lobby; the duel's messages (35, 114, 56, 42, 38, 112, 55) for the duel layer.
    void OnNetMessage(int msgid, const Json::Value& body) override;

    // The switch from the lobby to the duel: the black layer fades in, ChangeSceneCall swaps the
    // sub-layers, the black layer fades out and ChangeSceneCallEnd removes it.
    void ChangeSubLayer();
    void ChangeSceneCall();
    void ChangeSceneCallEnd();

    // The duel's messages while the duel layer is the shown sub-layer.
    void OnDuelMessage(int msgid, const Json::Value& body);

    // The lobby while it is the shown sub-layer, else null.
    CLPvpReady* getReady() const;

    PVPLAYER_MODE getnLayerMode() const { return nLayerMode; }
    void setnLayerMode(PVPLAYER_MODE mode) { nLayerMode = mode; }
    engine::Node* getpShowNode() const { return pShowNode; }
    void setpShowNode(engine::Node* node) { pShowNode = node; }
    bool getbSubReady() const { return bSubReady; }
    void setbSubReady(bool value) { bSubReady = value; }
    CLFadeColorLayer* getpFadeLayer() const { return pFadeLayer; }
    void setpFadeLayer(CLFadeColorLayer* layer) { pFadeLayer = layer; }

protected:
    CLPvpSceneLayer() = default;

private:
    // The duel layer made from the pair push, or null when it could not be built.
    engine::Node* makeDuelLayer(const Json::Value& pair);

    PVPLAYER_MODE nLayerMode = PVPLAYER_READY;
    engine::Node* pShowNode = nullptr;       // not owned: the shown sub-layer, a child
    bool bSubReady = false;
    CLFadeColorLayer* pFadeLayer = nullptr;  // not owned: the cross-fade's black layer, a child
};
