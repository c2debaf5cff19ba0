/*
 * Builds the whole view of one rival question in init, from the bank name and question number in
 * the server's message and the record found for them locally. Board and answers are laid out once
 * and never take input. After that only two short effects change the view, each started by a call
 * and ended by a timer: StartShowAnswer lights an answer until onSchFrame, and animationWithPro
 * shows a role skill until animationCancle.
 */
#include "pvp/CLPvpTopicLayer.h"

#include "app/CLAnimationManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/RoleSkillShow.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "data/CLTopicData.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Percentages of the screen, answers 1 and 2 above 3 and 4: on a screen 640 wide and 960 high the
// first pair means x 166, y 361.
constexpr Vec2 kAnswerPlaces[4] = {
    {25.9375f, 37.604164f}, {74.0625f, 37.604164f}, {25.9375f, 21.041666f}, {74.21875f, 21.041666f}};
constexpr const char* kArial = "Arial";

double aspectRatio()
{
    return CLSceneManager::sharedSceneManager()->getdAspectRatio();
}

} // namespace

CLPvpTopicLayer* CLPvpTopicLayer::create(const Json::Value& question)
{
    auto* layer = new CLPvpTopicLayer();
    return engine::finishCreate(layer, layer->init(question));
}

bool CLPvpTopicLayer::init(const Json::Value& question)
{
    // Fully transparent, so whatever lies under the layer shows around the board.
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // buildAnswers and animationWithPro take their places from the content size, so it is set
    // before either runs.
    setContentSize(win);

    // 1. The board.
    const char* boardName = aspectRatio() > 1.5 ? kBoardTall : kBoard;
    pBoard = engine::Sprite::create(boardName);
    // The board carries the plate, the crowns and the text, so its loss fails the whole layer;
    // other missing pictures are only left out.
    if (!pBoard) {
        engine::logError("rival turn: %s is missing", boardName);
        return false;
    }
    pBoard->setPosition(CLSceneManager::GetProportionPon2(win, 50, 65));
    addChild(pBoard, 1, kBoardTag);
    const engine::Size board = pBoard->getContentSize();

    // 2. The question from the local banks.
    const std::string catalog = asStringModeStyle(memberOf(question, "catalog"));
    const int query = asIntModestyle(memberOf(question, "query"));
    // May be null. Each later use tests it, so the plate, the text label and the answers are still
    // made, only without words from the record.
    const CLTopicData* record = JsonDataManager::shardJDManager()->GetTopicDataFromID(catalog, query);
    if (!record)
        engine::logWarning("rival turn: no question %d in bank \"%s\"; the board stays empty", query, catalog.c_str());

    // 3. The bank's plate with its name.
    if (engine::Sprite* plate = engine::Sprite::create(kPlate)) {
        plate->setPosition(CLSceneManager::GetProportionPon2(board, 14, 91.2f));
        pBoard->addChild(plate, 2);
        engine::LabelTTF* name =
            engine::LabelTTF::create(CLChangeString::sharedChangeString()->GetChangeString(catalog), kArial, refUnits(32));
        name->setColor(engine::Color3B(0, 103, 195));
        name->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
        plate->addChild(name, 1);
    }

    // 4. One hidden crown per unit of difficulty.
    const int difficulty = record ? std::min(record->getnDifficulty(), 5) : 0;
    // A difficulty of 3 puts crowns at x 193, 243 and 293 units. The cap of 5 ends the row at 393,
    // and zero or less makes none.
    for (int i = 0; i < difficulty; ++i) {
        engine::Sprite* crown = engine::Sprite::create(kCrown);
        if (!crown)
            break;
        crown->setPosition(refUnits(193 + 50.0f * i), refUnits(332));
        crown->setVisible(false);
        pBoard->addChild(crown, 2);
    }

    // 5. The question text, beside its picture for a picture question.
    pTextTTF = engine::LabelTTF::create(record ? record->getsTopicDesc() : std::string(), kArial, refUnits(28),
                                        engine::Size(refUnits(520), refUnits(230)), engine::TextHAlignment::Center,
                                        engine::TextVAlignment::Top);
    pTextTTF->setColor(engine::Color3B(0, 0, 0));
    // Anchored at the middle of its lower edge, so the height given next is where the text box
    // ends at the bottom.
    pTextTTF->setAnchorPoint(Vec2(0.5f, 0));
    pTextTTF->setPosition(CLSceneManager::GetProportionPon2(board, 50, aspectRatio() > 1.6 ? 21.0f : 14.0f));
    pBoard->addChild(pTextTTF, 10, kTextTag);
    if (record && record->getnType() == 1) {
        // A picture question narrows the text to the size of this frame picture, to leave room
        // beside it. If the frame cannot be loaded, the box keeps its 520 by 230 units.
        if (engine::Sprite* rect = engine::Sprite::create(kPictureRect))
            pTextTTF->setDimensions(rect->getContentSize());
        SetImageRubricFontandImage2(pTextTTF, record->getpath());
    }

    // The hidden text label the duel may use.
    pSchUseProTTF = engine::LabelTTF::create("", "Verdana-Bold", refUnits(40));
    pSchUseProTTF->setVisible(false);
    pSchUseProTTF->setPosition(CLSceneManager::GetProportionPon2(win, 50, 10));
    addChild(pSchUseProTTF, 10);

    // 6. The four answers, disabled.
    buildAnswers(record);

    // 7. The rival's pending role skill.
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // A skill plays only when both values are set and the id is not 52; otherwise the manager's
    // values are left as they are.
    if (manager->getnPvpRoleIndex() != 0 && manager->getnPvpRoleId() != 0 && manager->getnPvpRoleId() != 52) {
        animationWithPro(manager->getnPvpRoleId(), 1, 0.041f);
        // Cleared once played, so the next question's layer does not show the same skill again.
        manager->setnPvpRoleIndex(0);
        manager->setnPvpRoleId(0);
    }
    return true;
}

