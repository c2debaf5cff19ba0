/*
 * Builds a framed, scrolling list that lays goods out two to a row and lets a goods be turned over
 * to read about it. initWithGoods stores the goods and the style; the table view then asks back
 * for row count, row size and cells, and each cell leads through addGoods to the derived class's
 * buildFace. A touch is handled in two steps: onTouchBegan notes where it went down, and
 * tableCellTouched uses that point to find the goods. mFlipMap records which goods show their
 * back; openView and ClickView change it before their animations run, and addGoods reads it when a
 * row is rebuilt.
 */
#include "shop/ShopGoodsTable.h"

#include "Common/Button.h"
#include "Common/RefUnits.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>

namespace {

// The size a face takes in its row: the item pictures are drawn 210 x 220.
constexpr float kFaceWidth = 210;
constexpr float kFaceHeight = 220;

const CardJueseDaoju* article(int no)
{
    return JsonDataManager::shardJDManager()->GetArticleFromNo(no);
}

// The rectangle a centred node covers in its parent at rest (unturned, at its own scale).
engine::Rect restingRect(const engine::Node* node)
{
    // Works from size, scale and position alone; visibility plays no part, so a hidden node still
    // has its rectangle. A 210 x 220 node at scale 0.5 and position (122.5, 100) covers x 70 to
    // 175 and y 45 to 155.
    const engine::Size size = node->getContentSize();
    const float w = size.width * node->getScale();
    const float h = size.height * node->getScale();
    const engine::Vec2& at = node->getPosition();
    return engine::Rect(at.x - w / 2, at.y - h / 2, w, h);
}

} // namespace

ShopGoodsTable::~ShopGoodsTable()
{
    // The table may outlive this node for a moment (the autorelease pool): it must not ask it then.
    if (pTableView) {
        pTableView->setDataSource(nullptr);
        pTableView->setDelegate(nullptr);
    }
}

