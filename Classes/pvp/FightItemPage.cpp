/*
 * Shows a list of items as a vertical table, two to a row, where a touch equips or unequips an
 * item and an explain button turns it over. init calls getPipeInfo, which reads the items and
 * builds frame and table; the table then asks for its rows, which addItem fills. A touch is first
 * recorded by onTouchBegan, then resolved to one item by tableCellTouched and acted on by
 * touchItem. An item's index is its sprite's tag, and the mark and back side use offsets from it.
 * Equipped and turned states are kept outside the sprites, so rebuilt rows look right.
 */
#include "pvp/FightItemPage.h"

#include "Common/Button.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <set>

namespace {

constexpr float kTableMargin = 18; // the frame's height less the table's
constexpr float kTableY = 12;
// The fraction lets a strip of the third row show at the bottom edge.
constexpr float kRowsPerTable = 2.2f;

const CardJueseDaoju* article(int no)
{
    return JsonDataManager::shardJDManager()->GetArticleFromNo(no);
}

// The rectangle a centred child covers in its parent, whatever it is turned or scaled to now.
engine::Rect restingRect(const engine::Node* node)
{
    // Built from position and content size, not from the node's current box, so an item in
    // mid-turn keeps its full touch area. A 100 by 80 sprite at (200, 100) covers x 150 to 250 and
    // y 60 to 140.
    const engine::Size size = node->getContentSize();
    const engine::Vec2& at = node->getPosition();
    return engine::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
}

} // namespace

FightItemPage::~FightItemPage()
{
    // The table may outlive the page for a moment (the autorelease pool): it must not ask it then.
    if (pTableView) {
        pTableView->setDataSource(nullptr);
        pTableView->setDelegate(nullptr);
    }
}

bool FightItemPage::init()
{
    if (!engine::Layer::init())
        return false;
    getPipeInfo();
    // getPipeInfo reports a missing frame by leaving `pFrame` null, and the page is then not
    // created. A missing table is not treated as a failure.
    if (!pFrame)
        return false;
    setTouchPriority(kRecorderPriority);
    // This layer merely notes where a touch began, so it must not keep the touch from the table or
    // the buttons.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// Gives 0 without a frame, so it may be called before the frame is made.
float FightItemPage::tableHeight() const
{
    return pFrame ? pFrame->getContentSize().height - refUnits(kTableMargin) : 0.0f;
}

void FightItemPage::getPipeInfo()
{
    // Must come before the table is made and loaded, because the rows are filled from `vItems`.
    vItems = readItems();
    pFrame = engine::Sprite::create(kFrame);
    if (!pFrame) {
        engine::logWarning("settings page: %s is missing", kFrame);
        return;
    }
    pFrame->setPosition(0, 0);
    addChild(pFrame, 0);
    const engine::Size frame = pFrame->getContentSize();
    pTableView = engine::TableView::create(this, engine::Size(frame.width, tableHeight()));
    if (!pTableView)
        return;
    pTableView->setDirection(engine::ScrollDirection::Vertical);
    pTableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    pTableView->setTouchPriority(kTablePriority);
    pTableView->setDelegate(this);
    pTableView->setPosition(0, refUnits(kTableY));
    pFrame->addChild(pTableView, 1);
    // Comes last, when delegate, direction and fill order are set, so that the rows are laid out
    // with the final settings.
    pTableView->reloadData();
}

engine::Size FightItemPage::getTableSize() const
{
    // A table 440 high gives rows of 200.
    return engine::Size(refUnits(kRowWidth), tableHeight() / kRowsPerTable);
}

engine::Size FightItemPage::cellSizeForTable(engine::TableView* /*table*/)
{
    return getTableSize();
}

size_t FightItemPage::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    return static_cast<size_t>(getRowCount());
}

engine::TableViewCell* FightItemPage::tableCellAtIndex(engine::TableView* table, size_t idx)
{
    engine::TableViewCell* cell = table->emptyCell();
    createTableViewCell(cell, table, static_cast<int>(idx));
    return cell;
}

