// CLTopLayerScene: the login scene, the first scene layer (kind 1). It shows the title picture, the
// client data version and the "start" picture, asks the host for the device's network facts, runs
// the resource-version check, and on the player's first touch starts the channel login; the login
// then runs through the gateway and the game server (CLNetWorkManager). The store list reply
// replaces this scene with the city.
//
// Owns its child nodes only. While it is on the stage it is the host bridge's listener, so that the
// channel login's success leads to the gateway. Frame-loop only.
#pragma once

#include "app/CLSceneLayer.h"
#include "net/CLHostListener.h"

class CLTopLayerScene : public CLSceneLayer, public CLHostListener {
public:
    static constexpr int kTouchPriority = -100;
    static constexpr int kNetworkDialogTag = 5555;
    static constexpr int kNetworkDialogZOrder = 8;
    static constexpr int kVersionCheckTag = 100;
    static constexpr int kVersionCheckZOrder = 10;
    static constexpr int kVersionDialogTag = 5000;
    static constexpr int kAccountDialogTag = 5556;
    static constexpr int kAccountDialogZOrder = 8;
    static constexpr const char* kBackground = "Image/TopLayer/TopLayerBG.jpg";
    static constexpr const char* kStartPicture = "Image/TopLayer/StartGame.png";

    static CLTopLayerScene* create();
    // Builds the scene anew (a second call replaces what the first built).
    bool init() override;

    // Asks the host for the network facts; with a network now and the "NetworkFailed" dialog shown,
    // the dialog goes and the scene is built again.
    void getLoginGameInfo();
    void getLoginGameInfo(engine::Node* sender) { (void)sender; getLoginGameInfo(); }
    // The network is there: the resource check.
    void wangluo();
    void VersionsUpdate();

    // The gateway contact, and the game-server login once the gateway has answered.
    void GateWay();
    void StartGame();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* /*touch*/) override {}
    void onTouchEnded(engine::Touch* /*touch*/) override {}
    void onEnter() override;
    void onExit() override;

    // The channel login answered (CLHostListener).
    void onLoginSdkSuccess(int channel, const std::string& uid, const std::string& session) override;
    void onLoginSdkFail(int channel, int code) override;

    bool getbHaveClicked() const { return bHaveClicked; }
    void setbHaveClicked(bool value) { bHaveClicked = value; }

    // The scene-change callback StartGame registers: the store list builds the city by itself.
    void noop() {}

protected:
    CLTopLayerScene() = default;

private:
    void build();
    // The one-button notice that the account file cannot be read (it is kept aside when a new
    // guest's account must be written).
    void showAccountNotice();
    void closeAccountNotice(engine::Node* sender);

    bool bHaveClicked = false;
    bool m_building = false;
};