bool ShopGoodsTable::initWithGoods(const std::vector<ShopGoods>& goods, const Style& style)
{
    if (!engine::Layer::init())
        return false;
    // Goods and style are stored before the table is created, because the data-source methods it
    // calls read both.
    vGoods = goods;
    m_style = style;
    pFrame = engine::Sprite::create(style.framePicture);
    if (!pFrame) {
        engine::logWarning("shop: %s is missing; no goods list", style.framePicture);
        return false;
    }
    pFrame->setPosition(0, 0);
    addChild(pFrame, 0);
    const engine::Size frame = pFrame->getContentSize();
    // pFrame must be set by now: tableHeight works from the frame's height and gives 0 without it.
    pTableView = engine::TableView::create(this, engine::Size(frame.width, tableHeight()));
    if (!pTableView)
        return false;
    pTableView->setDirection(engine::ScrollDirection::Vertical);
    pTableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    pTableView->setTouchPriority(style.tablePriority);
    pTableView->setDelegate(this);
    pTableView->setPosition(0, refUnits(style.tableY));
    pFrame->addChild(pTableView, 1);
    // Filling the rows can call the virtual buildFace, so whatever a derived class needs there
    // must be ready before it calls initWithGoods.
    pTableView->reloadData();

    setTouchPriority(style.recorderPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ShopGoodsTable::reloadRows()
{
    if (pTableView)
        pTableView->reloadData();
}

float ShopGoodsTable::tableHeight() const
{
    return pFrame ? pFrame->getContentSize().height - refUnits(m_style.tableMargin) : 0.0f;
}

engine::Size ShopGoodsTable::getTableSize() const
{
    // A row's height is a share of the table's: a table 600 high with rowsPerTable 2.5 has rows
    // 240 high. The style must give a rowsPerTable other than 0, and the default m_style holds 0,
    // so initWithGoods has to run first.
    const float width = m_style.fullWidthRows && pFrame ? pFrame->getContentSize().width : refUnits(kRowWidth);
    return engine::Size(width, tableHeight() / m_style.rowsPerTable);
}

float ShopGoodsTable::faceY() const
{
    return getTableSize().height / 2;
}

engine::Size ShopGoodsTable::cellSizeForTable(engine::TableView* /*table*/)
{
    return getTableSize();
}

size_t ShopGoodsTable::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    return static_cast<size_t>(getRowCount());
}

engine::TableViewCell* ShopGoodsTable::tableCellAtIndex(engine::TableView* table, size_t idx)
{
    engine::TableViewCell* cell = table->emptyCell();
    createTableViewCell(cell, static_cast<int>(idx));
    return cell;
}

void ShopGoodsTable::createTableViewCell(engine::Node* cell, int row)
{
    // Row 2 asks for goods 4 and 5. With five goods the last row finds only goods 4, and its right
    // place stays empty.
    for (int index = 2 * row; index <= 2 * row + 1; ++index) {
        if (index >= 0 && static_cast<size_t>(index) < vGoods.size())
            addGoods(cell, index);
    }
}

void ShopGoodsTable::addGoods(engine::Node* cell, int index)
{
    const ShopGoods& goods = vGoods[static_cast<size_t>(index)];
    engine::Node* face = engine::Node::create();
    face->setContentSize(engine::Size(refUnits(kFaceWidth), refUnits(kFaceHeight)));
    // A face fills most of its row's height.
    const float fit = getTableSize().height * 0.96f / refUnits(kFaceHeight);
    // Shrinks only, never enlarges. At one pixel per unit, a row 200 high gives 200 * 0.96 / 220 =
    // 0.87, while a row 240 high gives 1.05, which is cut to 1.
    face->setScale(std::min(1.0f, fit));
    face->setPosition(refUnits(index % 2 == 0 ? kLeftX : kRightX), faceY());
    // The index doubles as the tag by which goodsFace, tableCellTouched and openView find the
    // goods again.
    cell->addChild(face, 0, index);
    const bool explained = buildFace(face, goods, index);
    // The face is as large as its largest picture (the touch and the explain button follow it).
    engine::Size size;
    // Takes the largest width and the largest height separately, possibly from different children.
    // This runs before the explain button is added, so the button does not count.
    for (engine::Node* child : face->getChildren()) {
        size.width = std::max(size.width, child->getContentSize().width);
        size.height = std::max(size.height, child->getContentSize().height);
    }
    // A face without any sized child keeps the 210 x 220 set above.
    if (size.width > 0 && size.height > 0)
        face->setContentSize(size);
    // Only goods with an explain button can be turned, so the others need no check for a back
    // side.
    if (!explained)
        return;
    if (Button* explain = Button::createBtn(kExplainButton)) {
        explain->nPriority = m_style.explainPriority;
        explain->setClickHandler(this, &ShopGoodsTable::openView);
        const engine::Size button = explain->getContentSize();
        const engine::Size faceSize = face->getContentSize();
        // Child positions count from the middle of the face, so this is its top right corner: a 40
        // x 40 button on a 210 x 220 face stands at (85, 90).
        explain->setPosition(faceSize.width / 2 - button.width / 2, faceSize.height / 2 - button.height / 2);
        face->addChild(explain, 11, index + kExplainTagOffset);
    }
    // A row rebuilt while its goods is turned shows the back side.
    if (isFlipped(index)) {
        // The rebuilt row takes up the turned state at once, without repeating the animation.
        face->setVisible(false);
        if (engine::Sprite* back = addBackSide(cell, index))
            back->setVisible(true);
    }
}

void ShopGoodsTable::addPrice(engine::Node* face, const ShopGoods& goods, float x, float y)
{
    const char* icon = shopgoods::cellPriceIcon(goods.priceType);
    // A price type with an empty icon path gets the label only, at the same place as with an icon.
    // cellPriceIcon must not return null, since its first character is read here.
    if (*icon) {
        if (engine::Sprite* sprite = engine::Sprite::create(icon)) {
            sprite->setPosition(refUnits(x - 30), refUnits(y));
            face->addChild(sprite, 3);
        }
    }
    if (engine::LabelTTF* label = engine::LabelTTF::create(goods.priceText, "Arial", refUnits(26))) {
        label->setColor(engine::Color3B(110, 27, 0));
        // Anchored at its left edge, so a longer price grows to the right, away from the icon.
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(refUnits(x - 8), refUnits(y));
        face->addChild(label, 3);
    }
}

engine::Sprite* ShopGoodsTable::addPicture(engine::Node* face, const std::string& path, int z)
{
    engine::Sprite* sprite = engine::Sprite::create(path);
    if (!sprite) {
        engine::logWarning("shop: %s is missing", path.c_str());
        return nullptr;
    }
    sprite->setPosition(0, 0);
    face->addChild(sprite, z);
    return sprite;
}

// ---------------------------------------------------------------- touches

bool ShopGoodsTable::onTouchBegan(engine::Touch* touch)
{
    vTouchDown = touch->getLocation();
    bTouchRecorded = true;
    // Returning false leaves the touch to the table and the buttons; the point is kept because
    // tableCellTouched is given a cell but no position.
    return false;
}

void ShopGoodsTable::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* cell)
{
    // bTouchRecorded stays true after the first touch, so this holds back only a cell touch that
    // comes before any point was noted.
    if (!cell || !bTouchRecorded)
        return;
    const engine::Vec2 at = cell->convertToNodeSpace(vTouchDown);
    const int row = static_cast<int>(cell->getIdx());
    for (int index = 2 * row; index <= 2 * row + 1; ++index) {
        // Tags need to be unique only within one cell: row 3 holds faces 6 and 7 and, when turned,
        // backs 1006 and 1007.
        const engine::Node* face = cell->getChildByTag(index);
        const engine::Node* back = cell->getChildByTag(index + kBackTagOffset);
        const bool onFace = face && restingRect(face).containsPoint(at);
        // A back that is turning away remains a child until its action removes it, so isFlipped
        // must confirm that it still counts.
        const bool onBack = back && isFlipped(index) && restingRect(back).containsPoint(at);
        if (onFace || onBack) {
            touchGoods(index);
            return;
        }
    }
    engine::logInfo("没有选中任何");
}

