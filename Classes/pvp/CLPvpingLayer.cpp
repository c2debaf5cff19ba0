/*
 * Runs the duel from the pair message to its result. init builds the panels, score bars and item
 * menu and then shows a question that arrived early; after that OnNetMessage drives everything. A
 * question goes either to the player's own board, which is built once and reused, or to a
 * read-only rival view that is made anew for each rival turn. Both have their own count-down and
 * use lines, so code that writes to them handles two sets of pointers, either of which may be
 * null. Once bEnded is set by a result or the wheel, further questions are dropped.
 */
#include "pvp/CLPvpingLayer.h"

#include "pvp/CLPvpSuccLayer.h"
#include "pvp/CLPvpTopicLayer.h"
#include "pvp/RivalInfoSprite.h"
#include "pvp/RouletteLayer.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLBattleItem.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "app/CLSoundManager.h"
#include "app/UserInfoSprite.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/JsonModeStyle.h"
#include "data/SaturatingInt.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

#include <algorithm>

using namespace protocol;
using engine::Vec2;

namespace {

constexpr const char* kUseFont = "Verdana-Bold";
constexpr const char* kQuestionChangeSound = "Sound/Sl_QuestionChange.wav";
constexpr const char* kSnatchSound = "Sound/Sl_Catchphrase.wav";
constexpr const char* kCountDownSound = "Sound/Sl_CountDown.wav";

engine::Size windowSize()
{
    return engine::Director::getInstance().getWinSize();
}

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

void playSound(const std::string& name)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(name);
}

// The width of a score bar for shown points: ten points fill it, nothing is shown below zero.
float barWidthFor(int points)
{
    // The share is full at 100 shown points, which is ten goals: 30 points give 0.3 of kBarWidth,
    // 140 are cut to the full width and -10 gives no bar.
    const float share = std::clamp(static_cast<float>(points) / 100.0f, 0.0f, 1.0f);
    return refUnits(CLPvpingLayer::kBarWidth * share);
}

} // namespace

CLPvpingLayer* CLPvpingLayer::create(const Json::Value& pairMessage)
{
    auto* layer = new CLPvpingLayer();
    return engine::finishCreate(layer, layer->init(pairMessage));
}

bool CLPvpingLayer::init(const Json::Value& pairMessage)
{
    if (!engine::Layer::init())
        return false;
    // Comes before the build steps, because they place their nodes as percentages of this layer's
    // content size.
    setContentSize(windowSize());

    // 1. The analytics event of the room.
    CLAnalyticsEvents::PvpBattleBuilt();

    // 2. and 3. Both players' panels and the badge between them.
    buildPanels(pairMessage);

    // 4. The score bars.
    buildScoreBars();

    // 5. The equipped props and question cards.
    buildItemMenu();

    // 6. Nothing usable yet; a question that came before this layer is shown now.
    setCardMenuEnable(false);
    setPropMenuEnable(false);
    CLSceneManager* manager = scenes();
    // Taken last, since showing a question writes to the score bars and may switch the item menu
    // on, which would be undone if the two disabling calls above came later.
    if (const Json::Value* stored = manager->GetJsonDataFromMsgID(CMD_PK1_QUESTION)) {
        // Copied first because the pointer leads into the store, and the entry is removed before
        // the question is used.
        const Json::Value question = *stored;
        manager->RemoveJsonDataFromMsgID(CMD_PK1_QUESTION);
        UpdateTopicLayer(question);
    }
    return true;
}

void CLPvpingLayer::buildPanels(const Json::Value& pairMessage)
{
    const engine::Size win = getContentSize();
    if (UserInfoSprite* own = UserInfoSprite::create()) {
        own->setAnchorPoint(Vec2(0, 0));
        own->setPosition(CLSceneManager::GetProportionPon2(win, 2.656f, 87.7f));
        addChild(own, 1);
    }
    if (RivalInfoSprite* rival = RivalInfoSprite::create(pairMessage)) {
        // Anchored at its right edge, so x 97.81 percent is where the panel ends, mirroring the
        // own panel that starts at 2.656 percent.
        rival->setAnchorPoint(Vec2(1, 0));
        rival->setPosition(CLSceneManager::GetProportionPon2(win, 97.81f, 87.7f));
        addChild(rival, 1, kRivalPanelTag);
        // The name is read back from the panel's label and kept for the result screen, which is
        // built much later from a different message.
        if (rival->getpNameTTF())
            sRivalName = rival->getpNameTTF()->getString();
    }
    if (engine::Sprite* vs = engine::Sprite::create(kVsIcon)) {
        vs->setPosition(CLSceneManager::GetProportionPon2(win, 50, 87.7f));
        addChild(vs, 5);
    } else {
        engine::logWarning("duel: %s is missing", kVsIcon);
    }
}

