/*
 * Builds the question board once and then refills it for each question. init makes the board,
 * header, crowns and four answer buttons; UpdateTopicData looks the record up, sets header and
 * text and has shuffle fill vAnswers. From then on slot i of vAnswers, vAnswerItems and
 * vAnswerLabels means the same screen place, while an answer's nIndex keeps its position in the
 * record. A tap turns the place back into that position for the owner, and sets bHasAnswer, which
 * stops the idle flashing until the next question.
 */
#include "pve/CLPveTopicLayer.h"
#include "pve/CLAnswerFeedback.h"
#include "pve/CLPveSprite.h"

#include "pve/CLPveGuide.h"

#include "app/CLAnimationManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/RoleSkillShow.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "data/CLTopicData.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"

#include <algorithm>
#include <chrono>

namespace {

using engine::Vec2;

// Answer places as percentages of the window.
constexpr Vec2 kAnswerPlaces[4] = {
    {25.9375f, 37.604164f}, {74.0625f, 37.604164f}, {25.9375f, 21.041666f}, {74.21875f, 21.041666f}};
constexpr const char* kArial = "Arial";

engine::Size windowSize()
{
    return engine::Director::getInstance().getWinSize();
}

// The question text's box when the question has no picture.
engine::Size plainQuestionBox()
{
    return engine::Size(refUnits(520), refUnits(230));
}

} // namespace

CLPveTopicLayer* CLPveTopicLayer::create(const Json::Value& reply, bool pveStyle, CLPveTopicOwner* owner)
{
    auto* layer = new CLPveTopicLayer();
    return engine::finishCreate(layer, layer->init(reply, pveStyle, owner));
}

// This limit of 1.5 chooses only the board picture; the text and picture places use their own
// limit of 1.55.
bool CLPveTopicLayer::tall() const
{
    return CLSceneManager::sharedSceneManager()->getdAspectRatio() > 1.5;
}

// The result is the height of the text box's lower edge, because the label is anchored at its
// bottom centre.
float CLPveTopicLayer::textHeightPercent(bool picture) const
{
    const bool taller = CLSceneManager::sharedSceneManager()->getdAspectRatio() > 1.55;
    if (picture)
        return taller ? 9.9f : 6.2f;
    return taller ? 21.0f : 14.0f;
}

bool CLPveTopicLayer::init(const Json::Value& reply, bool pveStyle, CLPveTopicOwner* owner)
{
    if (!engine::Layer::init())
        return false;
    pOwner = owner;
    bPveStyle = pveStyle;
    // A first seed only: shuffle seeds again for each question until setShuffleSeed fixes the
    // generator.
    m_random.seed(static_cast<uint32_t>(std::random_device{}()));

    // 1. A transparent layer of the window's size.
    setContentSize(windowSize());
    // The board has to come first: it makes the header label that init fills below, and a null
    // pBoard afterwards is how it reports failure.
    buildBoard();
    if (!pBoard)
        return false;
    // Missing answer pictures do not fail init. The slots that were not reached stay null, which
    // is why other methods test each item and label before using it.
    buildAnswers();

    // 4. The header: PvE "Q.0", PvP the name of the first question's bank.
    if (pveStyle)
        pTopicIndexTTF->setString("Q.0");
    else
        pTopicIndexTTF->setString(
            CLChangeString::sharedChangeString()->GetChangeString(asStringModeStyle(memberOf(reply, "catalog"))));

    // 8. The idle flashing, once a second.
    schedule(&CLPveTopicLayer::onActionFrame, 1.0f);
    return true;
}

