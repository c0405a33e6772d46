// A scrolling list of recycled rows that a screen drives with a few callbacks (fill a cell, size a cell,
// a cell was tapped) instead of implementing the engine table view's data source and delegate itself.
// Main thread only; the callbacks are instant actions that the table retains until replaced or destroyed.
#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"

namespace engine {
class ActionInstant;
class TableViewCell;
}  // namespace engine

class xomNodeFrame;

class xomUITableView : public engine::Node, public engine::TableViewDelegate, public engine::TableViewDataSource {
public:
    using NonFixCellSize = std::function<engine::Size(engine::TableView*, long)>;
    using MoveCheck = engine::ScrollView::MoveCheck;

    /// A table of `viewSize` with rows of `cellSize`, scrolling vertically when `vertical` (autoreleased).
    static xomUITableView* create(const engine::Size& viewSize, const engine::Size& cellSize, bool vertical);
    using engine::Node::init;
    bool init(const engine::Size& viewSize, const engine::Size& cellSize, bool vertical);
    ~xomUITableView() override;

    // Answers to the engine table view.
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, long idx) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::TableView* table) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;

    virtual engine::ActionInstant* getCellTouchCallback() const { return m_cellTouchCallback.get(); }
    virtual void setCellTouchCallback(engine::ActionInstant* action);
    /// Required: run for every row the table needs, with the row in getCurrentCell() (null when there is
    /// nothing to recycle: the callback then calls addCell()) and the index in m_currentIndex.
    virtual engine::ActionInstant* getCellProcessCallback() const { return m_cellProcessCallback.get(); }
    virtual void setCellProcessCallback(engine::ActionInstant* action);
    /// Notified, with the index in the action's tag, whenever the size of a row is asked for.
    virtual engine::ActionInstant* getCellSizeCallback() const { return m_cellSizeCallback.get(); }
    virtual void setCellSizeCallback(engine::ActionInstant* action);
    /// Run over the rows that exist by onShowTable().
    virtual engine::ActionInstant* getCellShowCallback() const { return m_cellShowCallback.get(); }
    virtual void setCellShowCallback(engine::ActionInstant* action);
    /// A stored offset for the owner's use; the table itself never reads it.
    virtual engine::Vec2 getOriginContentOffset() const { return m_originContentOffset; }
    virtual void setOriginContentOffset(const engine::Vec2& offset) { m_originContentOffset = offset; }

    /// true scrolls horizontally, false vertically (the opposite sense of create's flag).
    void setDirection(bool horizontal);
    void reloadData();
    void updateCellAtIndex(int index);
    void removeCellAtIndex(int index);
    /// Inside the process callback: a new empty row for the current index, made the current cell.
    engine::TableViewCell* addCell();
    engine::TableViewCell* getCurrentCell() const { return m_currentCell; }
    /// Re-fills the rows that exist through the process callback, without a reload.
    void refreshTable();
    void onShowTable();
    void setEnableFrame(bool enable, const std::string& frameImage);
    engine::TableView* getTableView() const { return m_table; }
    void setBounceable(bool bounceable);
    void setMoveCheckCallback(MoveCheck check);
    void setTabelViewNonFixCellSizeCallback(NonFixCellSize function) { m_nonFixCellSize = std::move(function); }
    /// Receives the table's scroll events; not owned.
    void setScrollListener(engine::ScrollViewDelegate* listener) { m_scrollListener = listener; }

    engine::TableViewCell* getTouchedCell() const { return m_touchedCell; }
    int getTouchedIndex() const { return m_touchedIndex; }

    int m_cellCount = 0;     // the owner writes it before reloadData()
    int m_currentIndex = 0;  // the row being asked for; the process callback reads it

protected:
    xomUITableView() = default;

private:
    void runOverCells(engine::ActionInstant* action);
    static void runWithTarget(engine::ActionInstant* action, engine::Node* target);

    engine::RefPtr<engine::ActionInstant> m_cellTouchCallback;
    engine::RefPtr<engine::ActionInstant> m_cellProcessCallback;
    engine::RefPtr<engine::ActionInstant> m_cellSizeCallback;
    engine::RefPtr<engine::ActionInstant> m_cellShowCallback;
    engine::Size m_cellSize;
    engine::Size m_viewSize;
    engine::TableViewCell* m_touchedCell = nullptr;  // may be recycled since: compare, never dereference
    int m_touchedIndex = -1;
    engine::Vec2 m_originContentOffset;
    engine::TableView* m_table = nullptr;  // child
    engine::TableViewCell* m_currentCell = nullptr;
    xomNodeFrame* m_frame = nullptr;  // child
    engine::ScrollViewDelegate* m_scrollListener = nullptr;
    NonFixCellSize m_nonFixCellSize;
};