void CLPvpingLayer::buildScoreBars()
{
    const engine::Size win = getContentSize();
    // Each row holds the addresses of the members it fills, so one loop builds both sides. The
    // label positions are relative to the bar's background, not to the screen.
    const struct {
        float x;
        float labelX;
        engine::Sprite** bar;
        engine::LabelTTF** label;
    } bars[] = {
        {16.87f, 150, &pSelfScoreSpr, &pSelfScoreTTF},
        {54.68f, 40, &pRivalScoreSpr, &pRivalScoreTTF},
    };
    for (const auto& b : bars) {
        // Without the background neither the bar nor the label of that side is made and their
        // members stay unset; showPoints tests both before use.
        engine::Sprite* background = engine::Sprite::create(kScoreBarBG);
        if (!background) {
            engine::logWarning("duel: %s is missing", kScoreBarBG);
            continue;
        }
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(CLSceneManager::GetProportionPon2(win, b.x, 85.83f));
        addChild(background, 4);
        if (engine::Sprite* bar = engine::Sprite::create(kScoreBar)) {
            bar->setAnchorPoint(Vec2(0, 0));
            bar->setPosition(refUnits(1), 0);
            background->addChild(bar, 0);
            *b.bar = bar;
        }
        engine::LabelTTF* label = engine::LabelTTF::create("0", "Arial", refUnits(22));
        label->setPosition(refUnits(b.labelX), refUnits(15));
        background->addChild(label, 1);
        *b.label = label;
    }
    // Crops both bars to zero width at once; otherwise they would show the full picture until the
    // first question brings the scores.
    showPoints(0, 0);
}

void CLPvpingLayer::buildItemMenu()
{
    const engine::Size win = getContentSize();
    pPorpMenu = engine::Menu::create();
    pPorpMenu->setPosition(0, 0);
    addChild(pPorpMenu, 1);
    const Vec2 propPlaces[] = {{5, 1.458f}, {23.281f, 1.45f}};
    const Vec2 cardPlaces[] = {{41.5625f, 1.458333f}, {59.84375f, 1.458333f}, {78.125f, 1.458333f}};
    CLSceneManager* manager = scenes();
    CLScreenRegistry* screens = CLScreenRegistry::sharedScreenRegistry();
    int tag = 0;
    // Handles props and cards alike: the map's key is only logged, while its value is what the
    // panel is made from, with 0 meaning an empty slot. Places are used up only by items that were
    // really added, so gaps close up to the left.
    auto addItems = [&](const std::map<int, int>& status, bool card, const Vec2* places, size_t placeCount) {
        size_t placed = 0;
        int loop = 0;
        for (const auto& entry : status) {
            if (card)
                engine::logInfo("题卡No：%i 循环的i值：%i", entry.first, loop);
            else
                engine::logInfo("道具No：%i  循环的i值：%i", entry.first, loop);
            ++loop;
            // The tag advances for every entry, even a skipped one, and runs on from props to
            // cards. With props {1: 0, 2: 7} the item for 7 takes the first place but carries tag
            // 1, and the cards start at tag 2.
            const int itemTag = tag++;
            if (entry.second == 0 || placed >= placeCount)
                continue;
            engine::Node* node =
                screens->createPanel(card ? CLPanel_DuelCardItem : CLPanel_DuelPropItem, entry.second);
            // The panel must be a menu item, to be pressed, and a battle item as well; anything
            // else is left out without using up a place.
            auto* item = dynamic_cast<engine::MenuItem*>(node);
            if (!item || !dynamic_cast<CLBattleItem*>(node))
                continue;
            item->setCallback([this](engine::Ref* sender) { onPropMenuPress(sender); });
            item->setAnchorPoint(Vec2(0, 0));
            item->setPosition(CLSceneManager::GetProportionPon2(win, places[placed].x, places[placed].y));
            pPorpMenu->addChild(item, 0, itemTag);
            ++placed;
        }
    };
    addItems(manager->getmUpropStatusMap(), false, propPlaces, 2);
    addItems(manager->getmUcardStatusMap(), true, cardPlaces, 3);
}