void FightItemPage::createTableViewCell(engine::Node* cell, engine::TableView* /*table*/, int row)
{
    // Row 3 holds items 6 and 7. With an odd number of items the last row's second index falls
    // outside the list, and its right place stays empty.
    for (int index = 2 * row; index <= 2 * row + 1; ++index) {
        if (index >= 0 && static_cast<size_t>(index) < vItems.size())
            addItem(cell, index);
    }
}

void FightItemPage::addItem(engine::Node* cell, int index)
{
    const Item& item = vItems[static_cast<size_t>(index)];
    engine::Sprite* background = engine::Sprite::create(style().itemBackground);
    if (!background) {
        engine::logWarning("settings page: %s is missing", style().itemBackground);
        return;
    }
    const float x = index % 2 == 0 ? style().leftX : kRightX;
    background->setPosition(refUnits(x), refUnits(kItemY));
    // The index as tag is what tableCellTouched, itemSprite and openView rely on to get from a
    // sprite to its item.
    cell->addChild(background, 0, index);
    const engine::Size size = background->getContentSize();

    // The item's own picture, centred.
    if (const CardJueseDaoju* record = article(item.no)) {
        if (engine::Sprite* picture = engine::Sprite::create("Image/BackPack/" + record->getsArt_Class() + ".png")) {
            picture->setPosition(size.width / 2, size.height / 2);
            background->addChild(picture, 1);
        }
    } else {
        engine::logWarning("settings page: item %d is not in the article table; no picture", item.no);
    }
    // A row being built shows its mark at rest; the pop is kept for the moment the player equips
    // the item.
    if (findStatus(item.no) != 0)
        addMark(background, index, false);
    addExtras(background, item);

    if (style().explained) {
        if (Button* explain = Button::createBtn(kExplainButton)) {
            explain->nPriority = kExplainPriority;
            explain->setClickHandler(this, &FightItemPage::openView);
            const engine::Size button = explain->getContentSize();
            // Puts the button into the top right corner: one of 40 by 40 on a 200 by 200
            // background is centred at (180, 180).
            explain->setPosition(size.width - button.width / 2, size.height - button.height / 2);
            background->addChild(explain, 11, kExplainTag);
        }
        // A row rebuilt while its item is turned shows the back side.
        if (isFlipped(index)) {
            background->setVisible(false);
            if (engine::Sprite* back = addBackSide(cell, index))
                back->setVisible(true);
        }
    }
}

void FightItemPage::addCount(engine::Sprite* background, const Item& item)
{
    engine::LabelTTF* count = engine::LabelTTF::create("x " + item.number, "Arial", refUnits(30),
                                                       engine::Size(refUnits(90), refUnits(40)));
    if (!count)
        return;
    count->setPosition(refUnits(165), refUnits(35));
    background->addChild(count, 2);
}

void FightItemPage::addMark(engine::Sprite* background, int index, bool pop)
{
    const int tag = index + kMarkTagOffset;
    // Any earlier mark is removed first, so an item cannot carry two marks under the same tag.
    background->removeChildByTag(tag, true);
    engine::Sprite* mark = engine::Sprite::create(kInUseMark);
    if (!mark) {
        engine::logWarning("settings page: %s is missing", kInUseMark);
        return;
    }
    const engine::Size size = background->getContentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    background->addChild(mark, 10, tag);
    mInUseMap[tag] = tag;
    if (!pop)
        return;
    // Hidden while it is blown up to 1.5 times its size, so the player sees just the second half:
    // the mark appears large and shrinks to normal in 0.1 s.
    mark->setVisible(false);
    mark->runAction(engine::Sequence::create(engine::FadeTo::create(0.01f, 255), engine::ScaleTo::create(0.01f, 1.5f),
                                             engine::Show::create(), engine::ScaleTo::create(0.1f, 1.0f)));
}

// ---------------------------------------------------------------- touches

bool FightItemPage::onTouchBegan(engine::Touch* touch)
{
    vTouchDown = touch->getLocation();
    bTouchRecorded = true;
    // Returning false leaves the touch unclaimed. Its starting point is all that is needed, since
    // tableCellTouched is told the cell but not the place within it.
    return false;
}

