// LogoLayer: the logo shown at launch. The background fades in (1.2 s), the logo fades in (1.5 s),
// stays (0.5 s) and fades out (1.6 s); then the director replaces the scene by the boot scene
// (HelloWorld). The layer claims every touch at priority -1000000: the logo cannot be skipped.
// Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class LogoLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -1000000;
    static constexpr float kBackgroundFadeIn = 1.2f;
    static constexpr float kLogoFadeIn = 1.5f;
    static constexpr float kLogoHold = 0.5f;
    static constexpr float kLogoFadeOut = 1.6f;

    static engine::Scene* scene();
    static LogoLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;

    // The chain of steps.
    void backgroundShown();
    void logoShown();
    void holdEnded(float dt);
    void logoHidden();

    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getLogo() const { return m_logo; }

protected:
    LogoLayer() = default;

private:
    engine::Sprite* m_background = nullptr; // child
    engine::Sprite* m_logo = nullptr;       // child of the background
};