// ---------------------------------------------------------------- messages

void CLPvpingLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    // Questions, the rival's answers and the start of the prop phase are dropped once the duel has
    // ended. The replies to used cards, props and skills and the pass message still get through.
    switch (msgid) {
    case CMD_PK1_QUESTION:
        if (!bEnded)
            UpdateTopicLayer(body);
        break;
    case CMD_PK1_SUBMITED:
        if (!bEnded)
            ShowRivalSelAnswer(body);
        break;
    case PK1_PROP_START:
        if (!bEnded)
            CanUsePropCard(body);
        break;
    case CMD_PK1_USECARD: UseCardSucces(body); break;
    case CMD_PK1_USEPROP: UsePropSucces(body); break;
    case CMD_PK1_USEPROLE_REPLY: UpdateSkillStyle(); break;
    case CMD_PK1_PASS:
        // The same message id ends the duel in two ways: with a "gold" member it already is the
        // result, without one the wheel comes first.
        if (hasMember(body, "gold"))
            EndPvping(body);
        else
            ShowRoulette(body);
        break;
    default: engine::logInfo("duel: message %d has nothing to do here", msgid); break;
    }
}

// ---------------------------------------------------------------- questions

void CLPvpingLayer::UpdateTopicLayer(const Json::Value& message)
{
    // 1. The kind of question; an unknown text keeps the previous kind.
    const std::string type = asStringModeStyle(memberOf(message, "type"));
    // The kind is kept in nTurns because later messages depend on it, such as the rival's answer
    // in ShowRivalSelAnswer.
    if (type == "must")
        nTurns = kMust;
    else if (type == "turns")
        nTurns = kTurns;
    else if (type == "snatch")
        nTurns = kSnatch;

    // The previous snatch's badge goes with its question.
    engine::Sprite* board = pTopicLayer ? pTopicLayer->getBoard() : nullptr;
    // Done for every new question, whatever its kind, because the own board is reused and would
    // otherwise carry the old badge along.
    if (engine::Node* badge = board ? board->getChildByTag(kResponderTag) : nullptr)
        RemoveEffect(badge);
    // Only the presence of "replier" counts, not its value, and it matters for "turns" alone:
    // "turns" without it opens the rival view, while "must" or "snatch" without it still goes to
    // the own board.
    const bool ownTurn = hasMember(message, "replier");
    if (nTurns == kTurns && !ownTurn) {
        // 4. The rival's turn: shown read-only, nothing to answer.
        showRivalTurn(message);
    } else if (ensureOwnBoard(message)) {
        // 2., 3. and 5. The player's own question.
        showOwnBoard();
        if (nTurns == kSnatch)
            showSnatchBadge();
        // Needs pTopicLayer, which the ensureOwnBoard test in the condition above has guaranteed.
        commonQuestionStep(message);
        // A turn of the player's own always opens the props, a snatch only while bCanUsePropCard
        // is set. A "must" question leaves both menus as they were.
        if (nTurns == kTurns || (nTurns == kSnatch && bCanUsePropCard)) {
            setPropMenuEnable(true);
            setCardMenuEnable(false);
            EndSchUseCard();
        }
        if (nTurns == kSnatch)
            playSound(kSnatchSound);
    }
    // 6. Always last.
    playSound(kQuestionChangeSound);
}