void FightItemPage::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* cell)
{
    if (!cell || !bTouchRecorded)
        return;
    // The item sprites are placed in the cell's own coordinates, so the recorded point is
    // converted before it is compared.
    const engine::Vec2 at = cell->convertToNodeSpace(vTouchDown);
    const int row = static_cast<int>(cell->getIdx());
    for (int index = 2 * row; index <= 2 * row + 1; ++index) {
        const engine::Node* background = cell->getChildByTag(index);
        // Visibility is not tested on purpose of the turned case: a turned item's front is hidden
        // but still found here, which is how a touch on the back side reaches touchItem.
        if (background && restingRect(background).containsPoint(at)) {
            touchItem(index);
            return;
        }
    }
    // Between the two items: nothing.
}

// Null when the table has no cell for the row at present. Index 5 is looked up in row 2, as the
// child with tag 5.
engine::Sprite* FightItemPage::itemSprite(int index) const
{
    if (!pTableView || index < 0)
        return nullptr;
    engine::TableViewCell* cell = pTableView->cellAtIndex(static_cast<size_t>(index / 2));
    return cell ? cell->getChildByTag<engine::Sprite>(index) : nullptr;
}

int FightItemPage::equippedCount() const
{
    // A set, so an item number listed more than once counts as one towards the limit.
    std::set<int> equipped;
    for (const Item& item : vItems) {
        if (findStatus(item.no) != 0)
            equipped.insert(item.no);
    }
    return static_cast<int>(equipped.size());
}

// The order of the tests matters: a turned item turns back whatever its status, an equipped one is
// released even at the limit, and the limit is checked just before something is added.
void FightItemPage::touchItem(int index)
{
    engine::Sprite* background = itemSprite(index);
    if (!background || static_cast<size_t>(index) >= vItems.size())
        return;
    // A turned item only turns back.
    if (isFlipped(index)) {
        if (engine::Node* cell = background->getParent())
            ClickView(cell->getChildByTag(index + kBackTagOffset), background, index);
        return;
    }
    const Item& item = vItems[static_cast<size_t>(index)];
    if (findStatus(item.no) != 0) {
        // Mark, map entry and status are changed together, and onMarkChanged is told last, when
        // the new state is already in place.
        background->removeChildByTag(index + kMarkTagOffset, true);
        mInUseMap.erase(index + kMarkTagOffset);
        setStatus(item.no, 0);
        onMarkChanged(item.no, false);
        return;
    }
    // With a limit of 3 and 3 items equipped, a fourth is refused with the tip and nothing
    // changes; one must be released first.
    if (equippedCount() >= style().limit) {
        showLimitTip();
        return;
    }
    addMark(background, index, true);
    // An equipped item's status is its own number, and 0 stands for not equipped; findStatus is
    // tested against 0 throughout.
    setStatus(item.no, item.no);
    onMarkChanged(item.no, true);
}

// Repeated touches at the limit show one tip per kTipSeconds. The flag blocks further tips until
// removeUI sets it again.
void FightItemPage::showLimitTip()
{
    if (!bTipArmed)
        return;
    bTipArmed = false;
    TiShiLayer::create(style().limitTip);
    scheduleOnce([this](float dt) { removeUI(dt); }, kTipSeconds, "page.tip");
}

void FightItemPage::removeUI(float /*dt*/)
{
    bTipArmed = true;
}

// ---------------------------------------------------------------- turning an item

bool FightItemPage::inVisibleBand(const engine::Node* node) const
{
    if (!pTableView || !node || !node->getParent())
        return false;
    // The position is given in the parent's coordinates, so it is the parent that converts it.
    // Just this one point is compared, so a button half outside the view still counts as inside if
    // its centre is within.
    const float y = node->getParent()->convertToWorldSpace(node->getPosition()).y;
    const engine::Rect view = pTableView->getViewRect();
    return y >= view.getMinY() && y <= view.getMaxY();
}

