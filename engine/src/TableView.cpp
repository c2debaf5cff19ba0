/*
 * Shows a scrolling list of cells and holds child nodes just for the cells inside the visible
 * band. reloadData adds up the data source's cell sizes into m_offsets, sizes the container from
 * the total and lays out the first screen. After that, scrolling runs layoutCells, which recycles
 * cells that left the band and asks the data source for those that came in. Recycled cells wait in
 * m_cellsFreed until the data source takes them back through dequeueCell. The touch methods follow
 * one held cell, m_touchedCell, and turn an unmoved touch into a tap.
 */
#include "engine/TableView.h"

#include "engine/Touch.h"

#include <algorithm>

namespace engine {

TableViewCell* TableViewCell::create()
{
    auto* cell = new TableViewCell();
    cell->autorelease();
    return cell;
}

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, size_t /*idx*/)
{
    return cellSizeForTable(table);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize)
{
    auto* table = new TableView();
    // Must be set before reloadData, which asks it for the cell count and sizes. With a null
    // source the offsets stay empty and no cell is shown.
    table->m_dataSource = dataSource;
    if (!finishCreate(table, table->initWithViewSize(viewSize)))
        return nullptr;
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize)
{
    if (!ScrollView::initWithViewSize(viewSize, nullptr))
        return false;
    setDirection(ScrollDirection::Vertical);
    return true;
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewFillOrder order)
{
    if (m_fillOrder == order)
        return;
    m_fillOrder = order;
    // The offsets do not depend on the fill order, only the positions made from them do, so a
    // table showing no cells has nothing to redo. A reload also scrolls back to the start.
    if (!m_cellsUsed.empty())
        reloadData();
}

// Entry i is where cell i starts along the scroll axis, and one extra entry holds the total
// length. Sizes 40, 60 and 50 give 0, 40, 100, 150. Negative sizes count as zero, so the list
// never decreases, which the binary search in indexFromOffset relies on.
void TableView::computeOffsets()
{
    m_offsets.clear();
    if (!m_dataSource)
        return;
    const size_t count = m_dataSource->numberOfCellsInTableView(this);
    m_offsets.reserve(count + 1);
    float at = 0;
    for (size_t i = 0; i < count; ++i) {
        m_offsets.push_back(at);
        const Size size = m_dataSource->tableCellSizeForIndex(this, i);
        at += std::max(0.0f, isVertical() ? size.height : size.width);
    }
    m_offsets.push_back(at);
}

float TableView::containerLength() const
{
    return m_offsets.empty() ? 0 : m_offsets.back();
}

void TableView::reloadData()
{
    // While this is set, onScrolled skips layoutCells, so a scroll notice raised by recycling or
    // resizing cannot lay out cells from half-built offsets.
    m_reloading = true;
    std::vector<TableViewCell*> shown;
    // The used list is emptied first, so delegate calls made from recycle no longer find these
    // cells through cellAtIndex.
    shown.swap(m_cellsUsed);
    for (TableViewCell* cell : shown)
        recycle(cell);
    computeOffsets();
    const Size view = getViewSize();
    if (isVertical())
        setContentSize(Size(view.width, containerLength()));
    else
        setContentSize(Size(containerLength(), view.height));
    m_reloading = false;
    // Back to the start: the top for a top-down table, else the lower-left corner.
    if (isVertical() && m_fillOrder == TableViewFillOrder::TopDown)
        setContentOffset(Vec2(0, minContainerOffset().y));
    else
        setContentOffset(Vec2(0, 0));
    // Called directly so that the cells appear even if setting the offset raised no scroll notice.
    // Cells already shown are kept, so a second pass is harmless.
    layoutCells();
}

