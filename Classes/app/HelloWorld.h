// HelloWorld: the boot layer inside the boot scene, which stays the director's running scene for the
// rest of the run. It shows the boot background and, 0.7 s after it was made, starts the game
// (settimer): the animation manager, the sound manager and the static data load, the persistent
// game layer (z 1, tag 10086) and the loading overlay (z 9) are made, and the login scene becomes
// the first scene layer. Afterwards it answers the back key with the exit confirmation (z 10000,
// tag 100000), shown once however often the key is pressed. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

class HelloWorld : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 1223;
    static constexpr int kGameLayerZOrder = 1;
    static constexpr int kLoadingZOrder = 9;
    static constexpr int kExitDialogTag = 100000;
    static constexpr int kExitDialogZOrder = 10000;
    static constexpr float kBootDelay = 0.7f;
    static constexpr const char* kEggArmature = "Image/Animation/teaLeafEgg.ExportJson";

    static engine::Scene* scene();
    static HelloWorld* create();
    bool init() override;

    void settimer(float dt);
    void keyBackClicked() override;
    void menuCloseCallback(engine::Node* sender);
    // A no-op draw that only counts one draw call (kept for the devices whose first frame after the
    // boot otherwise stays black).
    void reDrawTexture();
    unsigned getRedrawCount() const { return m_redrawCount; }

protected:
    HelloWorld() = default;

private:
    unsigned m_redrawCount = 0;
};