bool CLPvpingLayer::ensureOwnBoard(const Json::Value& message)
{
    // The board outlives the single question: later questions refill it, and during the rival's
    // turns it is merely hidden.
    if (pTopicLayer)
        return true;
    engine::Node* node = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_DuelQuestionBoard);
    auto* board = dynamic_cast<CLQuestionBoard*>(node);
    // A panel of the wrong type and one without its inner sprite are both refused, as the labels
    // below and the snatch badge are attached to that sprite.
    if (!board || !board->getBoard()) {
        engine::logError("duel: no question board in this build; message %d not shown",
                         asIntModestyle(memberOf(message, "msgid")));
        return false;
    }
    board->setpOwner(this);
    node->setPosition(0, 0);
    addChild(node, 1);
    // Both members point at the same object: pTopicLayer is its question board side for filling in
    // data, pTopicNode its node side for showing and hiding. They are set together, so testing one
    // is enough.
    pTopicLayer = board;
    pTopicNode = node;

    // The labels on the board: the card phase's count-down text, the use lines, the count-down.
    engine::Sprite* background = board->getBoard();
    const engine::Size size = background->getContentSize();
    pSchUseProTTF = engine::LabelTTF::create("", kUseFont, refUnits(40));
    pSchUseProTTF->setPosition(CLSceneManager::GetProportionPon2(size, 50, 10));
    pSchUseProTTF->setVisible(false);
    background->addChild(pSchUseProTTF, 10);
    addUseLines(background, &pUESelfTTF, &pUERivalTTF);
    pSchedueTTF = makeCountDown(background);
    return true;
}

// Serves the own board and the rival view, writing the new labels through the two out pointers so
// that each view keeps its own pair. The lines are created empty.
void CLPvpingLayer::addUseLines(engine::Node* board, engine::LabelTTF** own, engine::LabelTTF** rival)
{
    const engine::Size size = board->getContentSize();
    // Both lines start at their place and run to the right.
    *own = engine::LabelTTF::create("", kUseFont, refUnits(24));
    (*own)->setAnchorPoint(Vec2(0, 0.5f));
    (*own)->setColor(engine::Color3B(0, 150, 255));
    (*own)->setPosition(CLSceneManager::GetProportionPon2(size, 3.77f, 5.49f));
    board->addChild(*own, 2);
    *rival = engine::LabelTTF::create("", kUseFont, refUnits(24));
    (*rival)->setAnchorPoint(Vec2(0, 0.5f));
    (*rival)->setColor(engine::Color3B(255, 150, 0));
    (*rival)->setPosition(CLSceneManager::GetProportionPon2(size, 50, 5.49f));
    board->addChild(*rival, 2);
}

engine::LabelBMFont* CLPvpingLayer::makeCountDown(engine::Node* board)
{
    engine::LabelBMFont* label = engine::LabelBMFont::create("", kTimerFont, engine::TextHAlignment::Center);
    if (!label) {
        engine::logWarning("duel: the count-down font %s is missing", kTimerFont);
        return nullptr;
    }
    // A ratio of exactly 1.5 does not count as tall and puts the number at 90 percent of the
    // board's height; anything above gives 90.5.
    const bool tall = scenes()->getdAspectRatio() > 1.5;
    label->setPosition(CLSceneManager::GetProportionPon2(board->getContentSize(), 92, tall ? 90.5f : 90));
    board->addChild(label, 20);
    return label;
}

void CLPvpingLayer::showOwnBoard()
{
    removeRivalView();
    if (pTopicNode)
        pTopicNode->setVisible(true);
}

void CLPvpingLayer::removeRivalView()
{
    // The count-down and both use lines are children of the rival view and go with it. Their
    // pointers have to be cleared too, because the count-down timer goes on writing to every label
    // that is not null.
    if (!pPTopicLayer)
        return;
    pPTopicLayer->removeFromParent();
    pPTopicLayer = nullptr;
    pSchedueTTFpvp = nullptr;
    pUESelfTTFpvp = nullptr;
    pUERivalTTFpvp = nullptr;
}