// Gives the lower-left corner of a cell. Y grows upwards, so a top-down row lies at the total
// minus its own end: with offsets 0, 40, 100, 150, row 0 is at 110 and row 2 at 0.
Vec2 TableView::offsetFromIndex(size_t idx) const
{
    if (idx + 1 >= m_offsets.size())
        return Vec2();
    if (!isVertical())
        return Vec2(m_offsets[idx], 0);
    if (m_fillOrder == TableViewFillOrder::TopDown)
        return Vec2(0, containerLength() - m_offsets[idx + 1]);
    return Vec2(0, m_offsets[idx]);
}

size_t TableView::indexFromOffset(const Vec2& containerPoint) const
{
    const size_t count = getNumberOfCells();
    if (count == 0)
        return TableViewCell::kInvalidIndex;
    float along = isVertical() ? containerPoint.y : containerPoint.x;
    if (isVertical() && m_fillOrder == TableViewFillOrder::TopDown)
        along = containerLength() - along;
    if (along < 0 || along > containerLength())
        return TableViewCell::kInvalidIndex;
    // Finds the first start beyond the point; the cell before it holds the point. With offsets 0,
    // 40, 100, 150, a distance of 40 belongs to cell 1. At 150 the step back gives 3, which the
    // final min brings down to cell 2.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end(), along);
    size_t idx = static_cast<size_t>(it - m_offsets.begin());
    idx = idx == 0 ? 0 : idx - 1;
    return std::min(idx, count - 1);
}

TableViewCell* TableView::dequeueCell()
{
    if (m_cellsFreed.empty())
        return nullptr;
    // This reference keeps the cell alive when pop_back drops the one in the list. The retain and
    // autorelease pair then lets the caller use the cell without owning it.
    RefPtr<TableViewCell> cell = m_cellsFreed.back();
    m_cellsFreed.pop_back();
    cell->retain();
    cell->autorelease(); // handed over like a fresh cell
    return cell.get();
}

TableViewCell* TableView::emptyCell()
{
    TableViewCell* cell = dequeueCell();
    if (!cell)
        return TableViewCell::create();
    cell->removeAllChildrenWithCleanup(true);
    return cell;
}

// Null means the row is not shown at the moment, not that the row does not exist.
TableViewCell* TableView::cellAtIndex(size_t idx) const
{
    for (TableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() == idx)
            return cell;
    }
    return nullptr;
}

