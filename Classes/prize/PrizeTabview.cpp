/*
 * Lays out the reply as labels on one retained node, the billboard, shows that node as the only
 * row of a scrolling table, and opens pages from taps on it. The billboard is built before the
 * table because its measured height is the row height the table asks for. A tap takes two steps:
 * onTouchBegan notes the point, then tableCellTouched uses it to pick a link. The exchange link
 * goes through the network: OpenUrl sends a request, and OnNetMessage later passes the code to
 * _OpenUrl. onEnter and onExit keep the scene manager's pointer to this view current.
 */
#include "prize/PrizeTabview.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"
#include "net/CLHostBridge.h"

#include "protocol/MessageCatalogue.h"

#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <cstdio>

using namespace protocol;

namespace {

constexpr const char* kArial = "Arial";
constexpr float kFontSize = 18;
// With kMargin on the left, the text ends at 510 of the row's 530 units.
constexpr float kTextWidth = 500;
constexpr float kLineHeight = 25;
// Room for three lines of kLineHeight, as the statement has room for two. These boxes are fixed
// and do not grow with the text, so a longer translation needs a larger value here.
constexpr float kExplainHeight = 75;
constexpr float kStatementHeight = 50;
constexpr float kMargin = 10;
const engine::Color3B kTextColour(102, 102, 102);
const engine::Color3B kLinkColour(0, 102, 204);

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

// A missing list and an empty one count alike as having no entries.
bool isNonEmptyArray(const Json::Value& value)
{
    return value.isArray() && !value.empty();
}

// A format's single "%s" filled with the value; the format as it stands when it has none.
std::string fillText(const std::string& format, const std::string& value)
{
    const std::string::size_type at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

} // namespace

PrizeTabview* PrizeTabview::create(const Json::Value& reply88)
{
    auto* view = new PrizeTabview();
    return engine::finishCreate(view, view->init(reply88));
}

PrizeTabview::~PrizeTabview()
{
    // The table may outlive this node for a moment (the autorelease pool): it must not ask it then.
    if (pTableView) {
        pTableView->setDataSource(nullptr);
        pTableView->setDelegate(nullptr);
    }
    // Balances the retain in buildBillboard. The pointer is still null if init stopped before that
    // method ran.
    if (pBillboard)
        pBillboard->release();
}

bool PrizeTabview::init(const Json::Value& reply88)
{
    // Checked before any member is read, since everything below looks members up by name.
    if (!reply88.isObject()) {
        engine::logWarning("prize details: the reply is not an object; nothing shown");
        return false;
    }
    if (!engine::Layer::init())
        return false;
    // Kept as a copy because _OpenUrl reads the site again when the login reply arrives, long
    // after the caller's value may be gone.
    jReply = reply88;
    nGoodsNo = asIntModestyle(memberOf(reply88, "no"));
    // The login code is appended directly to this string later. It is never empty, even for a
    // reply without a site, so _OpenUrl tests the site itself.
    sBaseAddress = asStringModeStyle(memberOf(reply88, "site")) + "?loginsession=";

    pLayer = engine::Node::create();
    pLayer->setContentSize(engine::Size(refUnits(kWidth), refUnits(kHeight)));
    addChild(pLayer, 1);
    // Must come before the table is loaded: it sets pBillboard and fBillboardHeight, which the row
    // callbacks return.
    buildBillboard();

    // The table starts at 20 units and is 300 - 20 = 280 units high; a taller billboard has to be
    // scrolled.
    pTableView = engine::TableView::create(this, engine::Size(refUnits(kWidth), refUnits(kHeight - kTableY)));
    if (!pTableView)
        return false;
    pTableView->setDirection(engine::ScrollDirection::Vertical);
    pTableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    pTableView->setTouchPriority(kTablePriority);
    pTableView->setDelegate(this);
    pTableView->setPosition(0, refUnits(kTableY));
    pLayer->addChild(pTableView, 1);
    // Comes after the delegate, direction and fill order are set, so the first row is laid out
    // with them in place.
    pTableView->reloadData();

    setTouchPriority(kRecorderPriority);
    // The recorder only listens; swallowing would keep the touch from the table behind it.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// ---------------------------------------------------------------- the row

engine::LabelTTF* PrizeTabview::addLine(const std::string& line, float& y, float height)
{
    engine::LabelTTF* label = engine::LabelTTF::create(line, kArial, refUnits(kFontSize),
                                                       engine::Size(refUnits(kTextWidth), refUnits(height)),
                                                       engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    // Anchored at the top left, so the position is the line's upper edge and y can be used
    // directly as the running top.
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setColor(kTextColour);
    // Placed from the top; the billboard's height is known only at the end, so y counts down from 0
    // and the children are lifted once it is.
    label->setPosition(refUnits(kMargin), y);
    pBillboard->addChild(label, 1);
    // y is already in converted units and is handed back through the reference, so the next call
    // starts where this line's box ends. The order of the calls is therefore the order on screen.
    y -= refUnits(height);
    return label;
}

void PrizeTabview::buildBillboard()
{
    pBillboard = engine::Node::create();
    // The node has no parent until the table asks for its cell, and loses it again when it changes
    // cells. This reference keeps it alive in between.
    pBillboard->retain();
    const YinHuaInfo* goods = JsonDataManager::shardJDManager()->GetYinHuaFromNo(nGoodsNo);
    if (!goods)
        engine::logWarning("prize details: no stamp record %d; its texts are left empty", nGoodsNo);
    const std::string explain = goods ? goods->getsSYS_Text() : std::string();
    const std::string sponsor = goods ? goods->getsSPR_Caption() : std::string();
    // Decides two things below: which text fills the terminal line, and whether the shop list link
    // exists. Without it pTerminalLink stays null, which hits treats as a miss.
    const bool atTerminals = isNonEmptyArray(memberOf(jReply, "excterminal"));

    float y = 0;
    addLine(text("PrizeExplain") + explain, y, kExplainHeight);
    addLine(text("Sponsor") + sponsor, y, kLineHeight);
    addLine(text("Statement"), y, kStatementHeight);
    pExplainLink = addLine(text("examineDetails"), y, kLineHeight);
    pExplainLink->setColor(kLinkColour);
    // The inner key is translated first, and its text is then put into the translated "Terminal"
    // format.
    addLine(fillText(text("Terminal"), text(atTerminals ? "SuNing" : "NonsupportTerminal")), y, kLineHeight);
    if (atTerminals) {
        pTerminalLink = addLine(text("DoorShopList"), y, kLineHeight);
        pTerminalLink->setColor(kLinkColour);
    }
    pPlatformLink = addLine(text("ExchangeHistory"), y, kLineHeight);
    pPlatformLink->setColor(kLinkColour);
    if (engine::Sprite* arrow = engine::Sprite::create(kArrowPicture)) {
        arrow->setScale(0.5f);
        arrow->setRotation(180);
        // The label's position is its upper edge, so half a line less puts the arrow at the middle
        // of the line. As a child of the billboard it is lifted together with the labels below.
        arrow->setPosition(refUnits(kMargin + 150), pPlatformLink->getPositionY() - refUnits(kLineHeight / 2));
        pBillboard->addChild(arrow, 1);
    }
    // Anything but an array adds no code lines, and the row then ends with the exchange link.
    const Json::Value& codes = memberOf(jReply, "exccode");
    if (codes.isArray())
        for (Json::ArrayIndex i = 0; i < codes.size(); ++i)
            addLine(asStringModeStyle(codes[i]), y, kCodeLineStep);

    // Lift everything so the billboard's origin is its lower-left corner.
    fBillboardHeight = -y + refUnits(kMargin);
    // With terminals and two codes, the lines take 75 + 25 + 50 + 25 + 25 + 25 + 25 + 2 * 27 = 304
    // units and the margin makes 314. The first line's top moves from 0 to 314, and the last
    // code's lower edge from -304 to 10. A child added after this loop would miss the lift.
    for (engine::Node* child : pBillboard->getChildren())
        child->setPositionY(child->getPositionY() + fBillboardHeight);
    pBillboard->setContentSize(engine::Size(refUnits(kWidth), fBillboardHeight));
}

std::vector<std::string> PrizeTabview::rowTexts() const
{
    std::vector<std::string> out;
    if (!pBillboard)
        return out;
    // The cast skips the arrow, which is a sprite among the labels.
    for (engine::Node* child : pBillboard->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            out.push_back(label->getString());
    return out;
}

engine::Size PrizeTabview::tableCellSizeForIndex(engine::TableView* /*table*/, size_t /*idx*/)
{
    return engine::Size(refUnits(kWidth), fBillboardHeight);
}

// Reuses a cell when the table has one to spare. The billboard can have only one parent, so it
// leaves its old cell before it joins the new one.
engine::TableViewCell* PrizeTabview::tableCellAtIndex(engine::TableView* table, size_t /*idx*/)
{
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell)
        cell = engine::TableViewCell::create();
    // The one row always shows the same billboard; it moves into whichever cell holds the row.
    if (pBillboard->getParent() != cell) {
        // Passing false detaches the node without cleaning it up, as it is about to be shown
        // again.
        if (pBillboard->getParent())
            pBillboard->removeFromParentAndCleanup(false);
        cell->addChild(pBillboard, 1);
    }
    return cell;
}

size_t PrizeTabview::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    return 1;
}

// ---------------------------------------------------------------- touches and links

void PrizeTabview::onEnter()
{
    engine::Layer::onEnter();
    CLSceneManager::sharedSceneManager()->setpPrizeTabview(this);
}

void PrizeTabview::onExit()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Another panel may have registered itself before this one leaves; clearing without the check
    // would drop that panel's registration.
    if (manager->getpPrizeTabview() == this)
        manager->setpPrizeTabview(nullptr);
    engine::Layer::onExit();
}

// Returning false leaves the touch unclaimed, so the table can still scroll or report a tap. Only
// the starting point is kept.
bool PrizeTabview::onTouchBegan(engine::Touch* touch)
{
    touchBPoint = touch->getLocation();
    bTouchRecorded = true;
    return false;
}

bool PrizeTabview::hits(const engine::Node* label, const engine::Vec2& worldPoint)
{
    if (!label || !label->getParent())
        return false;
    // A bounding box is expressed in the parent's coordinates, so the point is converted to the
    // parent's space and not the label's. This also accounts for how far the table has scrolled.
    return label->getBoundingBox().containsPoint(label->getParent()->convertToNodeSpace(worldPoint));
}

// The table reports the cell but not the point, hence the recorded one. Clearing the flag means
// one recorded touch can open one link at most.
void PrizeTabview::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* /*cell*/)
{
    if (!bTouchRecorded)
        return;
    bTouchRecorded = false;
    // The end point is taken from the start point, so the place where the finger went down decides
    // the link.
    touchEPoint = touchBPoint;
    if (hits(pExplainLink, touchEPoint))
        OpenGoodsExplain();
    else if (hits(pTerminalLink, touchEPoint))
        OpenExchangeTerminal();
    else if (hits(pPlatformLink, touchEPoint))
        OpenUrl();
}

