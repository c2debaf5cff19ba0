// VersionLayer: the screen shown while the server is asked for resource updates. A transparent
// layer of the scene size with the version background stretched to the frame height, the "Download"
// animation repeating in the middle and an outlined "checking for updates" line. It takes no
// touches, so the login scene below goes on working. Owns its child nodes only. Frame-loop only.
#pragma once

#include "engine/Layer.h"

class VersionLayer : public engine::Layer {
public:
    static constexpr const char* kBackground = "Image/TopLayer/VersionsBg.png";
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kBackgroundZOrder = 2;
    static constexpr const char* kAnimation = "Download";
    static constexpr float kFrameDelay = 0.2f;
    static constexpr int kAnimationTag = 10087;
    static constexpr int kLabelTag = 10088;
    static constexpr const char* kCheckingText = "检查版本更新...";

    static VersionLayer* create();
    bool init() override;

protected:
    VersionLayer() = default;
};