engine::Node* ShopGoodsTable::goodsFace(int index) const
{
    if (!pTableView || index < 0)
        return nullptr;
    // Goods 7 is looked up in row 3 under tag 7.
    engine::TableViewCell* cell = pTableView->cellAtIndex(static_cast<size_t>(index / 2));
    return cell ? cell->getChildByTag(index) : nullptr;
}

void ShopGoodsTable::touchGoods(int index)
{
    // goodsFace answers null for a negative index, so the cast to size_t in the next check sees
    // only values from 0 up.
    engine::Node* face = goodsFace(index);
    if (!face || static_cast<size_t>(index) >= vGoods.size())
        return;
    // The map decides here, not what is visible: a touch in the middle of the opening turn already
    // counts as a touch on the back.
    if (isFlipped(index)) {
        if (engine::Node* cell = face->getParent())
            ClickView(cell->getChildByTag(index + kBackTagOffset), face, index);
        return;
    }
    chooseGoods(index);
}

// ---------------------------------------------------------------- turning a goods

bool ShopGoodsTable::inVisibleBand(const engine::Node* node) const
{
    if (!pTableView || !node || !node->getParent())
        return false;
    // Only the height of the node's position point is tested, edges included. A row cut by the
    // table's edge therefore still responds as long as that point lies inside the view.
    const float y = node->getParent()->convertToWorldSpace(node->getPosition()).y;
    const engine::Rect view = pTableView->getViewRect();
    return y >= view.getMinY() && y <= view.getMaxY();
}

