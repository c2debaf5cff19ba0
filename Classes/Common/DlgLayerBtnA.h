// The one-button message dialog (an acknowledgement): a fully transparent colour layer holding the
// dialog pictures, the "PromptMessage" title, the message and one OK button (`pOkBtn`). While on the
// stage it claims every touch that reaches it at priority -10002, so what lies below with a higher
// priority sees nothing; the OK button (-10000001) is served before it. The OK button has no handler
// of its own: the creator adds the dialog where it likes and sets the click handler, which must
// remove the dialog if it should go. Frame-loop only.
#pragma once

#include "Common/Button.h"

#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"

#include <string>

class DlgLayerBtnA : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -10002;
    static constexpr int kButtonPriority = -10000001;

    // Null when a dialog picture is missing.
    static DlgLayerBtnA* createBtn(const std::string& buttonText, const std::string& message);
    bool initWithTexts(const std::string& buttonText, const std::string& message);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* /*touch*/) override {}
    void onTouchEnded(engine::Touch* /*touch*/) override {}

    Button* pOkBtn = nullptr;                 // not owned: a child of the background
    engine::Sprite* pBackground = nullptr;    // not owned: a child of this layer
    engine::Sprite* pMessagePanel = nullptr;  // not owned
    engine::LabelTTF* pMessageLabel = nullptr; // not owned
    engine::LabelTTF* pTitleLabel = nullptr;   // not owned

protected:
    DlgLayerBtnA() = default;
};
