/*
 * Drives a scrolling list and a row of page dots through simulated touches and time steps, and
 * checks what the owner's callbacks get to see. Most tests build the list with makeTable, whose
 * reload calls back into fill for the rows in view; fill logs each index, so a test can tell which
 * rows were filled and in what order. The process and show callbacks learn their row from the
 * table itself, through m_currentIndex and getCurrentCell, so those are read while the callback
 * runs. Changing m_cellCount takes effect with the reloadData that follows it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "gui/CPagePoint.h"
#include "gui/xomNodeFrame.h"
#include "gui/xomUITableView.h"
#include "tests/support/GameTestFixture.h"

namespace {

// A 600 x 1000 list of rows 200 high, placed with its bottom-left corner at the scene's (60, 100): rows
// fill the view from the top, so row 0 covers scene y 900..1100.
class xomUITableViewTest : public GameTestFixture {
protected:
    // The order matters: fill reads the table member, so it is set before anything can call back,
    // and the callback and the count are in place before reloadData asks for rows. With 200-high
    // rows in a 1000-high view, a long list starts with exactly five cells.
    xomUITableView* makeTable(int count) {
        table = xomUITableView::create(engine::Size(600, 1000), engine::Size(600, 200), true);
        // The wrapper's own anchor is its middle, so without this (60, 100) would name the centre
        // and the scene coordinates used for taps would all be off.
        table->setAnchorPoint(engine::Vec2::ZERO);
        table->setPosition(60, 100);
        table->setCellProcessCallback(engine::CallFuncN::create([this](engine::Node* target) { fill(target); }));
        scene()->addChild(table);
        table->m_cellCount = count;
        table->reloadData();
        return table;
    }

    // The owner's usual process callback: one label per row, updated in place when the row is recycled.
    void fill(engine::Node* target) {
        engine::TableViewCell* cell = table->getCurrentCell();
        EXPECT_EQ(target, cell) << "the callback's target is the recycled cell";
        // A null current cell means there is none to reuse, and the callback must supply one with
        // addCell. The target is null as well in that case, so the check above holds for new and
        // recycled rows alike.
        if (!cell) {
            cell = table->addCell();
            ++created;
        }
        auto* label = static_cast<engine::Label*>(cell->getChildByName("text"));
        // A recycled cell still carries the label from its former row, so it is looked up by name
        // and only its text is changed. Adding one each time would stack texts on top of each
        // other.
        if (!label) {
            label = engine::Label::createWithSystemFont("", "fonts/arial.ttf", 30);
            cell->addChild(label, 0, "text");
        }
        label->setString("row " + std::to_string(table->m_currentIndex));
        processed.push_back(table->m_currentIndex);
        cells.insert(cell);
    }

    // Gives an empty string for a null cell or one without a label, so a row that was never filled
    // fails a comparison instead of crashing the test.
    static std::string text(engine::TableViewCell* cell) {
        auto* label = cell ? static_cast<engine::Label*>(cell->getChildByName("text")) : nullptr;
        return label ? label->getString() : "";
    }

    // Compares each live cell's text with the index the table gives it now. A cell that was moved
    // to another index without running the process callback would still show its former row
    // number.
    void expectRowsMatchTheirCells() {
        for (engine::TableViewCell* cell : table->getTableView()->getCellsUsed()) {
            EXPECT_EQ(text(cell), "row " + std::to_string(cell->getIdx()));
            EXPECT_EQ(cell->getChildrenCount(), 1u) << "a recycled row is updated, not appended to";
        }
    }

    xomUITableView* table = nullptr;
    // Indices in the order the process callback ran, repeats included. Tests clear it to leave out
    // the fills of makeTable's own reload.
    std::vector<int> processed;
    std::set<engine::TableViewCell*> cells;
    // Counts cells made with addCell, not rows filled; on a long scroll it stays far below the
    // size of processed.
    int created = 0;
};

TEST_F(xomUITableViewTest, CreateLaysTheWrapperOverTheTable) {
    makeTable(3);
    EXPECT_EQ(table->getContentSize(), engine::Size(600, 1000));
    EXPECT_EQ(table->getTableView()->getParent(), table);
    EXPECT_EQ(table->getTableView()->getVerticalFillOrder(), engine::TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(table->getTableView()->getDirection(), engine::ScrollView::Direction::VERTICAL);
    // True means horizontal here, although the table was also created with a true as its last
    // argument and starts out vertical.
    table->setDirection(true);
    EXPECT_EQ(table->getTableView()->getDirection(), engine::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(xomUITableView::create(engine::Size(10, 10), engine::Size(5, 5), true)->getAnchorPoint(),
              engine::Vec2(0.5f, 0.5f));
}

TEST_F(xomUITableViewTest, AnEmptyListNeverRunsTheProcessCallback) {
    makeTable(0);
    step(0.1f);
    EXPECT_TRUE(processed.empty());
    EXPECT_TRUE(table->getTableView()->getCellsUsed().empty());
    drag(engine::Vec2(300, 300), engine::Vec2(300, 900), 0.3f);
    step(1.0f);
    EXPECT_TRUE(processed.empty());
    // Index 0 equals the count of 0, so it is already out of range, and both calls must leave the
    // list alone.
    table->updateCellAtIndex(0);
    table->removeCellAtIndex(0);
    EXPECT_EQ(table->m_cellCount, 0) << "removing from an empty list does not go negative";
    EXPECT_TRUE(processed.empty());
}

TEST_F(xomUITableViewTest, AShortListStartsAtTheTopAndDoesNotScrollAway) {
    makeTable(2);
    engine::TableView* view = table->getTableView();
    ASSERT_EQ(view->getCellsUsed().size(), 2u);
    // Two rows are only 400 high. Were they stacked up from the view's bottom edge, row 0 would
    // start at 100 + 200 = 300; the expected 900 shows that a short list hangs from the top, and
    // it does so at a resting offset of 0.
    engine::Vec2 top = view->cellAtIndex(0)->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_FLOAT_EQ(top.y, 100 + 1000 - 200) << "row 0 sits at the top of the view";
    drag(engine::Vec2(300, 500), engine::Vec2(300, 900), 0.2f);
    step(1.0f);
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, 0)) << "the list bounces back into place";
    EXPECT_FLOAT_EQ(view->cellAtIndex(0)->convertToWorldSpace(engine::Vec2::ZERO).y, top.y);
}

TEST_F(xomUITableViewTest, AFlingRecyclesCellsAndKeepsEveryRowFilledForItsIndex) {
    makeTable(100);
    engine::TableView* view = table->getTableView();
    EXPECT_EQ(view->getCellsUsed().size(), 5u);
    // A fast upward swipe: the content glides on after release and slows down.
    drag(engine::Vec2(300, 200), engine::Vec2(300, 900), 0.1f);
    // Taken at release, so that the distance measured below is the glide alone, without the 700
    // the finger itself moved.
    float released = view->getContentOffset().y;
    size_t mostAlive = 0;
    for (int frame = 0; frame < 120; ++frame) {
        step(1.0f / 60);
        // Sampled on every one of the 120 small steps, because a single long step would show only
        // the final number of cells and miss a peak in between.
        mostAlive = std::max(mostAlive, view->getCellsUsed().size());
    }
    float glided = view->getContentOffset().y - released;
    EXPECT_GT(glided, 700.0f) << "the fling carries the list past where the finger let go";
    step(3.0f);
    float settled = view->getContentOffset().y;
    step(0.5f);
    EXPECT_EQ(view->getContentOffset().y, settled) << "the glide comes to rest";
    // Five rows fit exactly when aligned. Scrolled by 50, the view shows 150 of the first row,
    // four whole ones and 50 of the last, which makes six.
    EXPECT_LE(mostAlive, 6u) << "never more rows than fit the view plus one";
    // Together with the next check this proves reuse: at least 15 fills were served by at most 7
    // cells.
    EXPECT_LE(created, 7);
    EXPECT_GE(processed.size(), 15u) << "rows scrolled through were filled as they came";
    expectRowsMatchTheirCells();
}

TEST_F(xomUITableViewTest, BothEndsBounceBackAfterAFling) {
    makeTable(30);
    engine::TableView* view = table->getTableView();
    // Thirty rows are 6000 high in a 1000-high view, so this is 1000 - 6000 = -5000.
    float first = view->minContainerOffset().y;
    // Content offset: the first row at the top is the lowest offset, the last row at the bottom is 0.
    view->setContentOffset(engine::Vec2(0, first), false);
    drag(engine::Vec2(300, 900), engine::Vec2(300, 300), 0.1f);  // pulls down past the first row
    // Short enough to catch the list while it is still out of bounds. The 3 seconds that follow
    // give the bounce time to finish.
    step(0.05f);
    EXPECT_LT(view->getContentOffset().y, first);
    step(3.0f);
    EXPECT_NEAR(view->getContentOffset().y, first, 0.01f);

    view->setContentOffset(engine::Vec2(0, 0), false);
    drag(engine::Vec2(300, 300), engine::Vec2(300, 900), 0.1f);
    step(0.05f);
    EXPECT_GT(view->getContentOffset().y, 0.0f);
    step(3.0f);
    EXPECT_NEAR(view->getContentOffset().y, 0.0f, 0.01f);
    expectRowsMatchTheirCells();
}

TEST_F(xomUITableViewTest, OffsetsAreSetAndReadWithAndWithoutAnimation) {
    makeTable(30);
    engine::TableView* view = table->getTableView();
    // The view now shows content heights 2000 to 3000 of 6000, which are rows 15 to 19. The later
    // offset of -3000 shows rows 10 to 14, so no row is common to both and each check sees freshly
    // filled cells.
    view->setContentOffset(engine::Vec2(0, -2000), false);
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, -2000));
    expectRowsMatchTheirCells();

    // With animation the offset is not there at once: after 0.05 seconds it must lie strictly
    // between start and goal, and half a second later it must equal the goal exactly.
    view->setContentOffset(engine::Vec2(0, -3000), true);
    step(0.05f);
    float midway = view->getContentOffset().y;
    EXPECT_LT(midway, -2000.0f);
    EXPECT_GT(midway, -3000.0f);
    step(0.5f);
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, -3000));
    expectRowsMatchTheirCells();

    table->setOriginContentOffset(engine::Vec2(3, 4));
    EXPECT_EQ(table->getOriginContentOffset(), engine::Vec2(3, 4));
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, -3000)) << "the stored offset is the owner's alone";
}

TEST_F(xomUITableViewTest, AReloadWhileScrollingKeepsTheOffsetInBoundsAndRowsRight) {
    makeTable(100);
    engine::TableView* view = table->getTableView();
    drag(engine::Vec2(300, 200), engine::Vec2(300, 900), 0.1f);
    step(0.1f);
    table->m_cellCount = 4;  // the list got shorter while it glides
    table->reloadData();
    step(3.0f);
    // Four rows are 800 high, less than the view. The lower bound cannot be a plain 1000 - 800 =
    // 200 then, or this check and the next could not both hold.
    EXPECT_GE(view->getContentOffset().y, view->minContainerOffset().y);
    EXPECT_LE(view->getContentOffset().y, 0.0f);
    EXPECT_EQ(view->getCellsUsed().size(), 4u);
    expectRowsMatchTheirCells();

    table->m_cellCount = 50;
    table->reloadData();
    // Well inside the range for 50 rows, which goes down to 1000 - 10000 = -9000, but meaningless
    // for the three rows that follow. The reload has to replace it.
    view->setContentOffset(engine::Vec2(0, -1500), false);
    table->m_cellCount = 3;
    table->reloadData();
    EXPECT_EQ(view->getContentOffset().y, view->minContainerOffset().y) << "a reload shows the first row";
    expectRowsMatchTheirCells();
}

TEST_F(xomUITableViewTest, UpdateRemoveAndRefreshGoThroughTheProcessCallback) {
    makeTable(10);
    processed.clear();
    table->updateCellAtIndex(10);
    EXPECT_TRUE(processed.empty()) << "an index equal to the count does nothing";
    table->updateCellAtIndex(2);
    EXPECT_EQ(processed, std::vector<int>{2});

    processed.clear();
    table->refreshTable();
    // Only the five rows that have a cell are refreshed, not all ten of the list; the others are
    // filled when they scroll into view.
    EXPECT_EQ(processed, (std::vector<int>{0, 1, 2, 3, 4})) << "every row that exists, ascending";

    // Lowers m_cellCount itself, so the caller must not do it too. The content shrinks with it,
    // from 2000 to 1800.
    table->removeCellAtIndex(3);
    EXPECT_EQ(table->m_cellCount, 9);
    EXPECT_EQ(table->getTableView()->getContentSize().height, 9 * 200);
    expectRowsMatchTheirCells();

    std::vector<int> shown;
    table->setCellShowCallback(
        engine::CallFuncN::create([&](engine::Node*) { shown.push_back(table->m_currentIndex); }));
    table->onShowTable();
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(xomUITableViewTest, ANonFixedSizeFunctionSizesNewAndSuppliedCells) {
    // Built by hand because the size function has to be set before the first reload, which
    // makeTable would already have done.
    table = xomUITableView::create(engine::Size(600, 1000), engine::Size(600, 200), true);
    scene()->addChild(table);
    // Replaces the fixed 600 x 200 given to create. Row 0 is 400 high and the other four 150 each,
    // 1000 in total, so all five rows are in view at once.
    table->setTabelViewNonFixCellSizeCallback(
        [](engine::TableView*, long idx) { return engine::Size(600, idx == 0 ? 400.0f : 150.0f); });
    std::vector<engine::Size> atAdd;
    table->setCellProcessCallback(engine::CallFuncN::create([&](engine::Node*) {
        // The size is read straight after addCell, which shows that a new cell already has the
        // size of the row being processed.
        if (!table->getCurrentCell()) atAdd.push_back(table->addCell()->getContentSize());
    }));
    std::vector<int> sizeAsked;
    table->setCellSizeCallback(
        engine::CallFuncN::create([&](engine::Node*) { sizeAsked.push_back(table->getCellSizeCallback()->getTag()); }));
    table->m_cellCount = 5;
    table->reloadData();
    ASSERT_FALSE(atAdd.empty());
    EXPECT_EQ(atAdd[0], engine::Size(600, 400));
    EXPECT_EQ(atAdd[1], engine::Size(600, 150));
    EXPECT_EQ(table->getTableView()->cellAtIndex(0)->getContentSize(), engine::Size(600, 400));
    EXPECT_EQ(table->getTableView()->getContentSize().height, 400 + 4 * 150);
    EXPECT_EQ(sizeAsked, (std::vector<int>{0, 1, 2, 3, 4})) << "the size callback gets the index in its tag";
}

TEST_F(xomUITableViewTest, ATapRunsTheTouchCallbackOnTheCellAndADragDoesNot) {
    makeTable(10);
    std::vector<int> touched;
    table->setCellTouchCallback(engine::CallFuncN::create([&](engine::Node* target) {
        EXPECT_EQ(target, table->getTouchedCell());
        touched.push_back(table->getTouchedIndex());
    }));
    // Row 0 covers scene y 900 to 1100 and row 1 covers 700 to 900, so these two taps land in
    // different rows.
    tap(engine::Vec2(300, 1000));  // row 0
    tap(engine::Vec2(300, 750));   // row 1
    drag(engine::Vec2(300, 400), engine::Vec2(300, 700), 0.2f);
    EXPECT_EQ(touched, (std::vector<int>{0, 1}));
}

TEST_F(xomUITableViewTest, TheMoveCheckDecidesWhetherADragScrolls) {
    makeTable(30);
    engine::TableView* view = table->getTableView();
    view->setContentOffset(engine::Vec2(0, -3000), false);
    std::vector<float> asked;
    table->setMoveCheckCallback([&](engine::Node* node, const engine::Vec2& distance) {
        // The check is handed the inner table view, not the wrapper it was set on.
        EXPECT_EQ(node, view);
        asked.push_back(distance.y);
        return false;
    });
    drag(engine::Vec2(300, 300), engine::Vec2(300, 700), 0.2f);
    step(1.0f);
    // Shows that the drag did reach the check. Without this, a touch that missed the list would
    // also leave the offset unchanged and pass.
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, -3000));

    table->setMoveCheckCallback([](engine::Node*, const engine::Vec2&) { return true; });
    drag(engine::Vec2(300, 300), engine::Vec2(300, 700), 0.2f);
    // The finger moves 400, and more than 300 of that must have reached the content.
    EXPECT_GT(view->getContentOffset().y, -3000 + 300);
}

TEST_F(xomUITableViewTest, AFrameIsAddedOnceUnderTheRows) {
    makeTable(3);
    size_t before = table->getChildrenCount();
    table->setEnableFrame(false, "qx_bg_3.png");
    EXPECT_EQ(table->getChildrenCount(), before);
    table->setEnableFrame(true, "qx_bg_3.png");
    // The second call must find the frame already there, hence only one more child.
    table->setEnableFrame(true, "qx_bg_3.png");
    ASSERT_EQ(table->getChildrenCount(), before + 1);
    engine::Node* frame = nullptr;
    for (engine::Node* child : table->getChildren()) {
        if (dynamic_cast<xomNodeFrame*>(child)) frame = child;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getLocalZOrder(), -10);
    EXPECT_EQ(frame->getContentSize(), engine::Size(600 + 90, 1000 + 30));
    // In numbers, the frame is 690 x 1030 and sits at x = 345 - 42 = 303 and y = 515 - 10 = 505.
    EXPECT_FLOAT_EQ(frame->getPositionX(), 690 * 0.5f - 600 * 0.07f);
    EXPECT_FLOAT_EQ(frame->getPositionY(), 1030 * 0.5f - 200 * 0.05f);
    // False only means that no frame is added; one that exists stays.
    table->setEnableFrame(false, "qx_bg_3.png");
    EXPECT_EQ(table->getChildrenCount(), before + 1);
}

TEST_F(xomUITableViewTest, PageDotsAreCentredAndFollowTheShownIndex) {
    CPagePoint* dots = CPagePoint::create("mask9.png", "qx_bg_3.png", 3, 1);
    ASSERT_EQ(dots->getDots().size(), 3u);
    float w = dots->getDots()[0]->getContentSize().width;
    ASSERT_GT(w, 0);
    for (int i = 0; i < 3; ++i) {
        // Half the total width is cut to a whole number. For a dot width of 15 the total is 45 and
        // its half 22, so the dots stand at -22, -7 and 8.
        EXPECT_FLOAT_EQ(dots->getDots()[i]->getPositionX(),
                        static_cast<float>(i) * w - static_cast<float>(static_cast<int>(3 * w) / 2));
        EXPECT_EQ(dots->getDots()[i]->getParent(), dots);
    }
    EXPECT_EQ(dots->getDots()[1]->getName(), "mask9.png");
    dots->updatePosition(10);
    // The argument widens the step between dots. With a width of 15 the step is 25, half of 75 is
    // cut to 37, and the third dot stands at 50 - 37 = 13.
    EXPECT_FLOAT_EQ(dots->getDots()[2]->getPositionX(),
                    (w + 10) * 2 - static_cast<float>(static_cast<int>((w + 10) * 3) / 2));

    // Dot 1 was created as the shown one, so its texture is the selected look. Both are noted
    // before setShowIndex swaps them.
    engine::Texture2D* selected = dots->getDots()[1]->getTexture();
    engine::Texture2D* normal = dots->getDots()[0]->getTexture();
    ASSERT_NE(selected, normal);
    dots->setShowIndex(2);
    EXPECT_EQ(dots->getDots()[1]->getTexture(), normal);
    EXPECT_EQ(dots->getDots()[2]->getTexture(), selected);
    EXPECT_EQ(CPagePoint::create("mask9.png", "qx_bg_3.png", 0, 0)->getDots().size(), 0u);
}

}  // namespace