engine::Sprite* ShopGoodsTable::addBackSide(engine::Node* cell, int index)
{
    const int tag = index + kBackTagOffset;
    // Drops a back left from an earlier turn, so that a cell never holds two nodes under the same
    // tag.
    cell->removeChildByTag(tag, true);
    engine::Sprite* back = engine::Sprite::create(kBackSide);
    if (!back) {
        engine::logWarning("shop: %s is missing", kBackSide);
        return nullptr;
    }
    back->setPosition(refUnits(index % 2 == 0 ? kLeftX : kRightX), faceY());
    const float fit = getTableSize().height * 0.96f / back->getContentSize().height;
    back->setScale(std::min(1.0f, fit));
    // Starts hidden; openView shows it after the face has turned away, addGoods at once.
    back->setVisible(false);
    cell->addChild(back, 5, tag);
    const engine::Size size = back->getContentSize();
    // An item number without a record gives a back side with empty texts instead of none.
    const CardJueseDaoju* record = article(vGoods[static_cast<size_t>(index)].no);
    const std::string caption = record ? record->getsArtCaption() : std::string();
    const std::string note = record ? record->getsArtNote() : std::string();
    if (engine::LabelTTF* name = engine::LabelTTF::create(caption, "Arial", refUnits(25))) {
        name->setColor(engine::Color3B(220, 100, 0));
        name->setPosition(size.width / 2, size.height - refUnits(30));
        back->addChild(name, 1);
    }
    if (engine::LabelTTF* text = engine::LabelTTF::create(note, "Arial", refUnits(25),
                                                          engine::Size(size.width - refUnits(20), refUnits(170)),
                                                          engine::TextHAlignment::Left)) {
        text->setColor(engine::Color3B(110, 27, 0));
        text->setPosition(size.width / 2, size.height / 2 - refUnits(25));
        back->addChild(text, 1);
    }
    return back;
}

void ShopGoodsTable::openView(engine::Node* button)
{
    engine::Node* face = button ? button->getParent() : nullptr;
    engine::Node* cell = face ? face->getParent() : nullptr;
    if (!cell || !inVisibleBand(button))
        return;
    // The index comes from the face's tag; the button's own tag carries the 100000 offset.
    const int index = face->getTag();
    // A goods already marked as turned is left alone, so a second press cannot start the turn
    // again.
    if (index < 0 || static_cast<size_t>(index) >= vGoods.size() || isFlipped(index))
        return;
    // Made before anything else changes: if the picture is missing, the face, its button and
    // mFlipMap stay as they were.
    engine::Sprite* back = addBackSide(cell, index);
    if (!back)
        return;
    button->setVisible(false);
    // Marked before the animation starts, so a row rebuilt during the turn comes up with its back
    // showing.
    mFlipMap[index + kBackTagOffset] = index;
    // The face turns away (0 to 90 degrees) and hides; the back turns in from 270 degrees after it.
    face->stopAllActions();
    face->runAction(engine::Sequence::create(engine::OrbitFlip::create(kFlipSeconds, 0, 90), engine::Hide::create()));
    // The delay equals the face's turn, so the back appears just as the face hides. Both halves
    // together take 0.125 + 0.125 = 0.25 s.
    back->runAction(engine::Sequence::create(engine::DelayTime::create(kFlipSeconds), engine::Show::create(),
                                             engine::OrbitFlip::create(kFlipSeconds, 270, 90)));
}

void ShopGoodsTable::ClickView(engine::Node* back, engine::Node* front, int index)
{
    // Unmarked first: from here on a rebuilt row shows the face, and a touch chooses the goods
    // again.
    mFlipMap.erase(index + kBackTagOffset);
    if (back) {
        // Stopping the actions also cancels a Show still pending from openView. The back can be
        // null, in which case only the face is brought in.
        back->stopAllActions();
        back->runAction(engine::Sequence::create(engine::OrbitFlip::create(kFlipSeconds, 0, 90), engine::RemoveSelf::create()));
    }
    if (!front)
        return;
    front->stopAllActions();
    // If the touch came while the face was still turning away, stopAllActions has cancelled its
    // Hide, so it is hidden here until the delay is over.
    front->setVisible(false);
    // openView hid this button; without this the goods could not be turned a second time.
    if (engine::Node* explain = front->getChildByTag(index + kExplainTagOffset))
        explain->setVisible(true);
    front->runAction(engine::Sequence::create(engine::DelayTime::create(kFlipSeconds), engine::Show::create(),
                                              engine::OrbitFlip::create(kFlipSeconds, 270, 90)));
}
