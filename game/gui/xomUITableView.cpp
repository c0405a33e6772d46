/*
 * Adapts the engine table view's data source and delegate calls to instant actions supplied by the
 * owner. The table asks this object for the row count, sizes and cells. For a cell, the index and
 * the recycled row are published in m_currentIndex and m_currentCell, the process action runs, and
 * whatever m_currentCell then holds is the answer. The refresh and show passes go through the same
 * two fields.
 */
#include "gui/xomUITableView.h"

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomNodeFrame.h"

xomUITableView* xomUITableView::create(const engine::Size& viewSize, const engine::Size& cellSize, bool vertical) {
    auto* view = new xomUITableView();
    return engine::autoreleased(view, view->init(viewSize, cellSize, vertical));
}

bool xomUITableView::init(const engine::Size& viewSize, const engine::Size& cellSize, bool vertical) {
    engine::Node::init();
    m_viewSize = viewSize;
    m_cellSize = cellSize;
    m_table = engine::TableView::create(this, viewSize);
    m_table->setDirection(vertical ? engine::ScrollView::Direction::VERTICAL
                                   : engine::ScrollView::Direction::HORIZONTAL);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    m_table->setDelegate(this);
    m_table->setContentOffset(engine::Vec2(0, 0), false);
    setContentSize(viewSize);
    addChild(m_table);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

xomUITableView::~xomUITableView() {
    // The table is our child and may outlive this body: it must not call back into a dying object.
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

// Runs the action to completion inside the call instead of leaving it to a scheduler.
// tableCellAtIndex() depends on this, since it reads m_currentCell straight afterwards.
void xomUITableView::runWithTarget(engine::ActionInstant* action, engine::Node* target) {
    if (!action) return;
    engine::RefPtr<engine::ActionInstant> keep(action);  // the callback may replace itself
    action->startWithTarget(target);
    action->step(0.0f);
    action->stop();
}

engine::TableViewCell* xomUITableView::tableCellAtIndex(engine::TableView* table, long idx) {
    engine::TableViewCell* recycled = table->dequeueCell();
    if (!m_cellProcessCallback) return recycled;
    m_currentIndex = static_cast<int>(idx);
    // Assigned even when null, so that a row left from an earlier request is not returned for this
    // index; addCell() overwrites it during the callback.
    m_currentCell = recycled;
    runWithTarget(m_cellProcessCallback.get(), recycled);
    // A recycled row may still have the size of the index it last showed, so it is resized for the
    // new one.
    if (m_nonFixCellSize && m_currentCell) m_currentCell->setContentSize(m_nonFixCellSize(table, idx));
    return m_currentCell;
}

engine::Size xomUITableView::tableCellSizeForIndex(engine::TableView* table, long idx) {
    // The action has no way to hand back a size: its tag tells it the index, and the answer comes
    // from m_nonFixCellSize or else m_cellSize.
    if (m_cellSizeCallback) {
        m_cellSizeCallback->setTag(static_cast<int>(idx));
        runWithTarget(m_cellSizeCallback.get(), this);
    }
    return m_nonFixCellSize ? m_nonFixCellSize(table, idx) : m_cellSize;
}

long xomUITableView::numberOfCellsInTableView(engine::TableView*) {
    return m_cellCount;
}

engine::Size xomUITableView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

void xomUITableView::scrollViewDidScroll(engine::ScrollView* view) {
    if (m_scrollListener) m_scrollListener->scrollViewDidScroll(view);
}

void xomUITableView::scrollViewDidZoom(engine::ScrollView*) {}

void xomUITableView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    m_touchedCell = cell;
    if (!m_cellTouchCallback || !cell) return;
    // Updated only for a non-null cell with a callback set, and before the callback runs so that
    // it can read getTouchedIndex().
    m_touchedIndex = static_cast<int>(cell->getIdx());
    runWithTarget(m_cellTouchCallback.get(), cell);
}

void xomUITableView::setCellTouchCallback(engine::ActionInstant* action) {
    m_cellTouchCallback = action;
}

void xomUITableView::setCellProcessCallback(engine::ActionInstant* action) {
    m_cellProcessCallback = action;
}

void xomUITableView::setCellSizeCallback(engine::ActionInstant* action) {
    m_cellSizeCallback = action;
}

void xomUITableView::setCellShowCallback(engine::ActionInstant* action) {
    m_cellShowCallback = action;
}

void xomUITableView::setDirection(bool horizontal) {
    m_table->setDirection(horizontal ? engine::ScrollView::Direction::HORIZONTAL
                                     : engine::ScrollView::Direction::VERTICAL);
}

void xomUITableView::reloadData() {
    m_table->reloadData();
}

void xomUITableView::updateCellAtIndex(int index) {
    if (index < 0 || index >= m_cellCount) return;
    m_table->updateCellAtIndex(index);
}

void xomUITableView::removeCellAtIndex(int index) {
    if (index < 0 || index >= m_cellCount) return;
    // Lowered before the table is told, so that a count it asks for during the removal is already
    // the new one: removing one of 5 rows answers 4.
    --m_cellCount;
    m_table->removeCellAtIndex(index);
    reloadData();
}

engine::TableViewCell* xomUITableView::addCell() {
    engine::TableViewCell* cell = engine::TableViewCell::create();
    cell->setIdx(m_currentIndex);
    cell->setContentSize(m_nonFixCellSize ? m_nonFixCellSize(m_table, m_currentIndex) : m_cellSize);
    m_currentCell = cell;
    return cell;
}

// Makes each row in use the current one before running the action, so an action written for
// tableCellAtIndex() finds a non-null getCurrentCell() and need not call addCell(). Both fields
// keep the last visited row afterwards.
void xomUITableView::runOverCells(engine::ActionInstant* action) {
    if (!action) return;
    for (engine::TableViewCell* cell : m_table->getCellsUsed()) {
        m_currentIndex = static_cast<int>(cell->getIdx());
        m_currentCell = cell;
        runWithTarget(action, cell);
    }
}

void xomUITableView::refreshTable() {
    runOverCells(m_cellProcessCallback.get());
}

void xomUITableView::onShowTable() {
    runOverCells(m_cellShowCallback.get());
}

void xomUITableView::setEnableFrame(bool enable, const std::string& frameImage) {
    if (!enable || m_frame) return;
    // The frame exceeds the view by 15% of a cell: a 400x300 view with 400x100 cells gives
    // 460x315, placed at (202, 152.5).
    engine::Size size(m_viewSize.width + m_cellSize.width * 0.15f, m_viewSize.height + m_cellSize.height * 0.15f);
    m_frame = xomNodeFrame::create(size, frameImage, nullptr);
    m_frame->setPosition(size.width * 0.5f - m_cellSize.width * 0.07f, size.height * 0.5f - m_cellSize.height * 0.05f);
    addChild(m_frame, -10);
}

void xomUITableView::setBounceable(bool bounceable) {
    m_table->setBounceable(bounceable);
}

void xomUITableView::setMoveCheckCallback(MoveCheck check) {
    m_table->setMoveCheck(std::move(check));
}