void PrizeTabview::OpenGoodsExplain()
{
    CLHostBridge::sharedHostBridge()->openWebview(text("GoodsExplainURL"));
}

// The prize number replaces the first "%d" by cutting the string: "list/%d/all" with number 42
// gives "list/42/all". The translated text is never used as a format, and one without the mark is
// opened unchanged.
void PrizeTabview::OpenExchangeTerminal()
{
    const std::string format = text("ExchangeTerminalURL");
    const std::string::size_type at = format.find("%d");
    const std::string url =
        at == std::string::npos ? format : format.substr(0, at) + std::to_string(nGoodsNo) + format.substr(at + 2);
    CLHostBridge::sharedHostBridge()->openWebview(url);
}

void PrizeTabview::OpenUrl()
{
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // Without a user record or a bound phone the player gets a notice, and no request is sent.
    if (!user || user->getsPhone().empty()) {
        TiShiLayer::create(text("PlatformVerification"));
        return;
    }
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(true);
    // This only asks for a login code. The browser opens later, when the reply reaches
    // OnNetMessage.
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_USER_WAPLOGIN, Json::Value(Json::objectValue)))
        engine::logWarning("prize details: the platform login request could not be sent");
}

void PrizeTabview::_OpenUrl(const std::string& code)
{
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    const std::string site = asStringModeStyle(memberOf(jReply, "site"));
    // Either part missing ends the attempt, as the address would be useless without it. With code
    // "abc" and user id "7", the site is followed by "?loginsession=abc&cusno=7"; without a user
    // record the last value is empty.
    if (site.empty() || code.empty()) {
        engine::logInfo("prize details: no platform address or no login code; nothing opened");
        return;
    }
    // The code is a one-time login: it goes into the address only, never into the log.
    const std::string url = sBaseAddress + code + "&cusno=" + (user ? user->getsUserID() : std::string());
    CLHostBridge::sharedHostBridge()->openUrl(url);
}

void PrizeTabview::OnNetMessage(int msgid, const Json::Value& body)
{
    // Other message ids are ignored, so the view can be handed any message.
    if (msgid != CMD_USER_WAPLOGIN_REPLY)
        return;
    const Json::Value& code = memberOf(body, "verifycode");
    // Catches only an absent code. One that is present but empty passes here and is stopped in
    // _OpenUrl.
    if (code.isNull()) {
        engine::logWarning("prize details: a platform login reply without a code; nothing opened");
        return;
    }
    _OpenUrl(asStringModeStyle(code));
}
