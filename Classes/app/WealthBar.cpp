/*
 * Builds one balance bar from the bar picture and its children, and rewrites the digits when the
 * balance changes. Only the bar picture is required: a missing font, icon or add picture just
 * leaves out that child.
 */
#include "app/WealthBar.h"

#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "Common/NumberText.h"
#include "Common/RefUnits.h"

#include "engine/LabelBMFont.h"
#include "engine/Log.h"

WealthBar* WealthBar::create(Kind kind, int balance, bool addButton)
{
    auto* bar = new WealthBar();
    return engine::finishCreate(bar, bar->init(kind, balance, addButton));
}

bool WealthBar::init(Kind kind, int balance, bool addButton)
{
    if (!initWithFile(kBarPicture)) {
        engine::logWarning("balance bar: %s is missing", kBarPicture);
        return false;
    }
    nKind = kind;
    setOpacity(kOpacity);
    const engine::Size size = getContentSize();
    pBalanceFont = engine::LabelBMFont::create(numberText(balance), kDigitFont);
    if (pBalanceFont) {
        pBalanceFont->setPosition(size.width / 2, size.height / 2);
        addChild(pBalanceFont, 2);
    }
    // Measured from the bar's lower-left corner, as every child of a sprite is.
    const bool money = kind == kMoney;
    if (engine::Sprite* icon = engine::Sprite::create(money ? kMoneyIcon : kCardIcon)) {
        // The negative x puts the icon's centre to the left of the bar's edge.
        icon->setPosition(refUnits(-25), refUnits(money ? 34 : 32));
        addChild(icon, 2);
    }
    const engine::Vec2 addAt = CLSceneManager::GetProportionPon2(size, 86, 50);
    if (addButton) {
        pAddBtn = Button::createBtn(kAddIcon);
        if (pAddBtn) {
            pAddBtn->setPosition(addAt);
            // The tag is the kind, 0 for money and 1 for card, so a handler can tell which bar was
            // pressed.
            addChild(pAddBtn, 2, kind);
        }
    } else if (engine::Sprite* add = engine::Sprite::create(kAddIcon)) {
        add->setPosition(addAt);
        addChild(add, 2, kAddIconTag);
    }
    return true;
}

void WealthBar::setBalance(int balance)
{
    // The label is null when the digit font could not be loaded.
    if (pBalanceFont)
        pBalanceFont->setString(numberText(balance));
}
