/*
 * Shows one ranking reply as a panel: the head of the list in a scrolling table, its last two or
 * three rows as fixed lines outside it. init copies the reply, then createUI builds panel, frame,
 * fixed lines and table in that order, and the table callbacks read the copy through getRanking.
 * selfInfoListUI sets nKeptCount, which splits the rows between the two areas, so it must run
 * before the table loads. Closing goes through the parent when that is a CLPvpReady.
 */
#include "pvp/RankingList.h"

#include "pvp/CLPvpReady.h"

#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "Common/RefUnits.h"
#include "data/CLPlayerManager.h"
#include "data/JsonModeStyle.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cstdio>

namespace {

// The four columns of a line: x (reference units) and box width, left to right.
struct Column {
    float x;
    float width;
};
constexpr Column kPlace{60, 50};
constexpr Column kName{220, 160};
constexpr Column kSecond{417, 100};
constexpr Column kRate{535, 100};
constexpr float kLabelHeight = 25;
constexpr float kFontSize = 20;
constexpr float kStripY = 65;
constexpr float kLineY = 18;
constexpr float kLineStep = 33;

// Positions in a ranking row.
enum RowField { kPlaceText = 0, kUserNo = 1, kSecondColumn = 3, kWins = 4, kLosses = 5, kPlayerName = 6 };

// Whatever the message holds, callers get an array and may take its size. The fallback is static
// because a reference to it is returned.
const Json::Value& rankingOf(const Json::Value& message)
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& ranking = memberOf(message, "ranking");
    return ranking.isArray() ? ranking : empty;
}

std::string textAt(const Json::Value& row, int field)
{
    return asStringModeStyle(elementOf(row, static_cast<Json::ArrayIndex>(field)));
}

int intAt(const Json::Value& row, int field)
{
    return asIntModestyle(elementOf(row, static_cast<Json::ArrayIndex>(field)));
}

// The column's x and width are reference units and are scaled here, but y comes in ready scaled:
// callers pass refUnits(...) or half a cell's height. A label that cannot be made is left out.
void addLabel(engine::Node* parent, const std::string& text, const Column& column, float y,
              engine::TextHAlignment align = engine::TextHAlignment::Center)
{
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, "Arial", refUnits(kFontSize),
                                 engine::Size(refUnits(column.width), refUnits(kLabelHeight)), align,
                                 engine::TextVAlignment::Center);
    if (!label)
        return;
    label->setColor(engine::Color3B(60, 40, 20));
    label->setPosition(refUnits(column.x), y);
    parent->addChild(label, 10);
}

} // namespace

RankingList* RankingList::create(const Json::Value& reply)
{
    auto* list = new RankingList();
    return engine::finishCreate(list, list->init(reply));
}

RankingList::~RankingList()
{
    // The table holds this list as its data source; cutting the link keeps a table that outlives
    // the list from calling a destroyed object.
    if (pTabView)
        pTabView->setDataSource(nullptr);
}

bool RankingList::init(const Json::Value& reply)
{
    if (!initWithColor(engine::Color4B(150, 150, 150, 0)))
        return false;
    // Copied before createUI, since getRanking reads this copy and the table may ask for rows
    // after the reply is gone.
    vMessage = reply;
    if (!memberOf(reply, "ranking").isArray())
        engine::logWarning("ranking list: the reply holds no \"ranking\" array; the list is empty");
    createUI();
    // A missing panel fails the init; a missing frame only leaves the panel without rows.
    if (!pPanel)
        return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

const Json::Value& RankingList::getRanking() const
{
    return rankingOf(vMessage);
}

std::string RankingList::WinRate(int wins, int losses)
{
    // Adding as doubles keeps large counts from overflowing int. No games give 0.00% instead of a
    // division by zero; 3 wins and 1 loss give 3 / 4 * 100 = 75.00%.
    const double games = static_cast<double>(wins) + static_cast<double>(losses);
    const double rate = games == 0 ? 0.0 : static_cast<double>(wins) / games * 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", rate);
    return text;
}

// How many rows at the end stay out of the table: two when the user stands in the first or last
// row, else three. With user numbers 7, 8, 9, 4 in order, users 7 and 4 get 2 and user 8 gets 3.
int RankingList::KeptCount(const Json::Value& ranking, int userNo)
{
    // This also guards size() - 1 below, which is unsigned and would wrap on an empty array.
    if (!ranking.isArray() || ranking.empty())
        return 3;
    const int first = intAt(ranking[0], kUserNo);
    const int last = intAt(ranking[ranking.size() - 1], kUserNo);
    return userNo == first || userNo == last ? 2 : 3;
}

int RankingList::getTableRowCount() const
{
    // The cast comes before the subtraction because size() is unsigned: 2 rows with 3 kept give
    // -1, hence 0, and 10 rows give 7.
    const int rows = static_cast<int>(getRanking().size()) - nKeptCount;
    return rows > 0 ? rows : 0;
}

// ---------------------------------------------------------------- building

void RankingList::createUI()
{
    const engine::Size window = engine::Director::getInstance().getWinSize();
    // 1. The panel.
    pPanel = engine::Sprite::create(kPanel);
    if (!pPanel) {
        engine::logWarning("ranking list: %s is missing", kPanel);
        return;
    }
    pPanel->setPosition(window.width * 0.5f, window.height * 0.485f);
    addChild(pPanel, 0);
    const engine::Size panel = pPanel->getContentSize();

    // 2. The close button.
    if (Button* close = Button::createBtn(kClose)) {
        const engine::Size size = close->getContentSize();
        close->nPriority = kCloseBtnPriority;
        close->setClickHandler(this, &RankingList::closeCallBackBtn);
        close->setPosition(panel.width - size.width / 2, panel.height - 0.55f * size.height);
        pPanel->addChild(close, 3);
    }

    // 3. The title.
    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlate)) {
        plate->setPosition(refUnits(75), panel.height - 0.6f * plate->getContentSize().height);
        pPanel->addChild(plate, 2);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            title->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
            plate->addChild(title, 1);
        }
    }

    // 4. The table's frame.
    pTabViewBgPic = engine::Sprite::create(kFrame);
    if (!pTabViewBgPic) {
        engine::logWarning("ranking list: %s is missing", kFrame);
        return;
    }
    pTabViewBgPic->setPosition(CLSceneManager::GetProportionPon2(panel, 50, 48.5f));
    pPanel->addChild(pTabViewBgPic, 1);

    // 5. The strip, then the table.
    selfInfoListUI();
    getPipeInfo();
}

