// A scroll view that shows a list of cells from a data source, making only the cells that show and
// recycling the ones that scroll out (dequeueCell hands a recycled one back for reuse). Cells are
// laid out along the scroll direction by their sizes; a vertical table fills bottom-up (cell 0 at
// the bottom) unless told to fill top-down (cell 0 at the top), which is what lists usually want. A touch that lifts without having dragged reports the cell
// under it to the delegate.
//
// reloadData asks the data source again for the count and the sizes, recycles every shown cell and
// scrolls back to the start (the top of a top-down table). A highlighted cell is unhighlighted
// before it is recycled, and a touch whose cell went reports no tap; a held row that is updated
// passes the highlight and the tap to its new cell. The data source and the delegate are not
// owned. Frame-loop only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/ScrollView.h"

#include <vector>

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr size_t kInvalidIndex = static_cast<size_t>(-1);
    static TableViewCell* create();
    size_t getIdx() const { return m_idx; }
    void setIdx(size_t idx) { m_idx = idx; }
    void reset() { m_idx = kInvalidIndex; }

protected:
    TableViewCell() = default;

private:
    size_t m_idx = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Per cell; by default every cell has cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, size_t idx);
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size(); }
    // Returns the cell for a row, ideally a recycled one from table->dequeueCell(); null skips it.
    virtual TableViewCell* tableCellAtIndex(TableView* table, size_t idx) = 0;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

enum class TableViewFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; } // not owned
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate); // not owned; also hears the scrolling
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(TableViewFillOrder order);
    TableViewFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    void reloadData();
    // A recycled cell, or null when none is waiting. Auto-released: add it or lose it.
    TableViewCell* dequeueCell();
    // A recycled cell emptied of its children, or a new cell: the start of a data source's
    // tableCellAtIndex that fills every row afresh. Auto-released like dequeueCell's.
    TableViewCell* emptyCell();
    // The shown cell of a row, or null when the row is not shown.
    TableViewCell* cellAtIndex(size_t idx) const;
    // Asks the data source for the row again if it shows.
    void updateCellAtIndex(size_t idx);
    size_t getNumberOfCells() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    // The row whose cell covers a point given in the container's space; kInvalidIndex when none.
    size_t indexFromOffset(const Vec2& containerPoint) const;
    // Where a row's cell goes in the container.
    Vec2 offsetFromIndex(size_t idx) const;
    size_t getShownCellCount() const { return m_cellsUsed.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    TableView() = default;
    void onScrolled() override;
    // A cell highlighted by the touch in progress is unhighlighted.
    void forgetHeldTouches() override;

private:
    void computeOffsets();
    void layoutCells();
    void recycle(TableViewCell* cell);
    void showCell(size_t idx);
    bool isVertical() const { return getDirection() != ScrollDirection::Horizontal; }
    float containerLength() const;

    TableViewDataSource* m_dataSource = nullptr; // not owned
    TableViewDelegate* m_tableDelegate = nullptr; // not owned
    TableViewFillOrder m_fillOrder = TableViewFillOrder::BottomUp;
    std::vector<float> m_offsets;         // start of each row along the direction, then the total
    std::vector<TableViewCell*> m_cellsUsed; // shown; children of the container
    std::vector<RefPtr<TableViewCell>> m_cellsFreed;
    TableViewCell* m_touchedCell = nullptr; // one of m_cellsUsed
    bool m_reloading = false;
};

} // namespace engine
