/*
 * Asks the player to confirm leaving a running stage. init dims the window, places the dialog on
 * it and gives its two buttons the tags 0 and 1; both report to onGiveupMenuPress, which tells
 * them apart by tag. Either choice removes the layer, and tag 1 first sends the parent stage back
 * to the shelves.
 */
#include "pve/CLPveGiveupLayer.h"
#include "pve/CLPveSprite.h"

#include "pve/CLPveSceneLayer.h"

#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

CLPveGiveupLayer* CLPveGiveupLayer::create()
{
    auto* layer = new CLPveGiveupLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLPveGiveupLayer::init()
{
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 100), win.width, win.height))
        return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    CLChangeString* strings = CLChangeString::sharedChangeString();
    engine::Sprite* dialog = PlaceStageDialog(this, "Image/PveLayer/CP_GiveUpTTF.png");
    if (!dialog)
        return false;
    const engine::Size size = dialog->getContentSize();
    if (engine::Sprite* panel = PlaceSprite("Image/PveLayer/CP_GiveUpBG1.png", dialog, engine::Vec2(50, 55), 0)) {
        engine::LabelTTF* text = engine::LabelTTF::create(strings->GetChangeString("GiveUpPve"), "Arial", refUnits(26),
                                                          engine::Size(panel->getContentSize().width - refUnits(20), 0));
        text->setColor(engine::Color3B(109, 60, 24));
        text->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
        panel->addChild(text, 1);
    }
    const char* pictures[2] = {"Image/PublicUI/CommonIcon_Ok.png", "Image/PublicUI/CommonIcon_Cancel.png"};
    const char* keys[2] = {"GoOnAnwser", "GiveUpAnwser"};
    for (int i = 0; i < 2; ++i) {
        Button* button = Button::createBtn(pictures[i]);
        // A button whose picture is missing is left out and its pointer stays null, so getButton
        // can return null for 0 or 1.
        if (!button)
            continue;
        // One below the layer's own priority, so the button is served before the layer, which
        // would otherwise swallow the tap.
        button->nPriority = kTouchPriority - 1;
        button->setClickHandler<CLPveGiveupLayer>(this, &CLPveGiveupLayer::onGiveupMenuPress);
        button->setPosition(CLSceneManager::GetProportionPon2(size, i == 0 ? 28 : 72, 15));
        manager->SetGameFont(strings->GetChangeString(keys[i]), refUnits(28), button, engine::Vec2(0, 0));
        dialog->addChild(button, 2, i);
        (i == 0 ? pGoOn : pGiveUp) = button;
    }
    return true;
}

bool CLPveGiveupLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Hidden, the layer claims nothing and touches pass to what lies below.
    return isVisible();
}

void CLPveGiveupLayer::onGiveupMenuPress(engine::Node* item)
{
    if (!item)
        return;
    if (item->getTag() == 1) {
        // The parent has to be read before removeFromParent detaches the layer. Under any other
        // kind of parent the cast gives null and the tap just closes the dialog.
        if (auto* stage = dynamic_cast<CLPveSceneLayer*>(getParent()))
            stage->ReturnToShelfsLayer();
    }
    // Kept last because the removal may destroy this layer; no member may be used after it.
    removeFromParent();
}
