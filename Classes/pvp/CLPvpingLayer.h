// CLPvpingLayer: the live duel, which takes the lobby's place inside the PvP scene once a rival was
// found. The server runs the duel; this layer shows it: both players' points as bars and numbers
// (ten times the server's "goal"), the question of the player's own turn on the question board
// (made by the stage's folder, in its PvP style, through the screen registry), the rival's turn
// read-only (CLPvpTopicLayer) with the rival's chosen answer flashing, the count-down, the
// question-card phase, the equipped props and question cards with their cooling and effects, the
// role skills, and at the end the result (CLPvpSuccLayer), directly or after the roulette.
//
// Owns its child nodes. `pTopicLayer`, `pPTopicLayer`, `pPorpMenu` and the labels point at nodes of
// this layer's tree (not owned). Frame-loop only.
// Contracts worth knowing:
// - The count-down only shows time: nothing is sent when it runs out; the server's next message
//   moves the duel on. A question the local banks do not hold leaves an empty board that cannot be
//   answered, and the duel goes on the same way.
// - Once the end has come (the result layer or the roulette is up), later questions, card phases
//   and rival answers are ignored.
#pragma once

#include "app/CLNetMessageTarget.h"
#include "app/CLQuestionBoard.h"

#include "engine/Layer.h"

#include <json/value.h>

#include <string>

class CLBattleItem;
class CLPvpTopicLayer;

namespace engine {
class LabelBMFont;
class LabelTTF;
class Menu;
class MenuItem;
class Sprite;
}

class CLPvpingLayer : public engine::Layer, public CLPveTopicOwner, public CLNetMessageTarget {
public:
    static constexpr int kEffectTag = 11111;
    static constexpr int kResultTag = 1070;
    static constexpr int kRouletteTag = 1162;
    static constexpr int kRivalPanelTag = 10000;
    static constexpr int kBoardTag = 1717;
    static constexpr int kResponderTag = 1818;
    static constexpr int kResultZOrder = 50;
    static constexpr int kRouletteZOrder = 10;
    static constexpr float kBarWidth = 190;
    static constexpr float kBarHeight = 30;
    static constexpr const char* kVsIcon = "Image/PvpLayer/CP_VsIcon.png";
    static constexpr const char* kScoreBarBG = "Image/PvpLayer/CP_ScoreBarBG.png";
    static constexpr const char* kScoreBar = "Image/PvpLayer/CP_ScoreBar.png";
    static constexpr const char* kResponder = "Image/PvpLayer/CP_Responder.png";
    static constexpr const char* kTimerFont = "Data/strings/shuzu3.fnt";

    enum TurnKind { kMust = 0, kTurns = 1, kSnatch = 2 };

    static CLPvpingLayer* create(const Json::Value& pairMessage);
    bool init(const Json::Value& pairMessage);

    // The duel's messages as the PvP scene hands them on: 35, 114, 56, 42, 38, 112 and 55.
    void OnNetMessage(int msgid, const Json::Value& body) override;

    // ---- questions and the count-down
    void UpdateTopicLayer(const Json::Value& message);
    void StartSchTime(int seconds);
    void onTimeFrame(float dt);
    // The player's answer (1-4), or -1 for none: request 36, with the wait overlay.
    void EndSchTime(int answer) override;
    void UpdateBlood(int own, int rival);
    void ShowRivalSelAnswer(const Json::Value& message);

    // ---- the question-card phase and the items
    void CanUsePropCard(const Json::Value& message);
    void StartSchUseCard();
    void SchUseCardFrame(float dt);
    void EndSchUseCard();
    void onPropMenuPress(engine::Ref* sender);
    void setCardMenuEnable(bool enable);
    void setPropMenuEnable(bool enable);
    bool GetPropMenuEnable() const;
    void UseCardSucces(const Json::Value& message);
    void UsePropSucces(const Json::Value& message);
    void UpdateSkillStyle();
    // The effect of an item over the duel: its sound, then "proAnimation<item>" at the centre.
    void animationWithPro(int itemNo, int cancel, float frameDelay, float cancelDelay, int repeats);
    void animationCancle(float dt);

    // ---- the end
    void EndPvping(const Json::Value& message);
    // The end without "gold": the roulette reveals the stamps first.
    void ShowRoulette(const Json::Value& message);
    void m_pUESelfTTFanima(engine::Node* label);
    void RemoveEffect(engine::Node* node);

    // The menu item of an equipped prop (card false) or question card (card true), or null.
    engine::MenuItem* FindItem(int itemNo, bool card) const;
    bool hasEnded() const { return bEnded; }
    const std::string& getRivalName() const { return sRivalName; }

