// CLStampExamineLayer: the details of one stamp prize shown outside the city (over the stage's pass
// screen, the shelves or the duel result), from the prize info reply (88): the stamp's picture and
// name, the gold and silver stamps held against what the prize needs, the shelf where silver stamps
// drop and the PvP hall where gold ones are won, the prize's details panel (PrizeTabview), and the
// buttons that go and collect more: to the city (find silver) or, when not already there, to the
// PvP hall (find gold: request 301, whose reply preloads the hall's pictures, then
// AdvImageLoadEnd builds the hall).
//
// Claims every touch while on the stage so the scene below does not react; its own buttons are
// served first. Owns its child nodes. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <json/value.h>

class Button;
class PrizeTabview;

namespace engine {
class LabelTTF;
class Sprite;
} // namespace engine

class CLStampExamineLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -19995;
    static constexpr int kButtonPriority = -70001;
    static constexpr int kZOrder = 20;
    static constexpr const char* kFramePicture = "Image/BackPack/BKShop2.png";
    static constexpr const char* kPanelPicture = "Image/BackPack/PrizeDetailsBG.png";
    static constexpr const char* kClosePicture = "Image/PublicUI/Close.png";
    static constexpr const char* kTitlePlatePicture = "Image/PublicUI/TitleBackground.png";
    static constexpr const char* kTitlePicture = "Image/BackPack/PrizeDetails.png";
    static constexpr const char* kEarnPicture = "Image/BackPack/StampEarnBtn.png";

    // Null (nothing shown) when the reply is a null value.
    static CLStampExamineLayer* create(const Json::Value& reply88);
    bool init(const Json::Value& reply88);
    void getMessageInfo(const Json::Value& reply88);

    // The buttons.
    void closeBtn(engine::Node* sender);
    void JumpMainscene(engine::Node* sender);
    void JumpFightCene(engine::Node* sender);
    // The PvP hall's pictures are loaded: the hall replaces the running scene.
    void AdvImageLoadEnd();

    bool onTouchBegan(engine::Touch* touch) override;

    int getnStampNo() const { return nStampNo; }
    engine::Sprite* getpPanel() const { return pPanel; }
    Button* getpCloseBtn() const { return pCloseBtn; }
    Button* getpFindSilverBtn() const { return pFindSilverBtn; }
    Button* getpFindGoldBtn() const { return pFindGoldBtn; }
    engine::LabelTTF* getpNameLabel() const { return pNameLabel; }
    engine::LabelTTF* getpGoldLine() const { return pGoldLine; }
    engine::LabelTTF* getpSilverLine() const { return pSilverLine; }
    engine::LabelTTF* getpSilverPlace() const { return pSilverPlace; }
    engine::LabelTTF* getpGoldPlace() const { return pGoldPlace; }
    PrizeTabview* getpTabview() const { return pTabview; }

protected:
    CLStampExamineLayer() = default;
    using engine::LayerColor::init;

private:
    void addFrameAndPanel();
    void addHeader();
    void addStampTexts(const Json::Value& reply88);
    void addEarnButtons();
    Button* addEarnButton(const char* textKey, void (CLStampExamineLayer::*handler)(engine::Node*));
    engine::LabelTTF* addText(const std::string& line, float fontSize, float width, float height, float x, float y);

    int nStampNo = 0;
    bool bLeaving = false;
    engine::Sprite* pFrame = nullptr;           // not owned: a child
    engine::Sprite* pPanel = nullptr;           // not owned: on the frame
    Button* pCloseBtn = nullptr;                // not owned: on the panel
    Button* pFindSilverBtn = nullptr;           // not owned: on the panel
    Button* pFindGoldBtn = nullptr;             // not owned: on the panel; null over the PvP hall
    engine::LabelTTF* pNameLabel = nullptr;     // not owned: on the panel
    engine::LabelTTF* pGoldLine = nullptr;      // not owned: on the panel
    engine::LabelTTF* pSilverLine = nullptr;    // not owned: on the panel
    engine::LabelTTF* pSilverPlace = nullptr;   // not owned: on the panel
    engine::LabelTTF* pGoldPlace = nullptr;     // not owned: on the panel
    PrizeTabview* pTabview = nullptr;           // not owned: on the panel
};
