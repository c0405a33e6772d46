/*
 * Turns the data source's row sizes into running positions along the scroll axis and keeps cells
 * for the rows in view. reloadData rebuilds the positions, the content size and then the offset;
 * later scrolls arrive through onScrolled and reach layoutVisibleCells, which recycles rows that
 * left and asks the data source for rows that entered. Cells move between m_cellsUsed, sorted by
 * index, and m_cellsFree, which holds a reference to each. Touches find their cell through the
 * same positions.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/events/Touch.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = autoreleased(new TableView());
    table->initWithViewSize(viewSize);
    table->setDataSource(dataSource);
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize) {
    ScrollView::initWithViewSize(viewSize, nullptr);
    setDirection(Direction::VERTICAL);
    return true;
}

// Pooled cells carry a reference taken in recycleCell; cells in use belong to the container and
// are not released here.
TableView::~TableView() {
    for (TableViewCell* cell : m_cellsFree) cell->release();
    m_cellsFree.clear();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

// Placed rows use the old order's coordinates, so they are rebuilt, which also returns the list to
// its first row.
void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    if (!m_cellsUsed.empty()) reloadData();
}

long TableView::cellCount() const {
    if (!m_dataSource) return 0;
    return std::max(0L, m_dataSource->numberOfCellsInTableView(const_cast<TableView*>(this)));
}

float TableView::alongAxis(const Vec2& v) const {
    return getDirection() == Direction::HORIZONTAL ? v.x : v.y;
}

// Rows of 40, 60 and 50 give 0, 40, 100, 150. Negative lengths count as 0, so the values never
// descend, which the binary searches rely on.
void TableView::updateCellPositions() {
    long count = cellCount();
    m_positions.assign(static_cast<size_t>(count) + 1, 0.0f);
    for (long i = 0; i < count; ++i) {
        Size s = m_dataSource->tableCellSizeForIndex(this, i);
        float length = getDirection() == Direction::HORIZONTAL ? s.width : s.height;
        m_positions[static_cast<size_t>(i) + 1] = m_positions[static_cast<size_t>(i)] + std::max(0.0f, length);
    }
}

bool TableView::isTopDown() const {
    return getDirection() != Direction::HORIZONTAL && m_fillOrder == VerticalFillOrder::TOP_DOWN;
}

float TableView::topDownExtent() const {
    float total = m_positions.empty() ? 0.0f : m_positions.back();
    // A list shorter than the view still starts at the view's top edge.
    return std::max(total, getViewSize().height);
}

void TableView::updateContentSize() {
    float total = m_positions.empty() ? 0.0f : m_positions.back();
    Size view = getViewSize();
    if (getDirection() == Direction::HORIZONTAL) {
        ScrollView::setContentSize(Size(total, view.height));
    } else {
        ScrollView::setContentSize(Size(view.width, isTopDown() ? topDownExtent() : total));
    }
}

// Container y grows upwards, so a top-down row's bottom edge is the extent minus the row's end.
// With rows of 40, 60 and 50 in a view 100 high, row 0 sits at 150 - 40 = 110 and row 2 at 0.
Vec2 TableView::offsetFromIndex(long idx) const {
    if (idx < 0 || static_cast<size_t>(idx) + 1 >= m_positions.size()) return Vec2();
    float start = m_positions[static_cast<size_t>(idx)], end = m_positions[static_cast<size_t>(idx) + 1];
    if (getDirection() == Direction::HORIZONTAL) return Vec2(start, 0);
    if (m_fillOrder == VerticalFillOrder::TOP_DOWN) return Vec2(0, topDownExtent() - end);
    return Vec2(0, start);
}

// In the same example y = 120 lies 30 below the top; upper_bound stops at slot 1 (position 40),
// giving row 0. Space past the last row gives -1.
long TableView::indexFromOffset(const Vec2& offset) const {
    if (m_positions.size() < 2) return -1;
    float along = alongAxis(offset);
    if (isTopDown()) along = topDownExtent() - along;
    if (along < 0 || along >= m_positions.back()) return -1;
    auto it = std::upper_bound(m_positions.begin(), m_positions.end(), along);
    return static_cast<long>(it - m_positions.begin()) - 1;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

std::vector<TableViewCell*> TableView::getCellsUsed() const {
    return m_cellsUsed;
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFree.empty()) return nullptr;
    TableViewCell* cell = m_cellsFree.front();
    m_cellsFree.erase(m_cellsFree.begin());
    // Our reference goes to the pool: a cell the data source does not use is freed with the frame.
    return autoreleased(cell);
}

void TableView::recycleCell(TableViewCell* cell) {
    // The delegate is told first, while the cell still has its index and its parent.
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    if (cell == m_touchedCell) m_touchedCell = nullptr;
    m_cellsUsed.erase(std::remove(m_cellsUsed.begin(), m_cellsUsed.end(), cell), m_cellsUsed.end());
    // The container may hold the last reference, so the pool takes its own before the cell is
    // detached.
    cell->retain();
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    m_cellsFree.push_back(cell);
}

void TableView::placeCell(TableViewCell* cell, long idx) {
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    // Dropping an earlier entry first keeps a cell from being listed twice.
    m_cellsUsed.erase(std::remove(m_cellsUsed.begin(), m_cellsUsed.end(), cell), m_cellsUsed.end());
    auto at = std::lower_bound(m_cellsUsed.begin(), m_cellsUsed.end(), idx,
                               [](const TableViewCell* c, long i) { return c->getIdx() < i; });
    m_cellsUsed.insert(at, cell);
}

void TableView::layoutVisibleCells() {
    // A data source call below can move the content and come back here through onScrolled; the
    // flag stops that nested pass.
    if (m_laying || !m_dataSource || !getContainer()) return;
    m_laying = true;
    long count = static_cast<long>(m_positions.size()) - 1;
    long first = 0, last = -1;
    if (count > 0) {
        Vec2 offset = getContentOffset();
        Size view = getViewSize();
        float lo, hi;  // the visible span along the axis, in row positions
        if (getDirection() == Direction::HORIZONTAL) {
            lo = -offset.x;
            hi = lo + view.width;
        } else if (m_fillOrder == VerticalFillOrder::TOP_DOWN) {
            float total = topDownExtent();
            // For the rows above at offset -50, lo = 150 - (50 + 100) = 0 and hi = 150 - 50 = 100.
            lo = total - (-offset.y + view.height);
            hi = total - (-offset.y);
        } else {
            lo = -offset.y;
            hi = lo + view.height;
        }
        // The range runs from the last row starting at or before lo to the last one starting
        // strictly before hi. For 0 to 100 that is rows 0 and 1; row 2 starts at 100 and stays
        // out.
        auto firstIt = std::upper_bound(m_positions.begin(), m_positions.end(), lo);
        first = std::max(0L, static_cast<long>(firstIt - m_positions.begin()) - 1);
        auto lastIt = std::lower_bound(m_positions.begin(), m_positions.end(), hi);
        last = std::min(count - 1, static_cast<long>(lastIt - m_positions.begin()) - 1);
    }
    // recycleCell erases from m_cellsUsed, so the loop walks a copy. Recycling precedes filling so
    // that entering rows can reuse the cells that just left.
    std::vector<TableViewCell*> used = m_cellsUsed;
    for (TableViewCell* cell : used) {
        if (cell->getIdx() < first || cell->getIdx() > last) recycleCell(cell);
    }
    for (long idx = first; idx <= last; ++idx) {
        if (cellAtIndex(idx)) continue;
        TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
        // A null cell leaves a gap, and the row is asked for again at the next layout.
        if (cell) placeCell(cell, idx);
    }
    m_laying = false;
}

void TableView::reloadData() {
    std::vector<TableViewCell*> used = m_cellsUsed;
    for (TableViewCell* cell : used) recycleCell(cell);
    m_touchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
    // A reloaded list starts at its first row; an owner that wants another place sets it afterwards.
    stopScrolling();
    // Top-down lists start at the lowest offset, such as 100 - 150 = -50, where the content's top
    // edge meets the view's.
    Vec2 start = isTopDown() ? Vec2(0, minContainerOffset().y) : Vec2(0, 0);
    if (start != getContentOffset()) {
        setContentOffset(start);  // lays the rows out through onScrolled
    } else {
        layoutVisibleCells();
    }
}

void TableView::updateCellAtIndex(long idx) {
    if (idx < 0 || idx >= static_cast<long>(m_positions.size()) - 1 || !m_dataSource) return;
    // The old cell goes to the pool first, so dequeueCell can offer it for the refill.
    if (TableViewCell* old = cellAtIndex(idx)) recycleCell(old);
    if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) placeCell(cell, idx);
}

// The index is ignored: the whole table reloads and jumps to its first row.
void TableView::insertCellAtIndex(long) {
    reloadData();
}

void TableView::removeCellAtIndex(long) {
    reloadData();
}

void TableView::onScrolled() {
    layoutVisibleCells();
    ScrollView::onScrolled();
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    Vec2 inContainer = getContainer()->convertToNodeSpace(touch->getLocation());
    m_touchedCell = cellAtIndex(indexFromOffset(inContainer));
    if (m_touchedCell && m_tableDelegate) m_tableDelegate->tableCellHighlight(this, m_touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // Once the touch counts as a drag, the cell is forgotten, so the touch can no longer end as a
    // tap.
    if (m_touchedCell && isTouchMoved()) {
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
        m_touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch) {
    // The pointer is cleared before the callbacks run, and the tap is judged before the base class
    // ends the touch.
    TableViewCell* cell = m_touchedCell;
    m_touchedCell = nullptr;
    bool tapped = cell && !isTouchMoved() && isInViewRect(touch->getLocation());
    ScrollView::onTouchEnded(touch);
    if (cell && m_tableDelegate) {
        m_tableDelegate->tableCellUnhighlight(this, cell);
        if (tapped) m_tableDelegate->tableCellTouched(this, cell);
    }
}

void TableView::onTouchCancelled(Touch* touch) {
    if (m_touchedCell && m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
    m_touchedCell = nullptr;
    ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