void CLPveTopicLayer::buildBoard()
{
    const engine::Size win = windowSize();

    // 2. The board.
    pBoard = engine::Sprite::create(tall() ? kBoardTall : kBoard);
    if (!pBoard) {
        engine::logError("question board: %s is missing", tall() ? kBoardTall : kBoard);
        return;
    }
    pBoard->setPosition(CLSceneManager::GetProportionPon2(win, 50, 65.5f));
    addChild(pBoard, 0, kBoardTag);
    const engine::Size board = pBoard->getContentSize();

    // 3. Header plate and clock.
    engine::Sprite* plate = PlaceSprite(kIndexPlate, pBoard, Vec2(14, 91.2f), 0);
    if (engine::Sprite* clock = PlaceSprite(kClock, pBoard, Vec2(84.5f, 92.1f), kClockTag)) {
        clock->setLocalZOrder(4);
        clock->setScale(1.22f);
    }

    // 4. The header label, centred on the plate.
    pTopicIndexTTF = engine::LabelTTF::create("", kArial, refUnits(32));
    pTopicIndexTTF->setColor(engine::Color3B(0, 103, 195));
    if (plate) {
        const engine::Size p = plate->getContentSize();
        pTopicIndexTTF->setPosition(p.width / 2, p.height / 2);
        plate->addChild(pTopicIndexTTF, 1);
    } else {
        // Without the plate picture the label goes on the board itself at the same 14 and 91.2
        // percent. It must exist either way, since init and UpdateTopicData set its text without a
        // check.
        pTopicIndexTTF->setPosition(CLSceneManager::GetProportionPon2(board, 14, 91.2f));
        pBoard->addChild(pTopicIndexTTF, 1);
    }

    // 5. Five hidden crowns, side by side.
    float crownX = board.width * 0.325f;
    for (int i = 0; i < kCrownCount; ++i) {
        engine::Sprite* crown = engine::Sprite::create(kCrown);
        // All crowns use one picture, so after one failure the rest would fail too. Their slots
        // stay null and UpdateTopicData skips them.
        if (!crown)
            break;
        crown->setPosition(crownX, board.height * 0.91f);
        crown->setVisible(false);
        pBoard->addChild(crown, 1);
        vCrowns[static_cast<size_t>(i)] = crown;
        // The next crown's centre lies one picture width further on, so the crowns touch without a
        // gap.
        crownX += crown->getContentSize().width;
    }

    // 6. The question text.
    pTopicTextTTF = engine::LabelTTF::create("", kArial, refUnits(30), plainQuestionBox(),
                                             engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    pTopicTextTTF->setColor(engine::Color3B(0, 0, 0));
    // With the anchor at the bottom centre the box stands on its position and extends upwards, so
    // a change of its dimensions leaves the lower edge where it is.
    pTopicTextTTF->setAnchorPoint(Vec2(0.5f, 0));
    pTopicTextTTF->setPosition(CLSceneManager::GetProportionPon2(board, 50, textHeightPercent(false)));
    pBoard->addChild(pTopicTextTTF, 2);
}

void CLPveTopicLayer::buildAnswers()
{
    // 7. The answer menu with its four buttons.
    const engine::Size win = windowSize();
    pAnswerMenu = engine::Menu::create();
    pAnswerMenu->setPosition(0, 0);
    addChild(pAnswerMenu, 1, kMenuTag);
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* normal = engine::Sprite::create(kAnswerNormal);
        engine::Sprite* selected = engine::Sprite::create(kAnswerSelected);
        if (!normal || !selected) {
            engine::logError("question board: the answer pictures are missing");
            return;
        }
        auto* item = engine::MenuItemSprite::create(normal, selected, nullptr, this,
                                                    &CLPveTopicLayer::onAnswerMenuClicked);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(CLSceneManager::GetProportionPon2(win, kAnswerPlaces[i].x, kAnswerPlaces[i].y));
        // The tag is the screen place, 0 to 3. onAnswerMenuClicked uses it as the index into
        // vAnswers, so it must stay equal to the slot the item is stored in.
        item->setTag(i);
        pAnswerMenu->addChild(item, 0, i);
        const engine::Size size = item->getContentSize();
        engine::LabelTTF* label = engine::LabelTTF::create("", kArial, refUnits(30),
                                                           engine::Size(refUnits(248), refUnits(146)),
                                                           engine::TextHAlignment::Center,
                                                           engine::TextVAlignment::Center);
        label->setColor(engine::Color3B(0, 0, 0));
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label, 1);
        // The icon belongs to the place and not to the answer: CP_AnswerIcon0.png stays on the
        // first button whichever text the shuffle puts there.
        const std::string letter = "Image/PveLayer/CP_AnswerIcon" + std::to_string(i) + ".png";
        if (engine::Sprite* icon = engine::Sprite::create(letter)) {
            icon->setPosition(refUnits(10), refUnits(88));
            item->addChild(icon, 2);
        }
        vAnswerItems[static_cast<size_t>(i)] = item;
        vAnswerLabels[static_cast<size_t>(i)] = label;
    }
}

