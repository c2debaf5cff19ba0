// WealthBar: one of the two balance bars the city shows at the top right, and the shelves and the
// stage with it: the bar picture at opacity 155, the balance in the bitmap digits at its centre, the
// money or card icon at its left end, and the add icon at its right end. On the city the add icon is
// a button (the caller wires its handler and priority through getpAddBtn); on the stage it is a
// plain picture.
//
// Owns its child nodes only. Frame-loop only. Null from create when the bar picture is missing.
#pragma once

#include "engine/Sprite.h"

#include <string>

class Button;

namespace engine {
class LabelBMFont;
}

class WealthBar : public engine::Sprite {
public:
    enum Kind { kMoney = 0, kCard = 1 };
    static constexpr const char* kBarPicture = "Image/LoginLayer/ML_MoneyBG.png";
    static constexpr const char* kMoneyIcon = "Image/LoginLayer/ML_MoneyIcon.png";
    static constexpr const char* kCardIcon = "Image/LoginLayer/ML_CardIcon.png";
    static constexpr const char* kAddIcon = "Image/LoginLayer/ML_AddIcon_N.png";
    static constexpr const char* kDigitFont = "Data/strings/shuzu3.fnt";
    static constexpr int kOpacity = 155;
    static constexpr int kAddIconTag = 7;

    // `addButton`: the add icon is a Button (tag = kind) rather than a plain picture (kAddIconTag).
    static WealthBar* create(Kind kind, int balance, bool addButton);
    bool init(Kind kind, int balance, bool addButton);

    void setBalance(int balance);
    engine::LabelBMFont* getpBalanceFont() const { return pBalanceFont; }
    // Null when the add icon is a plain picture (or its picture is missing).
    Button* getpAddBtn() const { return pAddBtn; }
    Kind getnKind() const { return nKind; }

protected:
    WealthBar() = default;

private:
    engine::LabelBMFont* pBalanceFont = nullptr; // child
    Button* pAddBtn = nullptr;                   // child
    Kind nKind = kMoney;
};