void RankingList::selfInfoListUI()
{
    const engine::Size frame = pTabViewBgPic->getContentSize();
    if (engine::LayerColor* strip =
            engine::LayerColor::create(engine::Color4B(213, 213, 213, 255), frame.width, refUnits(kRowHeight))) {
        strip->setPosition(0, refUnits(kStripY));
        pTabViewBgPic->addChild(strip, 1, kStripTag);
    }
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    const Json::Value& ranking = getRanking();
    nKeptCount = KeptCount(ranking, user ? user->getUserNo() : 0);
    // The last k rows, the first of them on the highest line.
    const int size = static_cast<int>(ranking.size());
    const int first = size > nKeptCount ? size - nKeptCount : 0;
    for (int i = first; i < size; ++i) {
        // j counts lines from the highest. With 5 rows and 3 kept, rows 2, 3, 4 land at y = 117,
        // 84, 51 in reference units. A list shorter than the kept count fills from the bottom: a
        // single row with 3 kept has j = 2 and y = 51.
        const int j = i - (size - nKeptCount);
        const Json::Value& row = ranking[static_cast<Json::ArrayIndex>(i)];
        addLine(pTabViewBgPic, row, textAt(row, kPlaceText), refUnits(kLineY + kLineStep * (nKeptCount - j)));
    }
}

void RankingList::addLine(engine::Node* parent, const Json::Value& row, const std::string& place, float y)
{
    addLabel(parent, place, kPlace, y);
    addLabel(parent, textAt(row, kPlayerName), kName, y, engine::TextHAlignment::Left);
    addLabel(parent, textAt(row, kSecondColumn), kSecond, y);
    addLabel(parent, WinRate(intAt(row, kWins), intAt(row, kLosses)), kRate, y);
}

void RankingList::getPipeInfo()
{
    const engine::Size frame = pTabViewBgPic->getContentSize();
    pTabView = engine::TableView::create(this, engine::Size(frame.width, refUnits(kTableHeight)));
    if (!pTabView)
        return;
    pTabView->setDirection(engine::ScrollDirection::Vertical);
    pTabView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    pTabView->setTouchPriority(kTablePriority);
    pTabView->setPosition(0, refUnits(kTableY));
    pTabViewBgPic->addChild(pTabView, 2);
    pTabView->reloadData();
}

engine::Size RankingList::getTableSize() const
{
    const float width = pTabViewBgPic ? pTabViewBgPic->getContentSize().width : 0.0f;
    return engine::Size(width, refUnits(kRowHeight));
}

engine::Size RankingList::cellSizeForTable(engine::TableView* /*table*/)
{
    return getTableSize();
}

size_t RankingList::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    return static_cast<size_t>(getTableRowCount());
}

engine::TableViewCell* RankingList::tableCellAtIndex(engine::TableView* table, size_t idx)
{
    engine::TableViewCell* cell = table->emptyCell();
    createTableViewCell(cell, table, static_cast<int>(idx));
    return cell;
}

// The table shows the head of the ranking, so the cell index is the ranking index too. The place
// is written as index + 1 here, while the fixed lines take it from the row's own data.
void RankingList::createTableViewCell(engine::Node* row, engine::TableView* /*table*/, int index)
{
    const engine::Size size = getTableSize();
    const bool odd = index % 2 == 1;
    const engine::Color4B colour = odd ? engine::Color4B(213, 213, 213, 255) : engine::Color4B(150, 150, 150, 150);
    if (engine::LayerColor* band = engine::LayerColor::create(colour, size.width, size.height))
        row->addChild(band, 0);
    const Json::Value& line = elementOf(getRanking(), static_cast<Json::ArrayIndex>(index));
    char place[16];
    std::snprintf(place, sizeof place, "%u", static_cast<unsigned>(index + 1));
    addLine(row, line, place, size.height / 2);
}

// ---------------------------------------------------------------- closing

void RankingList::closeCallBackBtn(engine::Node* /*node*/)
{
    // A CLPvpReady parent handles the return itself; otherwise the list just removes itself.
    if (auto* ready = dynamic_cast<CLPvpReady*>(getParent()))
        ready->ReturnRoomSelLayer();
    else
        removeFromParent();
}

bool RankingList::onTouchBegan(engine::Touch* /*touch*/)
{
    // With swallowing on, a visible list keeps touches from what lies behind it; a hidden one lets
    // them pass.
    return isVisible();
}

void RankingList::onExit()
{
    // Placed in onExit so that it runs whichever way the list leaves the scene, by its button or
    // together with its parent.
    CLSceneManager::sharedSceneManager()->getStatusMessage();
    engine::LayerColor::onExit();
}
