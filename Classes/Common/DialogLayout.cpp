/*
 * Builds the pictures and labels of a message dialog under a node the caller supplies, and adds
 * picture buttons to it afterwards. buildFrame comes first, because addButton needs the background
 * it hands back in the Frame. Pictures are required, while a label that cannot be made is left out
 * and its pointer stays null. Nearly all fixed distances and font sizes pass through refUnits, and
 * the rest follow from the sizes of the pictures.
 */
#include "Common/DialogLayout.h"

#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <cmath>

namespace dialoglayout {

// Twenty characters of three bytes are 60 bytes: 60 x 30 / 400 / 3 = 1.5, rounded up to 2 lines.
// Exactly 40 bytes make 1 line, and an empty message makes 0.
int estimatedLines(const std::string& message)
{
    return static_cast<int>(std::ceil(static_cast<double>(message.size()) * 30.0 / 400.0 / 3.0));
}

bool buildFrame(engine::Node* dialog, const std::string& message, int boxHeight, int labelHeight, Frame& frame)
{
    // 1. The background at the window centre.
    engine::Sprite* background = engine::Sprite::create(kBackground);
    engine::Sprite* titleBar = engine::Sprite::create(kTitleBar);
    engine::Sprite* panel = engine::Sprite::create(kMessagePanel);
    // All three pictures are checked before the first one is attached, so a failure leaves the
    // dialog without new children and the caller's Frame untouched.
    if (!background || !titleBar || !panel) {
        engine::logError("Dialog: a dialog picture is missing");
        return false;
    }
    const engine::Size win = engine::Director::getInstance().getWinSize();
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(win.width / 2, win.height / 2);
    // The first 1 is the drawing order, the second the tag.
    dialog->addChild(background, 1, 1);
    const engine::Size bg = background->getContentSize();

    // 2. The title bar hangs from the background's top edge, 45 units from its left.
    titleBar->setAnchorPoint(engine::Vec2(0, 1));
    titleBar->setPosition(refUnits(45), bg.height);
    background->addChild(titleBar);

    // 3. The title.
    engine::LabelTTF* title = engine::LabelTTF::create(
        CLChangeString::sharedChangeString()->GetChangeString("PromptMessage"), "Arial", refUnits(30),
        engine::Size(refUnits(120), refUnits(40)), engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    // The dialog still works without its title, so a label that fails here is not an error;
    // callers must expect frame.title to be null.
    if (title) {
        title->setColor(engine::Color3B(0, 0, 255));
        title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        title->setPosition(titleBar->getContentSize().width * 0.5f, refUnits(39));
        titleBar->addChild(title);
    }

    // 4. The message panel and 6. its label.
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(bg.width * 0.5f, refUnits(240));
    background->addChild(panel);
    const engine::Size ps = panel->getContentSize();
    engine::LabelTTF* label =
        engine::LabelTTF::create(message, "Arial", refUnits(30), engine::Size(refUnits(400), refUnits(boxHeight)),
                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (label) {
        label->setColor(engine::Color3B(0, 0, 0));
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The label is anchored at its centre, so going down by half its height puts its top edge
        // at 0.8 of the panel whenever labelHeight equals boxHeight. With a height of 100 the
        // centre sits 50 reference units below that mark. The halving is done in integers.
        label->setPosition(ps.width * 0.5f, ps.height * 0.8f - refUnits(static_cast<float>(labelHeight / 2)));
        panel->addChild(label);
    }

    frame.background = background;
    frame.title = title;
    frame.panel = panel;
    frame.message = label;
    return true;
}

// The button is a child of the background, so `position` counts from the background's lower left
// corner. A button whose text label cannot be made is still returned, without text.
Button* addButton(engine::Sprite* background, const std::string& picture, const std::string& text,
                  const engine::Vec2& position, int priority)
{
    Button* button = Button::createBtn(picture, picture);
    if (!button)
        return nullptr;
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, "Arial", refUnits(40), engine::Size(refUnits(170), refUnits(120)),
                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (label) {
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Measured from the button's own origin, so the text is centred 35 units below it; order 2
        // applies among the button's children.
        label->setPosition(0, refUnits(-35));
        button->addChild(label, 2);
    }
    button->nPriority = priority;
    button->setPosition(position);
    background->addChild(button, 1);
    return button;
}

} // namespace dialoglayout