// Null for a place outside 0 to 3, and also for a place whose button could not be built.
engine::MenuItemSprite* CLPveTopicLayer::getAnswerItem(int place) const
{
    return place >= 0 && place < 4 ? vAnswerItems[static_cast<size_t>(place)] : nullptr;
}

engine::LabelTTF* CLPveTopicLayer::getAnswerLabel(int place) const
{
    return place >= 0 && place < 4 ? vAnswerLabels[static_cast<size_t>(place)] : nullptr;
}

// The record lists its correct answer first, so the place that holds nIndex 0 is the right one. If
// the places hold the indices 2, 0, 3, 1, the result is 1.
int CLPveTopicLayer::RightAnswerPlace() const
{
    for (int i = 0; i < 4; ++i) {
        if (vAnswers[static_cast<size_t>(i)].getnIndex() == 0)
            return i;
    }
    return -1;
}

// The generator is seeded once here and runs on from question to question. The same seed therefore
// repeats the whole series of orders, not one order for each question.
void CLPveTopicLayer::setShuffleSeed(uint32_t seed)
{
    bFixedSeed = true;
    m_random.seed(seed);
}

// ---------------------------------------------------------------- one question

void CLPveTopicLayer::UpdateTopicData(const Json::Value& reply)
{
    // False without an owner, so such a layer takes the ordinary PvE paths, apart from the stamp,
    // which needs an owner to receive it.
    const bool smStyle = pOwner && pOwner->getbSMStyle();
    // The last answer's right/wrong marks never carry over to a new question.
    CLAnswerFeedback::Clear(vAnswerItems);

    // 1. The previous picture goes; the text box gets its plain size back.
    if (pBoard->getChildByTag(kPictureTag))
        pBoard->removeChildByTag(kPictureTag, true);
    // A picture question shrinks this box, so it is set back before the new question is known to
    // have a picture or not.
    pTopicTextTTF->setDimensions(plainQuestionBox());

    // PvP: a pending role skill shows first.
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    if (!bPveStyle && manager->getnPvpRoleIndex() != 0 && manager->getnPvpRoleId() != 0 &&
        manager->getnPvpRoleId() != 52) {
        // The 1 asks for the animation's removal after two seconds. Both values are zeroed next,
        // or the same skill would show again with the following question. For role 52 this block
        // is skipped and the values stay as they are.
        animationWithPro(manager->getnPvpRoleId(), 1, 0.041f, 2);
        manager->setnPvpRoleIndex(0);
        manager->setnPvpRoleId(0);
    }

    // 2. The life segment of the correct answers so far.
    if (bPveStyle && !smStyle && pLifeBar) {
        // The segments of the bar are found by their tag: with 3 right answers the child tagged 3
        // is made visible. Only that one is touched, and a count without a matching child changes
        // nothing.
        nLastRights = asIntModestyle(memberOf(reply, "rights"));
        if (engine::Node* segment = pLifeBar->getChildByTag(nLastRights))
            segment->setVisible(true);
    }

    // 3. A stamp falls.
    const bool hasStamp = hasMember(reply, "yinhua");
    if (bPveStyle && !smStyle && hasStamp && pOwner)
        pOwner->CreateyinhuaIcon(asIntModestyle(reply["yinhua"]));

    // 4. The record; without one the previous question stays.
    const int index = asIntModestyle(memberOf(reply, "index"));
    const std::string catalog = asStringModeStyle(memberOf(reply, "catalog"));
    const int query = asIntModestyle(memberOf(reply, "query"));
    const CLTopicData* record = JsonDataManager::shardJDManager()->GetTopicDataFromID(catalog, query);
    // Stored before the record is checked, so getnTopicIndex follows the reply even when the bank
    // has no such question.
    nTopicIndex = index;
    if (!record) {
        // The stage must go on: the board empties, no answer can be tapped, and the clock runs out
        // into the time-out request, which brings the next question.
        engine::logWarning("question board: no question %d in bank \"%s\"; it runs out unanswered", query,
                           catalog.c_str());
        ShowNoQuestion();
        return;
    }

    // 5. Text place; a picture question has its picture beside a smaller text.
    const engine::Size board = pBoard->getContentSize();
    // Set for each question found, because a picture question before it has moved the text to the
    // left. SetImageRubricFontandImage then overrides this place if the new one has a picture too.
    pTopicTextTTF->setPosition(CLSceneManager::GetProportionPon2(board, 50, textHeightPercent(false)));
    if (record->getnType() == 1)
        SetImageRubricFontandImage(pBoard, record->getpath());

    // 6. Header and text.
    if (!bPveStyle) {
        pTopicIndexTTF->setString(CLChangeString::sharedChangeString()->GetChangeString(catalog));
        // The crowns show the difficulty: 3 lights crowns 0, 1 and 2 and hides the other two. A
        // value of 5 or more lights all that exist, and 0 lights none.
        for (int i = 0; i < kCrownCount; ++i) {
            if (vCrowns[static_cast<size_t>(i)])
                vCrowns[static_cast<size_t>(i)]->setVisible(i < record->getnDifficulty());
        }
    } else if (index == 11) {
        // Index 11 lies past the ten questions counted by the header below, so it gets a worded
        // title instead of a number.
        pTopicIndexTTF->setString(CLChangeString::sharedChangeString()->GetChangeString("YinhuaTopic"));
    } else {
        // Index 7 reads "Q.7/10" in an ordinary stage; in SM style the total is 1, so index 1
        // reads "Q.1/1".
        pTopicIndexTTF->setString("Q." + std::to_string(index) + (smStyle ? "/1" : "/10"));
    }
    pTopicTextTTF->setString(record->getsTopicDesc());

    // 7. The four answers in a shuffled order.
    shuffle(*record);
    // A tap in a duel has disabled the buttons, so each new question has to enable them again. In
    // PvE style this class leaves their state alone.
    if (!bPveStyle)
        SetAnswersEnable(true);

    // 8. The tutorial pointer.
    if (bPveStyle && !smStyle && !hasStamp)
        setAnswerRookie();

    // 9. Idle state.
    bHasAnswer = false;
    // The three counters belong together: the flashing starts again at the first button after the
    // full idle wait. onActionFrame counts them down.
    nActionIndex = 0;
    nStartIndex = kStartIdle;
    nSchIndex = 0;
}

