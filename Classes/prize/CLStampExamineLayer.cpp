/*
 * Builds a panel of pictures, labels and buttons from one JSON reply and handles the taps that
 * leave it. Control runs from create through init to getMessageInfo, which calls the add methods
 * in a fixed order. The frame and panel come first because the later children hang on pPanel, and
 * a null pPanel is also how init learns that the build failed. The two jump handlers share
 * bLeaving, so while one scene change is under way neither starts another. Each hands
 * CLSceneManager its callback before starting the work that callback waits for.
 */
#include "prize/CLStampExamineLayer.h"

#include "prize/PrizeTabview.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "protocol/MessageCatalogue.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cstdio>

using namespace protocol;

namespace {

constexpr const char* kArial = "Arial";
// The picture list preloaded for the city.
constexpr int kCityPictures = 2;
// Replaces, for the name alone, the kLineColour that addText gives its labels.
const engine::Color3B kNameColour(51, 51, 51);
const engine::Color3B kLineColour(102, 102, 102);

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

// Converts both coordinates, so the layout numbers below are reference units, like the font and
// box sizes passed to addText.
engine::Vec2 refPoint(float x, float y)
{
    return engine::Vec2(refUnits(x), refUnits(y));
}

// The caption of the first shelf where silver stamps drop; empty when none is named or known.
std::string firstShelfCaption(const Json::Value& shelfNumbers)
{
    // A value that is not an array and an empty array both give an empty caption, without a
    // warning. Only the first element is read: [12, 7] looks up shelf 12 alone.
    if (!shelfNumbers.isArray() || shelfNumbers.empty())
        return std::string();
    const int shelfNo = asIntModestyle(shelfNumbers[0]);
    const ShelfInfo* shelf = JsonDataManager::shardJDManager()->GetShelfInfoFromNo(shelfNo);
    if (!shelf) {
        engine::logWarning("stamp examination: no shelf record %d; the silver place names no shelf", shelfNo);
        return std::string();
    }
    return shelf->getnShelfCaption();
}

// The PvP room named after the hall where gold stamps are won; empty when no hall is given.
std::string hallRoomName(const Json::Value& hallNo)
{
    // A null hall number stops here, before it could be turned into an integer and looked up as if
    // it were a real type.
    if (hallNo.isNull())
        return std::string();
    const StampNameInfo* name = JsonDataManager::shardJDManager()->GetStampNameFromType(asIntModestyle(hallNo));
    return name ? name->getsFightRoomName() : std::string();
}

// The format with its one "%s" replaced by the value (the value is text, never a format).
std::string fillText(const std::string& format, const std::string& value)
{
    // For "Won in %s!" and "Hall A", at is 7: the first 7 characters are kept, the value follows,
    // and the rest resumes at 9, past the two characters of the mark. Only the first mark is
    // replaced, and a percent sign inside the value stays plain text.
    const std::string::size_type at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

} // namespace

// A null reply is turned away before anything is allocated. Otherwise init has already run when
// finishCreate is entered, since its result is one of the arguments.
CLStampExamineLayer* CLStampExamineLayer::create(const Json::Value& reply88)
{
    if (reply88.isNull()) {
        engine::logWarning("stamp examination: no reply to show");
        return nullptr;
    }
    auto* layer = new CLStampExamineLayer();
    return engine::finishCreate(layer, layer->init(reply88));
}

// The result depends on the base layer and on pPanel only. A missing close button, stamp record or
// details view leaves gaps in the layer but does not make it fail.
bool CLStampExamineLayer::init(const Json::Value& reply88)
{
    // Alpha 0 keeps the scene below visible; the layer is there to take touches, not to cover
    // anything.
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The buttons use -70001 against -19995 here. The lower number is served first, so they get a
    // touch before this layer swallows it.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    getMessageInfo(reply88);
    return pPanel != nullptr;
}

// Visibility decides the claim: a hidden layer lets touches through to whatever lies below.
bool CLStampExamineLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

void CLStampExamineLayer::getMessageInfo(const Json::Value& reply88)
{
    // Set before the texts are built, because addStampTexts finds the stamp's record by this
    // number.
    nStampNo = asIntModestyle(memberOf(reply88, "no"));
    addFrameAndPanel();
    if (!pPanel)
        return;
    addHeader();
    addStampTexts(reply88);
    // Null when the reply is not an object; the panel then keeps its header and texts without the
    // details view.
    pTabview = PrizeTabview::create(reply88);
    if (pTabview) {
        pTabview->setPosition(refPoint(20, 80));
        pPanel->addChild(pTabview, 20);
    }
    addEarnButtons();
}

// ---------------------------------------------------------------- layout

void CLStampExamineLayer::addFrameAndPanel()
{
    const engine::Size win = engine::Director::getInstance().getWinSize();
    pFrame = engine::Sprite::create(kFramePicture);
    pPanel = engine::Sprite::create(kPanelPicture);
    // Both pictures are required. pPanel is cleared even when only the frame is missing, since
    // getMessageInfo and init test pPanel alone.
    if (!pFrame || !pPanel) {
        engine::logError("stamp examination: %s or %s is missing; nothing shown", kFramePicture, kPanelPicture);
        pPanel = nullptr;
        return;
    }
    pFrame->setPosition(win.width / 2, win.height * 0.43f);
    addChild(pFrame, 1);
    // The panel sits in the frame's own coordinates, hence half the frame's width rather than the
    // window's. Moving the frame moves the panel and everything on it.
    pPanel->setPosition(pFrame->getContentSize().width / 2, refUnits(435));
    pFrame->addChild(pPanel, 1);
}

void CLStampExamineLayer::addHeader()
{
    pCloseBtn = Button::createBtn(kClosePicture);
    if (pCloseBtn) {
        pCloseBtn->nPriority = kButtonPriority;
        pCloseBtn->setDefaultHandler(this, &CLStampExamineLayer::closeBtn);
        pCloseBtn->setPosition(refPoint(535, 640));
        pPanel->addChild(pCloseBtn, 2);
    } else {
        engine::logError("stamp examination: %s is missing; the layer cannot be closed", kClosePicture);
    }
    // The title is a child of the plate and placed in the plate's coordinates, so without the
    // plate no title is added.
    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlatePicture)) {
        plate->setPosition(refPoint(55, 640));
        pPanel->addChild(plate, 1);
        if (engine::Sprite* title = engine::Sprite::create(kTitlePicture)) {
            title->setPosition(refPoint(80, 30));
            plate->addChild(title, 1);
        }
    }
}