void CLPvpingLayer::showRivalTurn(const Json::Value& message)
{
    TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString("RivalQuestionRound"));
    // The own board exists from here on, hidden while the rival answers.
    if (ensureOwnBoard(message))
        pTopicNode->setVisible(false);
    // Two rival turns can follow each other without a question of the player's own between them,
    // so the old view is taken off before the new one replaces its pointer.
    removeRivalView();
    pPTopicLayer = CLPvpTopicLayer::create(message);
    if (pPTopicLayer) {
        pPTopicLayer->setPosition(0, 0);
        addChild(pPTopicLayer, 1);
        // If the board is not found under that tag, the rival view stays without count-down and
        // use lines, and their pointers remain null from removeRivalView.
        if (engine::Node* board = pPTopicLayer->getChildByTag(kBoardTag)) {
            pSchedueTTFpvp = makeCountDown(board);
            addUseLines(board, &pUESelfTTFpvp, &pUERivalTTFpvp);
        }
    }
    UpdateBlood(asIntModestyle(memberOf(message, "goal")),
                asIntModestyle(memberOf(memberOf(message, "opponent"), "goal")));
    // Has to follow makeCountDown, so that the new label gets its first number at once and not a
    // second later.
    StartSchTime(asIntModestyle(memberOf(message, "times")));
}

void CLPvpingLayer::showSnatchBadge()
{
    engine::Sprite* board = pTopicLayer ? pTopicLayer->getBoard() : nullptr;
    engine::Sprite* badge = board ? engine::Sprite::create(kResponder) : nullptr;
    if (!badge)
        return;
    const engine::Size size = board->getContentSize();
    // The badge starts at 120 percent of the board's height, above its top edge, drops to 90
    // percent, then swells to 1.3 and settles at normal size, 0.6 s in all. Its tag is how
    // UpdateTopicLayer finds it again.
    badge->setPosition(CLSceneManager::GetProportionPon2(size, 48, 120));
    board->addChild(badge, 3, kResponderTag);
    badge->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, CLSceneManager::GetProportionPon2(size, 48, 90)),
        engine::ScaleTo::create(0.2f, 1.3f), engine::ScaleTo::create(0.2f, 1.0f)));
}

void CLPvpingLayer::commonQuestionStep(const Json::Value& message)
{
    UpdateBlood(asIntModestyle(memberOf(message, "goal")),
                asIntModestyle(memberOf(memberOf(message, "opponent"), "goal")));
    pTopicLayer->UpdateTopicData(message);
    pTopicLayer->ReSetAnswerState();
    StartSchTime(asIntModestyle(memberOf(message, "times")));
    // Counts questions put on the own board; showRivalTurn does not come through here.
    ++nRoundIndex;
}

void CLPvpingLayer::UpdateBlood(int own, int rival)
{
    // Ten shown points a goal; the server's number may be any int, so the product is clamped.
    showPoints(clampToInt(10LL * own), clampToInt(10LL * rival));
}

// Keeps the values and redraws both sides. The bar is cropped through its texture rectangle rather
// than scaled, so its picture is not squeezed. A value of -10 shows as "-10" in the label next to
// an empty bar.
void CLPvpingLayer::showPoints(int own, int rival)
{
    nSelfCurLife = own;
    nRivalCurLife = rival;
    const struct {
        int value;
        engine::Sprite* bar;
        engine::LabelTTF* label;
    } shown[] = {{own, pSelfScoreSpr, pSelfScoreTTF}, {rival, pRivalScoreSpr, pRivalScoreTTF}};
    for (const auto& s : shown) {
        if (s.label)
            s.label->setString(std::to_string(s.value));
        if (s.bar)
            s.bar->setTextureRect(engine::Rect(0, 0, barWidthFor(s.value), refUnits(kBarHeight)));
    }
}

void CLPvpingLayer::ShowRivalSelAnswer(const Json::Value& message)
{
    // The kind alone is not enough, since a "turns" question may also be the player's own; the
    // rival view exists only while the rival is answering.
    if (nTurns != kTurns || !pPTopicLayer)
        return;
    pPTopicLayer->StartShowAnswer(asIntModestyle(memberOf(memberOf(message, "opponent"), "submited")));
}

// ---------------------------------------------------------------- the count-down

void CLPvpingLayer::setCountDownText(int seconds)
{
    for (engine::LabelBMFont* label : {pSchedueTTF, pSchedueTTFpvp}) {
        if (label)
            label->setString(std::to_string(seconds));
    }
}