void CLPveTopicLayer::ShowNoQuestion()
{
    pTopicTextTTF->setString("");
    for (size_t i = 0; i < vAnswers.size(); ++i) {
        // The old entries must go together with the texts: onAnswerMenuClicked and
        // RightAnswerPlace read vAnswers, and would otherwise still work with the question before.
        vAnswers[i] = CLAnswerStruct();
        if (vAnswerLabels[i])
            vAnswerLabels[i]->setString("");
    }
    bHasAnswer = false;
    nActionIndex = 0;
    nStartIndex = kStartIdle;
    nSchIndex = 0;
}

// Gives each answer its record position and a random key, then sorts by the key. The position
// travels with the text, which is how a tap can later be reported in the record's own numbering.
void CLPveTopicLayer::shuffle(const CLTopicData& record)
{
    if (!bFixedSeed) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_random.seed(static_cast<uint32_t>(now) ^ static_cast<uint32_t>(std::random_device{}()));
    }
    const std::vector<std::string>& answers = record.getvAnswerList();
    std::uniform_int_distribution<int> key(0, 99);
    for (int k = 0; k < 4; ++k) {
        CLAnswerStruct& answer = vAnswers[static_cast<size_t>(k)];
        // Keys are drawn until they differ from the earlier ones: with a tie the sort would keep
        // the record's order, and the correct answer would land on the first button too often.
        int value = key(m_random);
        // Only the first k entries are compared. The entries from k on still hold the keys of the
        // previous question and would reject values for no reason.
        while (std::any_of(vAnswers.begin(), vAnswers.begin() + k,
                           [value](const CLAnswerStruct& a) { return a.getnRand() == value; }))
            value = key(m_random);
        answer.setnRand(value);
        answer.setnIndex(k);
        // A record with fewer than four answers leaves the remaining ones empty instead of reading
        // past its list.
        answer.setsAnswer(static_cast<size_t>(k) < answers.size() ? answers[static_cast<size_t>(k)] : std::string());
    }
    // Must be taken before the sort, while slot 0 still holds the record's first answer, the
    // correct one.
    sRightAnswer = vAnswers[0].getsAnswer();
    std::sort(vAnswers.begin(), vAnswers.end(), cmp);
    for (int i = 0; i < 4; ++i) {
        if (vAnswerLabels[static_cast<size_t>(i)])
            vAnswerLabels[static_cast<size_t>(i)]->setString(vAnswers[static_cast<size_t>(i)].getsAnswer());
    }
}