void CLPvpTopicLayer::buildAnswers(const CLTopicData* record)
{
    const engine::Size win = getContentSize();
    pAnswerMenu = engine::Menu::create();
    // With the menu at the origin, the items' places are the layer's own coordinates.
    pAnswerMenu->setPosition(0, 0);
    addChild(pAnswerMenu, 2);
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* normal = engine::Sprite::create(kAnswerNormal);
        engine::Sprite* selected = engine::Sprite::create(kAnswerSelected);
        // Stopping here leaves the remaining entries of vAnswerItems null, which is why
        // StartShowAnswer and getAnswerItem have to allow for null.
        if (!normal || !selected) {
            engine::logError("rival turn: the answer pictures are missing");
            return;
        }
        auto* item = engine::MenuItemSprite::create(normal, selected);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(CLSceneManager::GetProportionPon2(win, kAnswerPlaces[i].x, kAnswerPlaces[i].y));
        // Disabled items ignore the player's taps; the flash still works because it calls
        // selected() and unselected() directly.
        item->setEnabled(false);
        pAnswerMenu->addChild(item, 0, i);
        const std::vector<std::string> none;
        const std::vector<std::string>& answers = record ? record->getvAnswerList() : none;
        // A record with three answers gives the fourth button an empty label, and answers beyond
        // the fourth are ignored.
        const std::string answer = static_cast<size_t>(i) < answers.size() ? answers[static_cast<size_t>(i)] : "";
        engine::LabelTTF* label =
            engine::LabelTTF::create(answer, kArial, refUnits(30), engine::Size(refUnits(254), refUnits(104)),
                                     engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        label->setColor(engine::Color3B(0, 0, 0));
        label->setPosition(refUnits(156), item->getContentSize().height / 2);
        item->addChild(label, 1);
        if (engine::Sprite* icon = engine::Sprite::create("Image/PvpLayer/PP_AnswerIcon" + std::to_string(i) + ".png")) {
            icon->setPosition(refUnits(10), refUnits(88));
            item->addChild(icon, 2);
        }
        vAnswerItems[i] = item;
    }
}

engine::MenuItemSprite* CLPvpTopicLayer::getAnswerItem(int index) const
{
    // Null for an index outside 0 to 3, and also for a button that was never built.
    return index >= 0 && index < 4 ? vAnswerItems[index] : nullptr;
}

void CLPvpTopicLayer::SetImageRubricFontandImage2(engine::LabelTTF* label, const std::string& picture)
{
    if (!label || !pBoard)
        return;
    const engine::Size board = pBoard->getContentSize();
    const bool tall = aspectRatio() > 1.5;
    // The text moves aside before the picture is tried, so it keeps its narrow place even when the
    // picture is missing.
    label->setPosition(CLSceneManager::GetProportionPon2(board, 19, tall ? 9.9f : 6.2f));
    const std::string file = "Image/RubricImage/" + picture + ".jpg";
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::logWarning("rival turn: picture %s is missing", file.c_str());
        return;
    }
    sprite->setPosition(CLSceneManager::GetProportionPon2(board, 64.2f, tall ? 43.0f : 41.5f));
    // Order 3 keeps the picture above plate and crowns but below the text at 10.
    pBoard->addChild(sprite, 3, kPictureTag);
}

// ---------------------------------------------------------------- the rival's answer

void CLPvpTopicLayer::StartShowAnswer(int answer)
{
    // Answers count from 1 and the array from 0: answer 3 lights entry 2.
    if (answer < 1 || answer > 4 || !vAnswerItems[answer - 1])
        return;
    // A second answer within the 0.1 s would leave the first one lit, so the earlier flash is
    // ended here.
    if (nShowIndex >= 0 && vAnswerItems[nShowIndex])
        vAnswerItems[nShowIndex]->unselected();
    nShowIndex = answer - 1;
    ++nShowTimeIndex;
    vAnswerItems[nShowIndex]->selected();
    scheduleOnce(&CLPvpTopicLayer::onSchFrame, 0.1f);
}

void CLPvpTopicLayer::onSchFrame(float /*dt*/)
{
    if (nShowIndex >= 0 && vAnswerItems[nShowIndex])
        vAnswerItems[nShowIndex]->unselected();
    // Back to -1, meaning no answer is lit, so the next StartShowAnswer has nothing to put out.
    nShowIndex = -1;
}

// ---------------------------------------------------------------- the rival's role skill

void CLPvpTopicLayer::animationWithPro(int role, int cancel, float frameDelay)
{
    const engine::Size win = getContentSize();
    // When the skill could not be shown, no removal is scheduled.
    if (!ShowRoleSkill(this, kSkillTag, role, frameDelay, Vec2(win.width / 2, win.height / 2), "rival turn"))
        return;
    // With cancel 0 the skill stays until animationCancle is called by someone else; any other
    // value removes it after 2 s.
    if (cancel != 0)
        scheduleOnce(&CLPvpTopicLayer::animationCancle, 2.0f);
}

void CLPvpTopicLayer::animationCancle(float /*dt*/)
{
    // The skill may already be gone when the timer fires, so the tag is looked up first.
    if (getChildByTag(kSkillTag))
        removeChildByTag(kSkillTag, true);
}
