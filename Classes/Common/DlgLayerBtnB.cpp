/*
 * Fills the two-button dialog from the shared layout, gives both buttons the same closing handler
 * and then starts taking touches. Here the message box grows with the estimated line count, and
 * the same number places the label, so the box's top edge stays put and longer messages extend
 * downwards.
 */
#include "Common/DlgLayerBtnB.h"

#include "Common/DialogLayout.h"

DlgLayerBtnB* DlgLayerBtnB::createBtn(const std::string& leftText, const std::string& rightText,
                                      const std::string& message)
{
    auto* dialog = new DlgLayerBtnB();
    return engine::finishCreate(dialog, dialog->initWithTexts(leftText, rightText, message));
}

bool DlgLayerBtnB::initWithTexts(const std::string& leftText, const std::string& rightText,
                                 const std::string& message)
{
    if (!Layer::init())
        return false;
    const int lines = dialoglayout::estimatedLines(message);
    dialoglayout::Frame frame;
    // Three estimated lines give a box 150 units high with its centre 75 units below the 0.8 mark
    // of the panel.
    if (!dialoglayout::buildFrame(this, message, lines * 50, lines * 50, frame))
        return false;
    pBackground = frame.background;
    pMessagePanel = frame.panel;
    pMessageLabel = frame.message;
    pTitleLabel = frame.title;

    const engine::Size bg = pBackground->getContentSize();
    pLeftBtn = dialoglayout::addButton(pBackground, dialoglayout::kCancelPicture, leftText,
                                       engine::Vec2(bg.width * 0.3f, bg.height * 0.18f), kButtonPriority);
    pRightBtn = dialoglayout::addButton(pBackground, dialoglayout::kOkPicture, rightText,
                                        engine::Vec2(bg.width * 0.7f, bg.height * 0.18f), kButtonPriority);
    // Both buttons are checked before the handlers are set, since those calls go through the
    // pointers.
    if (!pLeftBtn || !pRightBtn)
        return false;
    pLeftBtn->setDefaultHandler(this, &DlgLayerBtnB::leftCancle);
    pRightBtn->setDefaultHandler(this, &DlgLayerBtnB::leftCancle);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void DlgLayerBtnB::leftCancle(engine::Node* /*node*/)
{
    // The parent may hold the last reference, so this call can destroy the dialog; nothing may
    // touch its members afterwards.
    removeFromParentAndCleanup(true);
}

bool DlgLayerBtnB::onTouchBegan(engine::Touch* /*touch*/)
{
    // Claiming every touch, together with swallowing, is what makes the dialog modal for listeners
    // served after it.
    return true;
}