void CLPveTopicLayer::SetImageRubricFontandImage(engine::Node* board, const std::string& picturePath)
{
    if (!board)
        return;
    const engine::Size size = board->getContentSize();
    // This picture is loaded only to measure it: its size becomes the text box, and it is not
    // added to the board. If it is missing, the box keeps the plain size.
    if (engine::Sprite* rect = engine::Sprite::create(kPictureRect))
        pTopicTextTTF->setDimensions(rect->getContentSize());
    pTopicTextTTF->setPosition(CLSceneManager::GetProportionPon2(size, 19, textHeightPercent(true)));
    const std::string file = "Image/RubricImage/" + picturePath + ".jpg";
    engine::Sprite* picture = engine::Sprite::create(file);
    // The question stays playable without its picture; the text has already moved to its narrow
    // place on the left.
    if (!picture) {
        engine::logWarning("question board: picture %s is missing", file.c_str());
        return;
    }
    const bool taller = CLSceneManager::sharedSceneManager()->getdAspectRatio() > 1.55;
    picture->setPosition(CLSceneManager::GetProportionPon2(size, 64.7f, taller ? 43.0f : 41.5f));
    // The tag is how the next UpdateTopicData finds this picture and removes it.
    board->addChild(picture, 3, kPictureTag);
}

// ---------------------------------------------------------------- answering

void CLPveTopicLayer::onAnswerMenuClicked(engine::Ref* sender)
{
    auto* item = dynamic_cast<engine::Node*>(sender);
    // The tag becomes an array index below, so a sender outside 0 to 3 is turned away first.
    if (!item || item->getTag() < 0 || item->getTag() > 3)
        return;
    const CLAnswerStruct& answer = vAnswers[static_cast<size_t>(item->getTag())];
    if (answer.getnIndex() < 0)
        return; // no question shown yet
    // nIndex counts from 0 and the owner expects 1 to 4. If the third button holds the record's
    // first answer, its tag is 2 and its nIndex 0, and the owner receives 1.
    if (pOwner)
        pOwner->EndSchTime(answer.getnIndex() + 1);
    // In a duel one tap locks all four buttons; the next UpdateTopicData unlocks them.
    if (!bPveStyle)
        SetAnswersEnable(false);
    // The request has left; the buttons show the judgement for a moment, which delays nothing.
    CLAnswerFeedback::Show(vAnswerItems, item->getTag(), RightAnswerPlace());
    CLAnswerFeedback::ShowJudgement(pBoard, item->getTag() == RightAnswerPlace());
    // The red clock of the last seconds gives way to the normal one.
    if (pBoard->getChildByTag(kRedClockTag)) {
        pBoard->removeChildByTag(kRedClockTag, true);
        if (engine::Sprite* clock = PlaceSprite(kClock, pBoard,
                                                                                     Vec2(84.5f, 92.1f), kClockTag)) {
            clock->setLocalZOrder(5);
            clock->setScale(1.22f);
        }
    }
    bHasAnswer = true;
}

void CLPveTopicLayer::SetAnswersEnable(bool enable)
{
    for (engine::MenuItemSprite* item : vAnswerItems) {
        if (item)
            item->setEnabled(enable);
    }
}

// Undoes both effects of GiveAnanswerIndex. UpdateTopicData does not call it, so a button hidden
// for one question stays hidden in the next unless the caller resets it.
void CLPveTopicLayer::ReSetAnswerState()
{
    if (pFinger)
        pFinger->setVisible(false);
    for (engine::MenuItemSprite* item : vAnswerItems) {
        if (item)
            item->setVisible(true);
    }
}