// Builds the back afresh and returns it hidden. The caller decides how it appears: addItem shows
// it at once for a rebuilt row, openView turns it in. `index` must be valid, which both callers
// have checked.
engine::Sprite* FightItemPage::addBackSide(engine::Node* cell, int index)
{
    const int tag = index + kBackTagOffset;
    cell->removeChildByTag(tag, true);
    engine::Sprite* back = engine::Sprite::create(kBackSide);
    if (!back) {
        engine::logWarning("settings page: %s is missing", kBackSide);
        return nullptr;
    }
    const float x = index % 2 == 0 ? 122.5f : kRightX;
    back->setPosition(refUnits(x), refUnits(kItemY));
    back->setVisible(false);
    cell->addChild(back, 5, tag);
    const engine::Size size = back->getContentSize();
    const CardJueseDaoju* record = article(vItems[static_cast<size_t>(index)].no);
    // Without an article record the back still appears, with empty texts.
    const std::string caption = record ? record->getsArtCaption() : std::string();
    const std::string note = record ? record->getsArtNote() : std::string();
    if (engine::LabelTTF* name = engine::LabelTTF::create(caption, "Arial", refUnits(25))) {
        name->setColor(engine::Color3B(220, 100, 0));
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        name->setPosition(refUnits(10), size.height - refUnits(30));
        back->addChild(name, 1);
    }
    if (engine::LabelTTF* text = engine::LabelTTF::create(note, "Arial", refUnits(25),
                                                          engine::Size(size.width - refUnits(20), refUnits(170)),
                                                          engine::TextHAlignment::Left)) {
        text->setColor(engine::Color3B(110, 27, 0));
        text->setPosition(refUnits(115), refUnits(100));
        back->addChild(text, 1);
    }
    return back;
}

void FightItemPage::openView(engine::Node* button)
{
    engine::Node* front = button ? button->getParent() : nullptr;
    engine::Node* cell = front ? front->getParent() : nullptr;
    // A button scrolled out of the table's view is not to react, even if the press reaches it.
    if (!cell || !inVisibleBand(button))
        return;
    const int index = front->getTag();
    // An item already turned is left alone, so its running animation is not restarted by a second
    // press.
    if (index < 0 || static_cast<size_t>(index) >= vItems.size() || isFlipped(index))
        return;
    engine::Sprite* back = addBackSide(cell, index);
    if (!back)
        return;
    button->setVisible(false);
    // Noted before the animation runs, so a row rebuilt meanwhile already comes up showing the
    // back.
    mFlipMap[index + kBackTagOffset] = index;
    // The front turns away (0 to 90 degrees) and hides; the back turns in from 270 degrees behind
    // it, growing to full size meanwhile.
    front->stopAllActions();
    front->runAction(engine::Sequence::create(engine::OrbitFlip::create(kFlipSeconds, 0, 90), engine::Hide::create()));
    back->setScale(0);
    // The delay equals the front's turning time, so the back appears when the front is edge-on.
    // The growth runs alongside from the start, delay included, so the back is already partly
    // grown when it first shows.
    back->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::DelayTime::create(kFlipSeconds), engine::Show::create(),
                                 engine::OrbitFlip::create(kFlipSeconds, 270, 90)),
        engine::ScaleTo::create(0.6f, 1.0f)));
}

void FightItemPage::ClickView(engine::Node* back, engine::Node* front, int index)
{
    // Erased first, so a row rebuilt during the animation shows the front again.
    mFlipMap.erase(index + kBackTagOffset);
    if (back) {
        back->stopAllActions();
        // The back is removed after its turn; the next opening builds a new one.
        back->runAction(engine::Sequence::create(engine::OrbitFlip::create(kFlipSeconds, 0, 90), engine::RemoveSelf::create()));
    }
    if (!front)
        return;
    front->stopAllActions();
    // Kept hidden until the back has turned edge-on, then turned in with the same timing as in
    // openView.
    front->setVisible(false);
    // openView hid this button; without showing it again the item could not be turned a second
    // time.
    if (engine::Node* explain = front->getChildByTag(kExplainTag))
        explain->setVisible(true);
    front->runAction(engine::Sequence::create(engine::DelayTime::create(kFlipSeconds), engine::Show::create(),
                                              engine::OrbitFlip::create(kFlipSeconds, 270, 90)));
}