// Needs pPanel to be set. The label is returned so that the caller can keep it or change its
// colour afterwards.
engine::LabelTTF* CLStampExamineLayer::addText(const std::string& line, float fontSize, float width, float height,
                                               float x, float y)
{
    engine::LabelTTF* label =
        engine::LabelTTF::create(line, kArial, refUnits(fontSize), engine::Size(refUnits(width), refUnits(height)),
                                 engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    label->setColor(kLineColour);
    label->setPosition(refPoint(x, y));
    pPanel->addChild(label, 1);
    return label;
}

// Works without a stamp record: the labels are still created, with an empty name and needed
// amounts of 0, so the getters do not depend on the record being found.
void CLStampExamineLayer::addStampTexts(const Json::Value& reply88)
{
    const YinHuaInfo* stamp = JsonDataManager::shardJDManager()->GetYinHuaFromNo(nStampNo);
    if (!stamp)
        engine::logWarning("stamp examination: no stamp record %d; its picture and name are left out", nStampNo);
    if (stamp) {
        char picture[160];
        // The size argument limits the path to 159 characters plus the terminator, however long
        // the record's id is.
        std::snprintf(picture, sizeof picture, "Image/GoodIcon/%sSmall.png", stamp->getsSYS_ID().c_str());
        if (engine::Sprite* icon = engine::Sprite::create(picture)) {
            icon->setPosition(refPoint(80, 525));
            pPanel->addChild(icon, 1);
        }
    }
    pNameLabel = addText(stamp ? stamp->getsSYS_Caption() : std::string(), 36, 360, 50, 352, 550);
    pNameLabel->setColor(kNameColour);

    // Stamps held count 0 when the reply leaves them out.
    const int silverHeld = asIntModestyle(memberOf(reply88, "yh1"));
    // yh1 is silver and yh2 is gold, while on screen gold stands first, at x 250, and silver at
    // 415.
    const int goldHeld = asIntModestyle(memberOf(reply88, "yh2"));
    const int goldNeeded = stamp ? stamp->getnGDS_ChangeGold() : 0;
    const int silverNeeded = stamp ? stamp->getnGDS_ChangeSilver() : 0;
    // With 3 gold stamps held and 10 needed the line ends in "3/10"; without a stamp record it
    // ends in "3/0".
    pGoldLine = addText(text("GoldStamp") + std::to_string(goldHeld) + "/" + std::to_string(goldNeeded), 18, 150, 25,
                        250, 510);
    pSilverLine = addText(text("SilverStamp") + std::to_string(silverHeld) + "/" + std::to_string(silverNeeded), 18,
                          150, 25, 415, 510);
    // The caption is appended, so an empty one leaves just the leading text.
    pSilverPlace = addText(text("SilverStampPlace") + firstShelfCaption(memberOf(reply88, "shelfno")), 18, 300, 25,
                           323, 480);
    // The hall's name goes wherever the translated text has its "%s", so each language can choose
    // its own word order.
    pGoldPlace = addText(fillText(text("advancedStampCollect"), hallRoomName(memberOf(reply88, "hallno"))), 18, 300, 25,
                         323, 450);
}

// Creates and wires the button but leaves its position to addEarnButtons, because the place of one
// button depends on whether the other exists.
Button* CLStampExamineLayer::addEarnButton(const char* textKey, void (CLStampExamineLayer::*handler)(engine::Node*))
{
    Button* button = Button::createBtn(kEarnPicture);
    if (!button) {
        engine::logError("stamp examination: %s is missing; no %s button", kEarnPicture, textKey);
        return nullptr;
    }
    button->nPriority = kButtonPriority;
    button->setClickHandler(this, handler);
    // The button's picture is centred on its origin, and so is its word.
    button->addChild(engine::LabelTTF::create(text(textKey), kArial, refUnits(30),
                                              engine::Size(refUnits(150), refUnits(40)),
                                              engine::TextHAlignment::Center, engine::TextVAlignment::Center),
                     10);
    pPanel->addChild(button, 2);
    return button;
}

void CLStampExamineLayer::addEarnButtons()
{
    pFindSilverBtn = addEarnButton("FindSilverStamp", &CLStampExamineLayer::JumpMainscene);
    // Over the PvP hall the player is where gold stamps are won already.
    if (scenes()->GetRunningSceneKind() != CLScene_PvpScene)
        pFindGoldBtn = addEarnButton("FindGoldStamp", &CLStampExamineLayer::JumpFightCene);
    // Placed only after both creations were tried: the left edge is at 55 units beside the gold
    // button and at 160 when silver stands alone. Adding half the width turns that left edge into
    // the centre the button is placed by. The negative y puts it below the panel's lower edge.
    if (pFindSilverBtn) {
        const float half = pFindSilverBtn->getContentSize().width / 2;
        pFindSilverBtn->setPosition(refUnits(pFindGoldBtn ? 55 : 160) + half, refUnits(-55));
    }
    if (pFindGoldBtn)
        pFindGoldBtn->setPosition(refUnits(305) + pFindGoldBtn->getContentSize().width / 2, refUnits(-55));
}

// ---------------------------------------------------------------- the buttons

void CLStampExamineLayer::closeBtn(engine::Node* /*sender*/)
{
    // Nothing may use the layer's members after this, as the removal can end its life.
    removeFromParentAndCleanup(true);
}

void CLStampExamineLayer::JumpMainscene(engine::Node* /*sender*/)
{
    // One way out: a second tap while the pictures load asks for nothing more.
    if (bLeaving)
        return;
    bLeaving = true;
    CLSceneManager* manager = scenes();
    // The callback captures nothing, so it does not depend on this layer still existing when it
    // runs. It is registered before the loading starts, so it is in place however soon the loading
    // ends.
    manager->BeginNetToChangeScene(this, [] { scenes()->ChangeToNewScene(CLScene_MainScene); });
    manager->BeginLoadAdvImages(kCityPictures, 0);
}

void CLStampExamineLayer::JumpFightCene(engine::Node* /*sender*/)
{
    if (bLeaving)
        return;
    bLeaving = true;
    // Registered before the request is sent, so a quick reply finds the callback waiting.
    scenes()->BeginNetToChangeScene(this, &CLStampExamineLayer::AdvImageLoadEnd);
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_HALL, Json::Value(Json::objectValue))) {
        // No reply will come to open the doors: the player stays here and may try again.
        engine::logWarning("stamp examination: the hall request could not be sent");
        // The registered change is withdrawn before bLeaving is cleared. The flag is shared, so
        // clearing it makes both jump buttons work again.
        scenes()->CancelSceneChange();
        bLeaving = false;
    }
}

// JumpFightCene passes this as a callback instead of calling it, so the scene changes when the
// manager reports back and not at the tap.
void CLStampExamineLayer::AdvImageLoadEnd()
{
    scenes()->ChangeToNewScene(CLScene_PvpScene);
}
