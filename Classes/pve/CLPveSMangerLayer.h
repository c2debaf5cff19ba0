// CLPveSMangerLayer: the shop manager's paid offer: give a gift to pass without fighting (status
// 2, request 27) or pay to end its cool-down (status 3, request 21). The price is the scene
// manager's iCleanNeedNum. A dimmed layer (0, 0, 0, 100) that claims every touch while visible
// (priority -1000000). OK with fewer than 10 of the card currency (the profile's Jetton) shows the
// "GiftPoor" tip and sends nothing. Owns its child nodes. Frame-loop only.
#pragma once

#include "Common/Button.h"

#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"

class CLPveSMangerLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -1000000;
    static constexpr int kMinJetton = 10;

    static CLPveSMangerLayer* create(int shelfNo, int status);
    bool init(int shelfNo, int status);

    void onOKMenuPress(engine::Node* button);
    void onCanceMenuPress(engine::Node* button);
    bool onTouchBegan(engine::Touch* touch) override;

    int getiShelfNo() const { return iShelfNo; }
    int getiStatusNo() const { return iStatusNo; }
    engine::LabelTTF* getpText() const { return pText; }

protected:
    CLPveSMangerLayer() = default;

private:
    void close();

    int iShelfNo = 0;
    int iStatusNo = 0;
    engine::LabelTTF* pText = nullptr; // child of the panel
};
