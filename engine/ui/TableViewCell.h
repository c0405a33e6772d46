// One row of a TableView: a plain node that knows its index; the table recycles cells that scroll away.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr long INVALID_INDEX = -1;

    /// An empty cell (autoreleased).
    static TableViewCell* create();

    long getIdx() const { return m_idx; }
    void setIdx(long idx) { m_idx = idx; }
    /// Called by the table when the cell goes back to the pool of free cells.
    void reset() { m_idx = INVALID_INDEX; }

protected:
    TableViewCell() = default;

private:
    long m_idx = INVALID_INDEX;
};

}  // namespace engine