    // CLPveTopicOwner: a duel has no falling stamp and no shop manager.
    void CreateyinhuaIcon(int /*stampNo*/) override {}
    bool getbSMStyle() const override { return false; }

    int getnSelfCurLife() const { return nSelfCurLife; }
    void setnSelfCurLife(int value) { nSelfCurLife = value; }
    int getnRivalCurLife() const { return nRivalCurLife; }
    void setnRivalCurLife(int value) { nRivalCurLife = value; }
    engine::Sprite* getpSelfScoreSpr() const { return pSelfScoreSpr; }
    engine::Sprite* getpRivalScoreSpr() const { return pRivalScoreSpr; }
    engine::LabelTTF* getpSelfScoreTTF() const { return pSelfScoreTTF; }
    engine::LabelTTF* getpRivalScoreTTF() const { return pRivalScoreTTF; }
    engine::LabelBMFont* getpSchedueTTF() const { return pSchedueTTF; }
    engine::LabelBMFont* getpSchedueTTFpvp() const { return pSchedueTTFpvp; }
    CLQuestionBoard* getpTopicLayer() const { return pTopicLayer; }
    engine::Node* getTopicNode() const { return pTopicNode; }
    CLPvpTopicLayer* getpPTopicLayer() const { return pPTopicLayer; }
    int getnSchTime() const { return nSchTime; }
    void setnSchTime(int value) { nSchTime = value; }
    engine::Menu* getpPorpMenu() const { return pPorpMenu; }
    int getnRoundIndex() const { return nRoundIndex; }
    bool getbCanUsePropCard() const { return bCanUsePropCard; }
    int getnSchUseCardTime() const { return nSchUseCardTime; }
    int getnTurns() const { return nTurns; }
    engine::LabelTTF* getpUESelfTTF() const { return pUESelfTTF; }
    engine::LabelTTF* getpUERivalTTF() const { return pUERivalTTF; }
    engine::LabelTTF* getpSchUseProTTF() const { return pSchUseProTTF; }

protected:
    CLPvpingLayer() = default;

private:
    void buildPanels(const Json::Value& pairMessage);
    void buildScoreBars();
    void buildItemMenu();
    // The own question board, made on first need (hidden when it comes for a rival's turn).
    bool ensureOwnBoard(const Json::Value& message);
    void showOwnBoard();
    void removeRivalView();
    void showRivalTurn(const Json::Value& message);
    void showSnatchBadge();
    void commonQuestionStep(const Json::Value& message);
    void setCountDownText(int seconds);
    void pulseCountDown(engine::LabelBMFont* label);
    void jumpItems(bool cards);
    void setItemsEnable(bool cards, bool enable);
    void showUseText(const Json::Value& message, bool card);
    void applyUse(const Json::Value& message, bool card);
    void showPoints(int own, int rival);
    engine::LabelBMFont* makeCountDown(engine::Node* board);
    // The own and rival use lines on a board (the own board's or the rival view's).
    void addUseLines(engine::Node* board, engine::LabelTTF** own, engine::LabelTTF** rival);

    int nSelfCurLife = 0;
    int nRivalCurLife = 0;
    engine::Sprite* pSelfScoreSpr = nullptr;      // not owned: child of its bar background
    engine::Sprite* pRivalScoreSpr = nullptr;     // not owned: child of its bar background
    engine::LabelTTF* pSelfScoreTTF = nullptr;    // not owned: child of its bar background
    engine::LabelTTF* pRivalScoreTTF = nullptr;   // not owned: child of its bar background
    engine::LabelBMFont* pSchedueTTF = nullptr;   // not owned: on the own board
    engine::LabelBMFont* pSchedueTTFpvp = nullptr; // not owned: on the rival view's board
    CLQuestionBoard* pTopicLayer = nullptr;       // not owned: the own board, a child
    engine::Node* pTopicNode = nullptr;           // not owned: the same board as a node
    CLPvpTopicLayer* pPTopicLayer = nullptr;      // not owned: the rival view, a child
    int nSchTime = 0;
    engine::Menu* pPorpMenu = nullptr;            // not owned: a child
    int nRoundIndex = 0;
    bool bCanUsePropCard = false;
    int nSchUseCardTime = 0;
    int nTurns = kMust;
    engine::LabelTTF* pUESelfTTF = nullptr;       // not owned: on the own board
    engine::LabelTTF* pUERivalTTF = nullptr;      // not owned: on the own board
    engine::LabelTTF* pUESelfTTFpvp = nullptr;    // not owned: on the rival view's board
    engine::LabelTTF* pUERivalTTFpvp = nullptr;   // not owned: on the rival view's board
    engine::LabelTTF* pSchUseProTTF = nullptr;    // not owned: on the own board
    std::string sRivalName;
    bool bEnded = false;
};
