/*
 * Drives a table view through the GL view's touch and wheel entry points and checks where its rows
 * and content end up. makeTable puts a 100-row list, fed and observed by Rows, into the scene;
 * drag plays a finger gesture frame by frame, and step lets the engine act on it. Content is
 * measured from the bottom: with 10000 units of rows in a 300-unit view the offset runs from
 * -9700, first row at the top, to 0, last row at the bottom.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/GLView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Rows of 100 units in a 300-unit view: at most four rows exist at a time.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // The tests change this between reloads; the table is expected to match the new value only
    // after reloadData.
    long count = 100;
    int created = 0;
    std::vector<long> touched;
    std::set<TableViewCell*> seen;

    Size cellSizeForTable(TableView*) override { return Size(200, 100); }
    long numberOfCellsInTableView(TableView*) override { return count; }
    // Asks the table for a spare cell first and creates one only when there is none, so created
    // counts new objects, not rows shown. The index is not needed here: the cell gets no content
    // of its own, and its idx is read only later, on a touch or in a check.
    TableViewCell* tableCellAtIndex(TableView* table, long) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        seen.insert(cell);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

class TableViewTest : public engine::testing::DirectorFixture {
protected:
    // The fill order is set before reloadData so that the rows are laid out with it, and the
    // offset comes last because minContainerOffset depends on the content height: 300 - 100 * 100
    // = -9700. Placed at (100, 100), the table covers x 100..300 and y 100..400 in the scene.
    TableView* makeTable(TableView::VerticalFillOrder order = TableView::VerticalFillOrder::TOP_DOWN) {
        TableView* table = TableView::create(&rows, Size(200, 300));
        table->setDelegate(&rows);
        table->setVerticalFillOrder(order);
        table->setPosition(100, 100);
        scene->addChild(table);
        table->reloadData();
        table->setContentOffset(Vec2(0, table->minContainerOffset().y));  // the first row at the top
        return table;
    }

    GLView* view() { return Director::getInstance()->getOpenGLView(); }

    // Moves in equal steps and lands exactly on `to`: 200 units over 10 frames are 20 units a
    // move. Touch begin, each move and touch end are followed by a frame of their own. Equal ends
    // with one frame make a tap.
    void drag(Vec2 from, Vec2 to, int frames) {
        view()->handleTouchBegin(0, from);
        step(kDt);
        for (int i = 1; i <= frames; ++i) {
            view()->handleTouchMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            step(kDt);
        }
        view()->handleTouchEnd(0, to);
        step(kDt);
    }

    Rows rows;
};

TEST_F(TableViewTest, TopDownRowsStartAtTheTopAndOnlyVisibleOnesExist) {
    TableView* table = makeTable();
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Positions count up from the bottom of the content, so row 0 sits at 9900 and row 1 at 9800.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 100 * 100 - 100);
    EXPECT_LE(table->getCellsUsed().size(), 4u);
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
    EXPECT_EQ(table->offsetFromIndex(1).y, 100 * 100 - 200);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsInsteadOfMakingNewOnes) {
    TableView* table = makeTable();
    for (int page = 1; page <= 20; ++page) {
        // Jumps of 250 are not whole rows, so odd pages cut a row at both edges; page 20 ends at
        // -9700 + 5000 = -4700, still inside the content.
        table->setContentOffset(Vec2(0, table->minContainerOffset().y + static_cast<float>(page) * 250.0f));
        step(kDt);
    }
    // The pages pass about fifty rows, so one new cell per row would go far over this limit.
    EXPECT_LE(rows.created, 8);
    EXPECT_GT(rows.seen.size(), 0u);
    // Every visible row is where its index says, whatever cell object carries it.
    for (TableViewCell* cell : table->getCellsUsed()) {
        EXPECT_EQ(cell->getPosition(), table->offsetFromIndex(cell->getIdx()));
    }
}

TEST_F(TableViewTest, ATapTouchesTheRowUnderTheFingerAndADragDoesNot) {
    makeTable();
    // The view spans y 100..400 in the scene; the top row covers 300..400.
    drag(Vec2(150, 350), Vec2(150, 350), 1);
    drag(Vec2(150, 250), Vec2(150, 251), 1);  // a wobble under the drag threshold is still a tap
    ASSERT_EQ(rows.touched.size(), 2u);
    EXPECT_EQ(rows.touched[0], 0);
    EXPECT_EQ(rows.touched[1], 1);

    // This drag also begins and ends over rows, yet the count must stay at the two taps.
    drag(Vec2(150, 150), Vec2(150, 350), 10);
    EXPECT_EQ(rows.touched.size(), 2u);
}

TEST_F(TableViewTest, DraggingMovesTheContentAndABounceReturnsItInBounds) {
    TableView* table = makeTable();
    float top = table->minContainerOffset().y;
    drag(Vec2(150, 150), Vec2(150, 350), 10);  // pulls later rows into view
    EXPECT_GT(table->getContentOffset().y, top + 100);

    table->setContentOffset(Vec2(0, top));
    drag(Vec2(150, 350), Vec2(150, 150), 10);  // past the first row: bounces back
    // The bounce runs over several frames, so it needs time before the offset is compared.
    step(kDt, 120);
    EXPECT_NEAR(table->getContentOffset().y, top, 0.5f);
}

TEST_F(TableViewTest, TouchesOutsideTheViewOrOnAHiddenTableAreNotTaken) {
    TableView* table = makeTable();
    Vec2 before = table->getContentOffset();
    drag(Vec2(50, 150), Vec2(50, 350), 10);  // left of the view
    EXPECT_EQ(table->getContentOffset(), before);

    table->setVisible(false);
    // The same drag scrolls a visible table in the dragging test, so here only the hidden state
    // can stop it.
    drag(Vec2(150, 150), Vec2(150, 350), 10);
    EXPECT_EQ(table->getContentOffset(), before);
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, TheMoveCheckCanRefuseScrolling) {
    TableView* table = makeTable();
    int asked = 0;
    // Counting the calls tells a refused scroll from a drag that never reached the table, which
    // would leave the offset unchanged as well.
    table->setMoveCheck([&](Node*, const Vec2&) {
        ++asked;
        return false;
    });
    Vec2 before = table->getContentOffset();
    drag(Vec2(150, 150), Vec2(150, 350), 10);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(table->getContentOffset(), before);
}

TEST_F(TableViewTest, AReloadShowsTheFirstRowAtTheTopEvenWhenTheRowsDoNotFillTheView) {
    TableView* table = makeTable();
    table->setContentOffset(Vec2(0, table->minContainerOffset().y + 5000));
    // Two rows fill 200 of 300 units. With the container kept at 300 the offset is 0, and the rows
    // hang from the top at 200 and 100, leaving 0..100 empty.
    rows.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(table->getContentSize().height, 300) << "the container still spans the view";
    ASSERT_NE(table->cellAtIndex(1), nullptr);
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 200);
    EXPECT_FLOAT_EQ(table->cellAtIndex(1)->getPositionY(), 100);
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 250)), 0);
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 50)), -1) << "below the last row is no row";

    rows.count = 100;
    table->reloadData();
    EXPECT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsUsed().empty());
}

}  // namespace

TEST_F(TableViewTest, TheWheelScrollsTheTableUnderThePointerWithinItsEnds) {
    TableView* table = makeTable();
    const float top = table->minContainerOffset().y;
    // One notch is 100 units and a negative amount raises the offset, so -1.5 gives +150. The view
    // then shows content 9550..9850, which cuts into row 4 at 9500..9600.
    view()->handleScroll(Vec2(150, 250), 0, -1.5f);  // towards the player: later rows come up
    EXPECT_NEAR(table->getContentOffset().y, top + 150, 0.01f);
    EXPECT_NE(table->cellAtIndex(4), nullptr) << "the rows follow the content";
    view()->handleScroll(Vec2(150, 250), 0, 0.25f);  // a trackpad's fraction of a notch
    EXPECT_NEAR(table->getContentOffset().y, top + 125, 0.01f);
    // Without the limit this would end 375 units below top: 125 - 500.
    view()->handleScroll(Vec2(150, 250), 0, 5);  // past the first row: stops there, no bounce
    EXPECT_EQ(table->getContentOffset().y, top);
    view()->handleScroll(Vec2(150, 250), 0, -1000);
    EXPECT_EQ(table->getContentOffset().y, 0.0f);

    // The table now rests at 0, its upper limit. The scrolls below use +1, which would move it to
    // -100 if taken; -1 would be held at the limit and show nothing.
    const Vec2 before = table->getContentOffset();
    view()->handleScroll(Vec2(50, 250), 0, 1);  // beside the view
    table->setVisible(false);
    view()->handleScroll(Vec2(150, 250), 0, 1);
    table->setVisible(true);
    view()->handleTouchBegin(0, Vec2(150, 250));  // a finger holds the content
    view()->handleScroll(Vec2(150, 250), 0, 1);
    view()->handleTouchEnd(0, Vec2(150, 250));
    EXPECT_EQ(table->getContentOffset(), before);
}

TEST_F(TableViewTest, OnlyTheTopmostListUnderThePointerTakesTheWheel) {
    TableView* behind = makeTable();
    Rows frontRows;
    TableView* front = TableView::create(&frontRows, Size(200, 300));
    front->setPosition(100, 100);
    scene->addChild(front, 1);
    front->reloadData();
    front->setContentOffset(Vec2(0, front->minContainerOffset().y));
    const Vec2 behindBefore = behind->getContentOffset();
    // The table behind also has room to move by 100, so its unchanged offset shows that one table
    // alone took the wheel.
    view()->handleScroll(Vec2(150, 250), 0, -1);
    EXPECT_NEAR(front->getContentOffset().y, front->minContainerOffset().y + 100, 0.01f);
    view()->handleScroll(Vec2(150, 250), 0, 1000);  // the front list is at its end: it still keeps the wheel
    EXPECT_EQ(behind->getContentOffset(), behindBefore);
}