// answerNo is the record's number, 1 to 4, so the button has to be searched for. With the indices
// 2, 0, 3, 1 on screen, answer 3 is on the first button, because 2 + 1 = 3. True points the finger
// at it, false hides it; a number that no place holds does nothing.
void CLPveTopicLayer::GiveAnanswerIndex(bool show, int answerNo)
{
    for (int i = 0; i < 4; ++i) {
        if (vAnswers[static_cast<size_t>(i)].getnIndex() + 1 != answerNo)
            continue;
        engine::MenuItemSprite* item = vAnswerItems[static_cast<size_t>(i)];
        if (!item)
            return;
        if (!show) {
            item->setVisible(false);
            return;
        }
        // The finger is made on first use and then kept. Its blinking, 0.3 seconds out and 0.3 in,
        // is started once here, and later calls only show and move it.
        if (!pFinger) {
            pFinger = engine::Sprite::create(kFinger);
            if (!pFinger)
                return;
            addChild(pFinger, 2);
            pFinger->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f))));
        }
        pFinger->setVisible(true);
        // The item's position is in the menu's space and the finger's in the layer's. The two
        // agree because the menu sits at 0, 0 in this layer.
        pFinger->setPosition(item->getPosition() + Vec2(refUnits(70), refUnits(-59)));
        return;
    }
}

void CLPveTopicLayer::setAnswerRookie()
{
    // Done before the rookie test, so that a pointer from the previous question goes even when no
    // new one is shown.
    removeAnswerRookie();
    if (CLSceneManager::sharedSceneManager()->getisRookiePlayer() != 1)
        return;
    // The place is known only after shuffle, so UpdateTopicData has to shuffle before it calls
    // this method.
    const int place = RightAnswerPlace();
    if (place >= 0)
        CLPveGuide::Show(vAnswerItems[static_cast<size_t>(place)], 1.0f, "Rookie003");
}

void CLPveTopicLayer::removeAnswerRookie()
{
    for (engine::MenuItemSprite* item : vAnswerItems) {
        if (item)
            CLPveGuide::Remove(item);
    }
}

// ---------------------------------------------------------------- idle flashing

void CLPveTopicLayer::onActionFrame(float /*dt*/)
{
    if (bHasAnswer)
        return;
    // Counts the idle wait. From 6, five ticks end here (6, 5, 4, 3, 2) and the sixth, which sees
    // 1, goes on. The counter keeps falling afterwards, so this test then lets each tick through
    // until a new question resets it.
    if (nStartIndex-- >= 2)
        return;
    // Spaces the flashes. It starts at 0, so the first flash comes at once; each flash then sets
    // it to 2, which costs one tick. The buttons flash at ticks 6, 8, 10 and so on.
    if (nSchIndex-- >= 2)
        return;
    if (nActionIndex >= 0 && nActionIndex < 4) {
        engine::MenuItemSprite* item = vAnswerItems[static_cast<size_t>(nActionIndex)];
        // A button hidden by a prop does not flash but still uses up its turn, so the rhythm of
        // the others does not change.
        if (item && item->isVisible()) {
            item->selected();
            // The highlight is taken off again after a tenth of a second. Only the look changes;
            // no answer is given.
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.1f),
                engine::CallFuncN::create([this](engine::Node* node) { AnswerItemUnselected(node); })));
        }
    }
    // Wraps from the fourth button back to the first: 0, 1, 2, 3, 0.
    nActionIndex = (nActionIndex + 1) % 4;
    nSchIndex = 2;
}

void CLPveTopicLayer::AnswerItemUnselected(engine::Node* node)
{
    if (auto* item = dynamic_cast<engine::MenuItem*>(node))
        item->unselected();
}

// ---------------------------------------------------------------- role skill (duel)

void CLPveTopicLayer::animationWithPro(int role, int cancel, float frameDelay, int /*spare*/)
{
    const engine::Size win = windowSize();
    if (!ShowRoleSkill(this, kSkillTag, role, frameDelay, Vec2(win.width / 2, win.height / 2), "question board"))
        return;
    // Reached only when the skill was really shown. With cancel 0 the animation stays until
    // something else removes the child tagged kSkillTag.
    if (cancel != 0)
        scheduleOnce(&CLPveTopicLayer::animationCancle, 2.0f);
}

void CLPveTopicLayer::animationCancle(float /*dt*/)
{
    if (getChildByTag(kSkillTag))
        removeChildByTag(kSkillTag, true);
}
