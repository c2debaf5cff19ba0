// CLPvpTopicLayer: the rival's turn, read-only. It shows the question the rival answers on its own
// board (bank name, difficulty crowns, text, an optional picture) and the four answers in the
// record's own order, all disabled; the rival's chosen answer flashes when the server tells it. A
// pending role skill of the rival plays over it when it is built.
//
// Owns its child nodes. Frame-loop only. A question the local banks do not hold gives an empty
// board with empty answers.
#pragma once

#include "engine/LayerColor.h"

#include <json/value.h>

#include <string>

namespace engine {
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}

class CLPvpTopicLayer : public engine::LayerColor {
public:
    static constexpr int kBoardTag = 1717;
    static constexpr int kTextTag = 7373;
    static constexpr int kPictureTag = 4419;
    static constexpr int kSkillTag = 11111;
    static constexpr const char* kBoard = "Image/PvpLayer/PP_TopicLayerBG.png";
    static constexpr const char* kBoardTall = "Image/PvpLayer/PP_TopicLayerBG17.png";
    static constexpr const char* kPlate = "Image/PvpLayer/PP_TopicTypeLayer.png";
    static constexpr const char* kAnswerNormal = "Image/PvpLayer/PP_AnswerBG_N.png";
    static constexpr const char* kAnswerSelected = "Image/PvpLayer/PP_AnswerBG_S.png";
    static constexpr const char* kCrown = "Image/PublicUI/KingIcon.png";
    static constexpr const char* kPictureRect = "Image/PublicUI/Get_rect.png";

    static CLPvpTopicLayer* create(const Json::Value& question);
    bool init(const Json::Value& question);

    // The rival's answer 1-4 flashes for 0.1 s; any other value shows nothing.
    void StartShowAnswer(int answer);
    void onSchFrame(float dt);
    void animationWithPro(int role, int cancel, float frameDelay);
    void animationCancle(float dt);
    void SetImageRubricFontandImage2(engine::LabelTTF* label, const std::string& picture);
    // Kept for the layer's callers; the view has no text of its own to set.
    void SetShowFont(const std::string& /*text*/) {}

    engine::Sprite* getBoard() const { return pBoard; }
    engine::Menu* getpAnswerMenu() const { return pAnswerMenu; }
    engine::MenuItemSprite* getAnswerItem(int index) const;
    engine::LabelTTF* getpTextTTF() const { return pTextTTF; }
    engine::LabelTTF* getpSchUseProTTF() const { return pSchUseProTTF; }
    int getnShowIndex() const { return nShowIndex; }
    int getnShowTimeIndex() const { return nShowTimeIndex; }

protected:
    CLPvpTopicLayer() = default;
    using engine::LayerColor::init;

private:
    void buildAnswers(const class CLTopicData* record);

    engine::Sprite* pBoard = nullptr;       // not owned: a child
    engine::Menu* pAnswerMenu = nullptr;    // not owned: a child
    engine::LabelTTF* pTextTTF = nullptr;   // not owned: on the board
    engine::LabelTTF* pSchUseProTTF = nullptr; // not owned: a hidden child
    engine::MenuItemSprite* vAnswerItems[4] = {}; // not owned: children of the menu
    int nShowIndex = -1;
    int nShowTimeIndex = 0; // flashes shown so far
};
