// A scrolling list that asks a data source for the rows it shows and recycles the rows that scroll away.
//
// Rows are laid out along the scroll direction; with the vertical top-down fill order row 0 is at the
// top, also when the rows do not fill the view. Only rows inside the view (plus the one being entered) exist as nodes.
// The data source and the delegate are not owned and must outlive the table or be cleared first.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    /// The cell for a row: a recycled one from dequeueCell(), filled anew, or a new autoreleased one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    /// A table of `viewSize` asking `dataSource` for its rows (autoreleased).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    /// Asks the data source again for the count, the sizes and the visible rows, stops a glide and shows
    /// the first row (at the top in top-down order).
    void reloadData();
    /// Re-fills one visible row through the data source.
    void updateCellAtIndex(long idx);
    void insertCellAtIndex(long idx);
    void removeCellAtIndex(long idx);
    /// A cell that scrolled away and may be reused, or nullptr.
    TableViewCell* dequeueCell();
    /// The visible cell of a row, or nullptr.
    TableViewCell* cellAtIndex(long idx) const;
    /// The rows that exist as nodes, in ascending index.
    std::vector<TableViewCell*> getCellsUsed() const;

    /// Row origin in the container (bottom-left corner of the row).
    Vec2 offsetFromIndex(long idx) const;
    /// The row at a container point, or -1.
    long indexFromOffset(const Vec2& offset) const;

    void onTouchEnded(Touch* touch) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    TableView() = default;
    void onScrolled() override;

private:
    void updateCellPositions();
    void updateContentSize();
    void layoutVisibleCells();
    void recycleCell(TableViewCell* cell);
    void placeCell(TableViewCell* cell, long idx);
    long cellCount() const;
    bool isTopDown() const;
    /// The container's height in top-down order: the rows' total, at least the view's height.
    float topDownExtent() const;
    float alongAxis(const Vec2& v) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> m_positions;           // start of each row along the axis, plus the total at the end
    std::vector<TableViewCell*> m_cellsUsed;  // children of the container, sorted by index
    std::vector<TableViewCell*> m_cellsFree;  // retained, off the tree
    TableViewCell* m_touchedCell = nullptr;
    bool m_laying = false;
};

}  // namespace engine
