// CLPveTopicLayer: the question board of a stage (PvE style) or a duel (PvP style). It shows one
// question at a time from the local topic banks: the header (question number or bank name), the text,
// an optional picture and the four answers in a shuffled order, and reports a tapped answer by its
// position in the question record (A = 1 ... D = 4), never by its place on screen. While the player
// has not answered, the buttons flash one after the other; a prop can hide one wrong answer or put a
// blinking finger on one.
//
// Owns its child nodes and the four CLAnswerStruct values. The owner (the stage or the duel) is not
// owned: it creates the layer as its child and outlives it. Frame-loop only.
//
// The shuffle draws four distinct keys from its own generator, so every one of the 24 orders is
// equally likely; the generator is seeded per question unless a test fixes its seed.
#pragma once

#include "pve/CLAnswerStruct.h"

#include "app/CLQuestionBoard.h"

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include <json/value.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

class CLPveTopicLayer : public engine::Layer, public CLQuestionBoard {
public:
    static constexpr int kBoardTag = 1717;
    static constexpr int kMenuTag = 1111;
    static constexpr int kClockTag = 1212;
    static constexpr int kRedClockTag = 1313;
    static constexpr int kPictureTag = 4419;
    static constexpr int kSkillTag = 11111;
    static constexpr int kCrownCount = 5;
    static constexpr int kStartIdle = 6;
    static constexpr const char* kBoard = "Image/PveLayer/CP_TopicLayerBG.png";
    static constexpr const char* kBoardTall = "Image/PveLayer/CP_TopicLayerBG17.png";
    static constexpr const char* kIndexPlate = "Image/PveLayer/CP_TopicIndexBG.png";
    static constexpr const char* kClock = "Image/PveLayer/CP_SchTimeIcon.png";
    static constexpr const char* kAnswerNormal = "Image/PveLayer/CP_AnswerBG_N.png";
    static constexpr const char* kAnswerSelected = "Image/PveLayer/CP_AnswerBG_S.png";
    static constexpr const char* kCrown = "Image/PublicUI/KingIcon.png";
    static constexpr const char* kFinger = "Image/PveLayer/FingerEffect.png";
    static constexpr const char* kPictureRect = "Image/PublicUI/Get_rect.png";

    // The owner may be null (the layer then only shows questions).
    static CLPveTopicLayer* create(const Json::Value& reply, bool pveStyle, CLPveTopicOwner* owner = nullptr);
    bool init(const Json::Value& reply, bool pveStyle, CLPveTopicOwner* owner);

    // Shows the question of a reply (reply 12 or the duel's question push).
    void UpdateTopicData(const Json::Value& reply) override;
    void onAnswerMenuClicked(engine::Ref* item);
    void SetAnswersEnable(bool enable) override;
    void ReSetAnswerState() override;
    void GiveAnanswerIndex(bool show, int answerNo) override;
    void SetImageRubricFontandImage(engine::Node* board, const std::string& picturePath);
    void setAnswerRookie();
    void removeAnswerRookie();
    void onActionFrame(float dt);
    void AnswerItemUnselected(engine::Node* item);
    void animationWithPro(int role, int cancel, float frameDelay, int spare) override;
    void animationCancle(float dt);

    // The life bar, made by the stage on this layer (not owned: a child).
    void setpLifeBar(engine::Sprite* bar) { pLifeBar = bar; }
    engine::Sprite* getpLifeBar() const { return pLifeBar; }

    // Fixes the shuffle's generator (tests); otherwise it is seeded afresh for each question.
    void setShuffleSeed(uint32_t seed);

    engine::Sprite* getBoard() const override { return pBoard; }
    void setpOwner(CLPveTopicOwner* owner) override { pOwner = owner; }
    engine::Menu* getpAnswerMenu() const { return pAnswerMenu; }
    engine::MenuItemSprite* getAnswerItem(int place) const;
    engine::LabelTTF* getAnswerLabel(int place) const;
    const CLAnswerStruct& getAnswer(int place) const { return vAnswers.at(static_cast<size_t>(place)); }
    engine::LabelTTF* getpTopicIndexTTF() const { return pTopicIndexTTF; }
    engine::LabelTTF* getpTopicTextTTF() const { return pTopicTextTTF; }
    engine::Sprite* getpFinger() const { return pFinger; }
    const std::string& getsRightAnswer() const { return sRightAnswer; }
    // The screen place (0-3) of the correct answer, -1 before the first question.
    int RightAnswerPlace() const;
    bool getbHasAnswer() const { return bHasAnswer; }
    int getnActionIndex() const { return nActionIndex; }
    int getnStartIndex() const { return nStartIndex; }
    int getnSchIndex() const { return nSchIndex; }
    int getnTopicIndex() const { return nTopicIndex; }
    int getnLastRights() const { return nLastRights; }

protected:
    CLPveTopicLayer() = default;

private:
    void buildBoard();
    void buildAnswers();
    void shuffle(const class CLTopicData& record);
    // A question the banks do not hold: an empty board with nothing to tap, left to run out.
    void ShowNoQuestion();
    // The text's position as percentages of the board, for plain and picture questions.
    float textHeightPercent(bool picture) const;
    bool tall() const;

    CLPveTopicOwner* pOwner = nullptr; // not owned: the stage or the duel
    bool bPveStyle = true;
    engine::Sprite* pBoard = nullptr;            // child
    engine::LabelTTF* pTopicIndexTTF = nullptr;  // child of the plate
    engine::LabelTTF* pTopicTextTTF = nullptr;   // child of the board
    engine::Sprite* pFinger = nullptr;           // child
    engine::Menu* pAnswerMenu = nullptr;         // child
    engine::Sprite* pLifeBar = nullptr;          // child, made by the stage
    std::array<engine::MenuItemSprite*, 4> vAnswerItems{};  // children of the menu
    std::array<engine::LabelTTF*, 4> vAnswerLabels{};       // children of the items
    std::array<engine::Sprite*, kCrownCount> vCrowns{};     // children of the board
    std::array<CLAnswerStruct, 4> vAnswers{};
    std::string sRightAnswer;
    int nTopicIndex = 0;
    int nActionIndex = 0;
    bool bHasAnswer = false;
    int nStartIndex = kStartIdle;
    int nSchIndex = 0;
    int nLastRights = 0;
    bool bFixedSeed = false;
    std::mt19937 m_random;
};
