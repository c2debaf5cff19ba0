// The two-button message dialog (a confirmation): a plain layer holding the dialog pictures, the
// "PromptMessage" title, the message, a left (cancel) button `pLeftBtn` and a right (OK) button
// `pRightBtn`. While on the stage it claims every touch that reaches it at priority -100003; both
// buttons (-100000001) are served before it. Both buttons close the dialog by default
// (`leftCancle`); a click handler the creator sets on a button replaces the closing for that button.
// Frame-loop only.
#pragma once

#include "Common/Button.h"

#include "engine/LabelTTF.h"
#include "engine/Layer.h"

#include <string>

class DlgLayerBtnB : public engine::Layer {
public:
    static constexpr int kTouchPriority = -100003;
    static constexpr int kButtonPriority = -100000001;

    // Null when a dialog picture is missing.
    static DlgLayerBtnB* createBtn(const std::string& leftText, const std::string& rightText,
                                   const std::string& message);
    bool initWithTexts(const std::string& leftText, const std::string& rightText, const std::string& message);

    // Removes the dialog from its parent with clean-up.
    void leftCancle(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* /*touch*/) override {}
    void onTouchEnded(engine::Touch* /*touch*/) override {}

    Button* pLeftBtn = nullptr;                // not owned: children of the background
    Button* pRightBtn = nullptr;
    engine::Sprite* pBackground = nullptr;     // not owned: a child of this layer
    engine::Sprite* pMessagePanel = nullptr;   // not owned
    engine::LabelTTF* pMessageLabel = nullptr; // not owned
    engine::LabelTTF* pTitleLabel = nullptr;   // not owned

protected:
    DlgLayerBtnB() = default;
};