void CLPvpingLayer::StartSchTime(int seconds)
{
    for (engine::LabelBMFont* label : {pSchedueTTF, pSchedueTTFpvp}) {
        if (!label)
            continue;
        // The previous question may have stopped in its last seconds, leaving the number red and
        // halfway through a pulse.
        label->stopAllActions();
        label->setScale(1.0f);
        label->setColor(engine::Color3B(255, 255, 255));
    }
    nSchTime = seconds;
    setCountDownText(seconds);
    // Dropping the running timer first gives the new question a full first second. With zero or
    // fewer seconds the number is shown but no timer starts.
    unschedule(&CLPvpingLayer::onTimeFrame);
    if (seconds > 0)
        schedule(&CLPvpingLayer::onTimeFrame, 1.0f);
}

void CLPvpingLayer::onTimeFrame(float /*dt*/)
{
    // 1. One second less on both count-downs.
    --nSchTime;
    // With 6 seconds to start, the first call shows 5 and begins the warning ticks, the fifth
    // shows 1 with the last tick, and the sixth shows 0 and stops the timer.
    setCountDownText(std::max(nSchTime, 0));
    // 2. The last five seconds, unless the result covers the duel.
    if (nSchTime >= 1 && nSchTime <= 5 && !getChildByTag(kResultTag)) {
        playSound(kCountDownSound);
        pulseCountDown(pSchedueTTF);
        pulseCountDown(pSchedueTTFpvp);
        // jumpItems is called on the warning ticks only while the prop menu is enabled.
        if (GetPropMenuEnable())
            jumpItems(false);
    }
    // 3. Time is up: nothing is sent, the server's next message moves the duel on.
    if (nSchTime <= 0)
        unschedule(&CLPvpingLayer::onTimeFrame);
}

void CLPvpingLayer::pulseCountDown(engine::LabelBMFont* label)
{
    if (!label)
        return;
    label->setColor(engine::Color3B(255, 0, 0));
    // Stopping the old pulse and resetting the scale keeps pulses from adding up. One pulse lasts
    // 0.4 s and so ends before the next tick; the red stays until StartSchTime sets white again.
    label->stopAllActions();
    label->setScale(1.0f);
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.5f), engine::ScaleTo::create(0.2f, 1.0f)));
}

void CLPvpingLayer::EndSchTime(int answer)
{
    Json::Value request(Json::objectValue);
    // An answer of -1 stands for no choice: the request still goes out, but without a "submit"
    // member.
    if (answer != -1)
        request["submit"] = answer;
    scenes()->SetWaitNetLayer(true);
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_SUBMIT, request))
        engine::logWarning("duel: the answer could not be sent");
}

// ---------------------------------------------------------------- the end

void CLPvpingLayer::EndPvping(const Json::Value& message)
{
    // Set before the checks, so the duel counts as over even if the result screen turns out not to
    // be buildable.
    bEnded = true;
    if (getChildByTag(kResultTag))
        return; // one result per duel
    CLPvpSuccLayer* result = CLPvpSuccLayer::create(message, sRivalName);
    if (!result) {
        engine::logError("duel: the result screen could not be built");
        return;
    }
    result->setPosition(0, 0);
    addChild(result, kResultZOrder, kResultTag);
}

void CLPvpingLayer::ShowRoulette(const Json::Value& message)
{
    bEnded = true;
    // A wheel or a result that is already up is left alone, so a repeated pass message cannot
    // stack a second one over it.
    if (getChildByTag(kRouletteTag) || getChildByTag(kResultTag))
        return;
    scenes()->setvNetData(message);
    // The wheel gets the whole message and this layer; if it cannot be made, the same message goes
    // straight to the result screen.
    RouletteLayer* roulette = RouletteLayer::create(message, this);
    if (!roulette) {
        // Without the wheel the result still comes.
        EndPvping(message);
        return;
    }
    roulette->setPosition(0, 0);
    addChild(roulette, kRouletteZOrder, kRouletteTag);
}

void CLPvpingLayer::m_pUESelfTTFanima(engine::Node* label)
{
    if (!label)
        return;
    // A line used again while still fading would start half transparent, so the old fade is
    // stopped and full opacity restored. The line then stands for 4 s and fades over 2.5 s.
    label->stopAllActions();
    label->setOpacity(255);
    label->runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::FadeOut::create(2.5f)));
}

void CLPvpingLayer::RemoveEffect(engine::Node* node)
{
    if (node)
        node->removeFromParent();
}