// Callers take the cell out of m_cellsUsed first. The delegate is told before the cell is detached
// and reset, so it still sees the cell as it was shown.
void TableView::recycle(TableViewCell* cell)
{
    // A cell held by the finger goes back unhighlighted, or it would show highlighted in its next row.
    if (cell == m_touchedCell) {
        m_touchedCell = nullptr;
        if (m_tableDelegate)
            m_tableDelegate->tableCellUnhighlight(this, cell);
    }
    if (m_tableDelegate)
        m_tableDelegate->tableCellWillRecycle(this, cell);
    // The freed list takes its reference before the parent lets go, otherwise the removal could
    // destroy the cell.
    m_cellsFreed.emplace_back(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::showCell(size_t idx)
{
    if (!m_dataSource)
        return;
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    // A null cell leaves a gap, and the next layoutCells asks for that row again.
    if (!cell)
        return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    m_cellsUsed.push_back(cell);
}

void TableView::updateCellAtIndex(size_t idx)
{
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    m_cellsUsed.erase(std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell));
    // Read before recycle, which clears m_touchedCell. The data source may be handed this same
    // cell again, as dequeueCell takes the one freed last.
    const bool held = cell == m_touchedCell;
    recycle(cell);
    showCell(idx);
    if (!held)
        return;
    // The finger still holds the row: its new cell takes the highlight and the tap.
    m_touchedCell = cellAtIndex(idx);
    if (m_touchedCell && m_tableDelegate)
        m_tableDelegate->tableCellHighlight(this, m_touchedCell);
}

void TableView::layoutCells()
{
    const size_t count = getNumberOfCells();
    if (count == 0 || !getContainer())
        return;
    // The band of the container the view shows, in container units.
    const Vec2 offset = getContentOffset();
    const Size view = getViewSize();
    // The content offset is the container's position in the view, so its negative is the lowest
    // visible point. An offset of -300 in a view 200 high shows 300 to 500.
    Vec2 low(-offset.x, -offset.y);
    Vec2 high(low.x + view.width, low.y + view.height);
    size_t first = indexFromOffset(low);
    size_t last = indexFromOffset(high);
    // An edge outside the content, as with a short table or a pull past the end, counts as the
    // cell at that end.
    if (first == TableViewCell::kInvalidIndex)
        first = (isVertical() && m_fillOrder == TableViewFillOrder::TopDown) ? count - 1 : 0;
    if (last == TableViewCell::kInvalidIndex)
        last = (isVertical() && m_fillOrder == TableViewFillOrder::TopDown) ? 0 : count - 1;
    // Top-down indices run against y, so the low edge yields the larger index.
    if (first > last)
        std::swap(first, last);

    std::vector<TableViewCell*> keep;
    std::vector<TableViewCell*> leaving;
    for (TableViewCell* cell : m_cellsUsed)
        (cell->getIdx() < first || cell->getIdx() > last ? leaving : keep).push_back(cell);
    m_cellsUsed.swap(keep);
    // Leaving cells are recycled before new ones are requested, so the data source can reuse them
    // in the same pass.
    for (TableViewCell* cell : leaving)
        recycle(cell);
    for (size_t idx = first; idx <= last; ++idx) {
        if (!cellAtIndex(idx))
            showCell(idx);
    }
}

void TableView::onScrolled()
{
    if (!m_reloading)
        layoutCells();
    ScrollView::onScrolled();
}

bool TableView::onTouchBegan(Touch* touch)
{
    if (!ScrollView::onTouchBegan(touch))
        return false;
    m_touchedCell = nullptr;
    const size_t idx = indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
    if (idx != TableViewCell::kInvalidIndex)
        m_touchedCell = cellAtIndex(idx);
    if (m_touchedCell && m_tableDelegate)
        m_tableDelegate->tableCellHighlight(this, m_touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch)
{
    if (!isTrackedTouch(touch))
        return;
    ScrollView::onTouchMoved(touch);
    // The base class has just handled the move, so its answer is current. Once the touch counts as
    // a drag the cell is dropped and can no longer be tapped.
    if (m_touchedCell && isTouchMoved()) {
        if (m_tableDelegate)
            m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
        m_touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch)
{
    // A touch the table let go (it left the stage) and still hears of reports nothing.
    if (!isTrackedTouch(touch))
        return;
    // The delegate may remove the table, or recycle the cell, from its calls.
    RefPtr<TableView> keep(this);
    RefPtr<TableViewCell> touched(m_touchedCell);
    // Cleared before any outside call, so a recycle caused by the delegate does not unhighlight
    // the cell a second time.
    m_touchedCell = nullptr;
    const bool tapped = touched && !isTouchMoved() && getViewRect().containsPoint(touch->getLocation());
    ScrollView::onTouchEnded(touch);
    if (!touched || !m_tableDelegate)
        return;
    m_tableDelegate->tableCellUnhighlight(this, touched.get());
    // The delegate is tested again because the unhighlight call may have replaced it with null.
    if (tapped && m_tableDelegate)
        m_tableDelegate->tableCellTouched(this, touched.get());
}

void TableView::forgetHeldTouches()
{
    if (m_touchedCell && m_tableDelegate)
        m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
    m_touchedCell = nullptr;
    ScrollView::forgetHeldTouches();
}

void TableView::onTouchCancelled(Touch* touch)
{
    if (!isTrackedTouch(touch))
        return;
    if (m_touchedCell && m_tableDelegate)
        m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
    m_touchedCell = nullptr;
    ScrollView::onTouchCancelled(touch);
}

} // namespace engine
