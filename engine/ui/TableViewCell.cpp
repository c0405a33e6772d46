/*
 * Creates empty cells that are autoreleased unless something retains them.
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    cell->init();
    return autoreleased(cell);
}

}  // namespace engine
