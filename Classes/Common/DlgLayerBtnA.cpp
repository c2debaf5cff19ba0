/*
 * Fills the one-button dialog from the shared layout, keeps the resulting pointers for the
 * creator, and starts taking touches last, so a dialog that failed to build never asks for any.
 * The message box stays 90 units high whatever the text; the estimated line count only decides how
 * far down the label sits.
 */
#include "Common/DlgLayerBtnA.h"

#include "Common/DialogLayout.h"

DlgLayerBtnA* DlgLayerBtnA::createBtn(const std::string& buttonText, const std::string& message)
{
    auto* dialog = new DlgLayerBtnA();
    return engine::finishCreate(dialog, dialog->initWithTexts(buttonText, message));
}

bool DlgLayerBtnA::initWithTexts(const std::string& buttonText, const std::string& message)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The layer itself is invisible; its pictures are not.
    setCascadeOpacityEnabled(false);
    // The layer's colour is black as well as transparent, and passing it down would darken the
    // pictures.
    setCascadeColorEnabled(false);
    const int lines = dialoglayout::estimatedLines(message);
    dialoglayout::Frame frame;
    // Two estimated lines give a label height of 80, which lowers the label's centre by 40 units;
    // three lines lower it by 60.
    if (!dialoglayout::buildFrame(this, message, 90, lines * 40, frame))
        return false;
    pBackground = frame.background;
    pMessagePanel = frame.panel;
    pMessageLabel = frame.message;
    pTitleLabel = frame.title;

    const engine::Size bg = pBackground->getContentSize();
    pOkBtn = dialoglayout::addButton(pBackground, dialoglayout::kOkPicture, buttonText,
                                     engine::Vec2(bg.width * 0.5f, bg.height * 0.18f), kButtonPriority);
    if (!pOkBtn)
        return false;

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool DlgLayerBtnA::onTouchBegan(engine::Touch* /*touch*/)
{
    return true;
}
