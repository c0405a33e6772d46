/*
 * Exercises the tab for the player's own songs, from choosing or dropping a file, through the
 * import panel, to the new row and its removal. The fixture builds a SongLayer in the scene, and
 * its helpers find rows, panels and toasts there by name. Some tests hand made-up progress and
 * results straight to the panel, before a step lets the real import report; others run the real
 * library and wait for it. Songs that should exist beforehand are stored by importTwo, which
 * restarts the singletons and so comes before makeList. Row 0 of the tab is the Add row, so songs
 * start at row 1.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/SongModel.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "i18n/MultiLangLabelTTF.h"
#include "platform/CJavaHelper.h"
#include "platform/MusicFilePicker.h"
#include "screens/MyMusicImportPanel.h"
#include "screens/MyMusicRemoveQuestion.h"
#include "screens/MyMusicRows.h"
#include "screens/SongLayer.h"
#include "tests/support/GameTestFixture.h"
#include "tests/support/StoredImport.h"

namespace {

// Fixture around one song list. Text is checked by its localisation key rather than its wording,
// so these tests do not depend on the current language.
class MyMusicTabTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        data = GameData::getInstance();
    }

    SongLayer* makeList() {
        // The layer is named and placed in the scene before initView, and one short step lets it
        // settle. The name is the root of the paths that pressTab and the tests look up.
        layer = SongLayer::create();
        layer->setName("mSongLayer");
        scene()->addChild(layer);
        layer->initView();
        step(0.05f);
        return layer;
    }

    engine::TableView* table() const { return layer->getTableView()->getTableView(); }
    engine::Node* content(int index) const {
        // A table keeps cells only for rows in or near view, so a valid index can still give null
        // here. bgOf passes that null on, and press turns it into a failed assertion.
        engine::TableViewCell* cell = table()->cellAtIndex(index);
        return cell ? cell->getChildByName("content") : nullptr;
    }
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        // The size is read through the node, so the null assertion above has to come first. It
        // ends this helper only; the calling test carries on. The step afterwards lets the press
        // take effect before the caller looks.
        const engine::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step(0.05f);
    }
    void pressTab(const char* name) { press(findNode(std::string("mSongLayer/mSongsTypeNode/") + name)); }
    // With no Add row in view this passes null on, so the failure is reported by press instead of
    // crashing here.
    void pressAdd() { press(content(0) ? content(0)->getChildByName(MyMusicRows::kAddRow) : nullptr); }

    /// The key of the toast on screen, or "".
    std::string toast() const {
        engine::Node* dialog = scene()->getChildByName("mTextDialog");
        if (!dialog) return "";
        // Looks at each child's own children first and then at the child, so the label is found
        // whether or not it sits inside a background. "?" means a dialog is up without a localised
        // label, which keeps that case apart from no toast at all.
        for (engine::Node* child : dialog->getChildren()) {
            for (engine::Node* inner : child->getChildren()) {
                if (auto* label = dynamic_cast<MultiLangLabelTTF*>(inner)) return label->getLocalStringKey();
            }
            if (auto* label = dynamic_cast<MultiLangLabelTTF*>(child)) return label->getLocalStringKey();
        }
        return "?";
    }

    /// Two songs of the player's own, stored as an import leaves them; the game reads them as it starts again.
    void importTwo() {
        ASSERT_TRUE(storeImportedSong(MyMusicLibrary::kFirstId, "First Light", "Night Owl"));
        ASSERT_TRUE(storeImportedSong(MyMusicLibrary::kFirstId + 1, "Second Wind", "Night Owl"));
        restartGameSingletons();
        // The restart may replace the GameData object, so the pointer taken in SetUp must not be
        // used after it. A SongLayer made earlier would have the same trouble, hence the call
        // before makeList.
        data = GameData::getInstance();
    }

    engine::Node* bgOf(int index) const { return content(index) ? content(index)->getChildByName("bg") : nullptr; }
    MyMusicImportPanel* panel() const {
        return dynamic_cast<MyMusicImportPanel*>(scene()->getChildByName(MyMusicImportPanel::kName));
    }
    // Counts by name, where panel() returns a single match. Only a count can show that a second
    // import did not put up a second panel.
    int panels() const {
        int count = 0;
        for (engine::Node* child : scene()->getChildren()) count += child->getName() == MyMusicImportPanel::kName;
        return count;
    }
    /// Drops a file on the window: its panel is up at once, and its import's own reports come only with the
    /// next frames, so what a test hands the panel before stepping comes first.
    MyMusicImportPanel* drop(const std::string& name) {
        nativeOnMusicFileDropped(addFixtureFile(name, "bytes").c_str());
        return panel();
    }
    static std::string keyOf(engine::Node* label) {
        // A null node and a label that is not localised both give an empty key, so a wrong or
        // absent label shows up as a mismatch.
        auto* localised = dynamic_cast<MultiLangLabelTTF*>(label);
        return localised ? localised->getLocalStringKey() : "";
    }
    static void escape() {
        auto* view = engine::Director::getInstance()->getOpenGLView();
        // A full press and release, so it works whichever of the two the open page listens to.
        view->handleKey(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_ESCAPE), true);
        view->handleKey(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_ESCAPE), false);
    }
    static MyMusicLibrary::Result success(int songId, bool alreadyThere = false) {
        MyMusicLibrary::Result result;
        result.ok = true;
        result.alreadyThere = alreadyThere;
        result.songId = songId;
        return result;
    }
    static MyMusicLibrary::Result failure(const std::string& key) {
        MyMusicLibrary::Result result;
        // The ok flag is left at its default; the key is what the panel turns into words, while
        // the error text is only filler.
        result.errorKey = key;
        result.error = "test";
        return result;
    }

    /// A copy of a shipped song's audio, as a file of the player's own.
    std::string songFile(const std::string& name) const {
        const std::string copy = dataDir() + "in/" + name;
        std::filesystem::create_directories(dataDir() + "in");
        // Overwriting lets a test use the same name again. Each copy has the same audio, and only
        // the file name differs.
        std::filesystem::copy_file(std::string(KORVANE_BINARY_DIR) + "/assets/cv/20004.mp3", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    /// Frames until `done` holds (or a minute of real time passed).
    template <typename Done>
    bool pumpUntil(Done done) {
        // The limit is measured on a steady clock, as the import needs real time while step
        // advances game time. The condition is asked once more at the end, so one that comes true
        // in the last frame still counts, and one with side effects must bear the extra call.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < until) step(0.05f);
        return done();
    }

    // Borrowed pointers: data is fetched again after a restart, and layer is null until makeList,
    // so the helpers that use it must not be called earlier.
    GameData* data = nullptr;
    SongLayer* layer = nullptr;
};

TEST_F(MyMusicTabTest, TheSixthTabListsOnlyTheAddRowAndKeepsItsOwnOffset) {
    makeList();
    pressTab("MyMusic");
    EXPECT_EQ(data->getSongType(), 5);
    ASSERT_EQ(layer->getItemCount(), 1);
    // The Add row has no song behind it, so its item is null. Code that walks this tab's items has
    // to allow for that at index 0.
    EXPECT_EQ(layer->getItem(0), nullptr);
    ASSERT_NE(content(0), nullptr);
    EXPECT_NE(content(0)->getChildByName(MyMusicRows::kAddRow), nullptr);
    engine::Node* bar = findNode("mSongLayer/mSongsTypeNode");
    EXPECT_TRUE(bar->getChildByName("MyMusic")->getChildByName("Sprite")->isVisible());
    EXPECT_FALSE(bar->getChildByName("AllSong")->getChildByName("Sprite")->isVisible());

    // The five others keep theirs: All's offset comes back after a visit to My music.
    pressTab("AllSong");
    // The minimum offset shows the top of the list, so adding 360 scrolls down by that much. Any
    // place other than the top would do: it shows that the offset was restored rather than reset.
    const float top = table()->minContainerOffset().y;
    table()->setContentOffset(engine::Vec2(0, top + 360), false);
    pressTab("MyMusic");
    EXPECT_NE(content(0)->getChildByName(MyMusicRows::kAddRow), nullptr) << "a recycled song row becomes Add";
    pressTab("AllSong");
    EXPECT_FLOAT_EQ(table()->getContentOffset().y, top + 360);
    // The same cells serve both kinds of row. Each one in use must have lost the Add button and
    // regained its song background, or a recycled cell would show the wrong content.
    for (engine::TableViewCell* cell : table()->getCellsUsed()) {
        engine::Node* row = cell->getChildByName("content");
        EXPECT_EQ(row->getChildByName(MyMusicRows::kAddRow), nullptr) << "and Add a song row again";
        EXPECT_NE(row->getChildByName("bg"), nullptr);
    }
}

TEST_F(MyMusicTabTest, AddAsksTheHostsChooserAndItsAnswerImportsOrBringsTheHint) {
    fakeHost(host_class::kFunctionLibrary, "openMusicPicker", "()V");
    makeList();
    pressTab("MyMusic");
    pressAdd();
    EXPECT_EQ(hostCallCount("openMusicPicker"), 1);

    // An empty path is how the host reports that nothing was picked. It brings the hint about
    // dragging and must not open a panel.
    nativeOnMusicFileChosen("");  // the player chose nothing
    EXPECT_EQ(toast(), "MyMusicDragHint");
    EXPECT_EQ(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
    step(4);

    // The contents need not be audio, since the panel is expected at once, before the file has
    // been judged.
    nativeOnMusicFileChosen(addFixtureFile("song.ogg", "not really").c_str());
    EXPECT_NE(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
}

TEST_F(MyMusicTabTest, WithoutAChooserAddBringsTheHintAndADroppedFileImports) {
    makeList();
    pressTab("MyMusic");
    // No chooser is registered with the fake host in this test, so Add falls back to the hint, and
    // dropping a file is the way left to import.
    pressAdd();
    EXPECT_EQ(toast(), "MyMusicDragHint");
    nativeOnMusicFileDropped(addFixtureFile("dropped.wav", "RIFF").c_str());
    EXPECT_NE(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
}

TEST_F(MyMusicTabTest, ImportedSongsAreRowsOfMyMusicOnlyWithTheirDifficultyAndNeitherPriceNorBadge) {
    importTwo();
    makeList();
    for (const char* other : {"Shoot", "AllSong"}) {
        pressTab(other);
        for (int i = 0; i < layer->getItemCount(); ++i)
            EXPECT_FALSE(MyMusicLibrary::isMyMusicId(layer->getItem(i)->getSongId())) << other;
        for (engine::TableViewCell* cell : table()->getCellsUsed()) {
            engine::Node* bg = cell->getChildByName("content")->getChildByName("bg");
            for (const char* part : {"mDifficulty", "mRemove"}) {
                engine::Node* node = bg->getChildByName(part);
                // A song row may lack these parts or keep them hidden after a recycled cell was
                // used for an imported song; both count as not shown.
                EXPECT_TRUE(!node || !node->isVisible()) << other << " " << part;
            }
        }
    }
    pressTab("MyMusic");
    // The Add row and the two stored songs, in the order of their ids.
    ASSERT_EQ(layer->getItemCount(), 3);
    EXPECT_EQ(layer->getItem(1)->getSongId(), MyMusicLibrary::kFirstId);
    EXPECT_EQ(layer->getItem(2)->getSongId(), MyMusicLibrary::kFirstId + 1);
    engine::Node* bg = bgOf(1);
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->getChildByName("Start")->isVisible());
    for (const char* hidden : {"Gold", "Video", "mShootIcon", "mDownloadMark"})
        EXPECT_FALSE(bg->getChildByName(hidden)->isVisible()) << hidden;

    // The pill cycles Easy, Normal, Hard from the stored choice (Normal for a new song).
    engine::Node* pill = bg->getChildByName("mDifficulty");
    ASSERT_TRUE(pill && pill->isVisible());
    EXPECT_EQ(keyOf(pill->getChildByName("Title")), "MyMusicNormal");
    const struct {
        int stored;
        const char* shown;
    } cycle[] = {{2, "MyMusicHard"}, {0, "MyMusicEasy"}, {1, "MyMusicNormal"}};
    for (const auto& next : cycle) {
        press(pill);
        EXPECT_EQ(MyMusicLibrary::getInstance()->getDifficulty(MyMusicLibrary::kFirstId), next.stored);
        EXPECT_EQ(keyOf(pill->getChildByName("Title")), next.shown);
    }
    // The second song was not pressed and still has its starting value, so the choice is kept by
    // song id.
    EXPECT_EQ(MyMusicLibrary::getInstance()->getDifficulty(MyMusicLibrary::kFirstId + 1), 1) << "per song";
}

TEST_F(MyMusicTabTest, TheBarCrossesTheThreeStagesAndNeverGoesBack) {
    makeList();
    MyMusicImportPanel* importing = drop("a.ogg");
    ASSERT_NE(importing, nullptr);
    using Stage = MyMusicLibrary::Stage;
    const struct {
        Stage stage;
        float share, percent;
    } reports[] = {{Stage::Decode, 0.5f, 100.0f / 6},
                   {Stage::Analyse, 0.0f, 100.0f / 3},
                   {Stage::Decode, 1.0f, 100.0f / 3},
                   {Stage::Chart, 0.5f, 250.0f / 3},
                   {Stage::Chart, 1.0f, 100.0f}};
    for (const auto& report : reports) {
        importing->onProgress(report.stage, report.share);
        EXPECT_NEAR(importing->getPercent(), report.percent, 0.01f);
    }
}

TEST_F(MyMusicTabTest, CancelEscapeAndAFailureEachCloseOrExplain) {
    makeList();
    // The panel's one button cancels while the import runs. After a failure the same button
    // carries the Close title and puts the message away, which the loop below relies on.
    press(drop("a.ogg")->getChildByName("mPanel")->getChildByName("mButton"));
    EXPECT_EQ(panels(), 0) << "Cancel";
    drop("b.ogg");
    escape();
    EXPECT_EQ(panels(), 0) << "Escape";

    const struct {
        const char* key;
        const char* shown;
    } failures[] = {{"MyMusicErrNotAudio", "MyMusicErrNotAudio"},
                    {"MyMusicErrTooShort", "MyMusicErrTooShort"},
                    {"MyMusicErrNothingWeKnow", "MyMusicErrBroken"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.key);
        MyMusicImportPanel* failed = drop("c.txt");
        failed->onResult(failure(f.key));
        ASSERT_TRUE(failed->isErrorShown());
        engine::Node* box = failed->getChildByName("mPanel");
        EXPECT_EQ(keyOf(box->getChildByName("mError")), f.shown);
        EXPECT_TRUE(box->getChildByName("mError")->isVisible());
        EXPECT_FALSE(box->getChildByName("mBar")->isVisible());
        EXPECT_EQ(keyOf(box->getChildByName("mButton")->getChildByName("Title")), "MyMusicClose");
        press(box->getChildByName("mButton"));
        EXPECT_EQ(panels(), 0);
    }
    // A cancelled import closes the panel at once, with no message and no button to press.
    drop("d.ogg")->onResult(failure("MyMusicErrCancelled"));
    EXPECT_EQ(panels(), 0) << "a cancelled import has nothing to explain";
}

TEST_F(MyMusicTabTest, ASecondImportWhileOneRunsIsRefusedPolitely) {
    makeList();
    // A real song keeps the library busy past the short step. The second file is then turned away
    // with a toast, and the first panel stays the only one.
    nativeOnMusicFileDropped(songFile("a.mp3").c_str());
    step(0.05f);
    drop("b.ogg");
    EXPECT_EQ(panels(), 1);
    EXPECT_EQ(toast(), "MyMusicBusy");
}

TEST_F(MyMusicTabTest, ASuccessShowsMyMusicWithTheNewRowLitAndAResultUnderACoveringSceneWaits) {
    importTwo();
    makeList();
    pressTab("Piano");
    // A real song, whose own import takes longer than the frames below.
    nativeOnMusicFileDropped(songFile("second.mp3").c_str());
    MyMusicImportPanel* importing = panel();
    // The covering scene goes on top while the panel stays in the scene below. The result handed
    // over now is held back: the tab is still Piano, type 4, until the scene is popped and a frame
    // has run.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(0.05f);
    importing->onResult(success(MyMusicLibrary::kFirstId + 1));
    EXPECT_EQ(data->getSongType(), 4) << "nothing changes under the covering scene";
    engine::Director::getInstance()->popScene();
    step(0.1f);
    EXPECT_EQ(panels(), 0);
    EXPECT_EQ(data->getSongType(), 5);
    // Row 2, because the Add row takes 0 and the result names the second song. The highlight is a
    // running action on the row's background, so a count of zero on row 1 shows that only the
    // imported song is lit.
    engine::Node* lit = bgOf(2);
    ASSERT_NE(lit, nullptr);
    EXPECT_GT(lit->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(bgOf(1)->getNumberOfRunningActions(), 0u);

    step(3);
    // A file that was imported before still counts as a success: the toast says so and the
    // existing row lights up instead of a new one being added.
    drop("first-again.ogg")->onResult(success(MyMusicLibrary::kFirstId, true));
    EXPECT_EQ(toast(), "MyMusicAlreadyThere");
    EXPECT_GT(bgOf(1)->getNumberOfRunningActions(), 0u);
}

TEST_F(MyMusicTabTest, RemoveAsksFirstAndKeepOrEscapeLeaveTheSong) {
    importTwo();
    makeList();
    pressTab("MyMusic");
    // Both ways of saying no must close the question and leave the three rows, so the second pass
    // also shows that it can be asked again after the first refusal.
    for (bool byEscape : {false, true}) {
        press(bgOf(1)->getChildByName("mRemove"));
        auto* question = dynamic_cast<MyMusicRemoveQuestion*>(scene()->getChildByName(MyMusicRemoveQuestion::kName));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getSongId(), MyMusicLibrary::kFirstId);
        if (byEscape) {
            escape();
        } else {
            press(question->getChildByName("mPanel")->getChildByName("mKeepBtn"));
        }
        EXPECT_EQ(scene()->getChildByName(MyMusicRemoveQuestion::kName), nullptr);
        EXPECT_EQ(layer->getItemCount(), 3);
    }
}

// The real library end to end: a song file imports under the panel (the bar only ever grows), becomes the
// tab's lit row with its cover and difficulty, and Remove, once confirmed, takes it and its folder away; a
// text file is refused with its words; Cancel leaves nothing.
TEST_F(MyMusicTabTest, ASongFileImportsUnderThePanelAndRemoveTakesItAwayThroughTheLibrary) {
    MyMusicLibrary* library = MyMusicLibrary::getInstance();
    makeList();
    pressTab("MyMusic");
    nativeOnMusicFileDropped(songFile("Ode.mp3").c_str());
    float last = 0;
    bool grows = true;
    // The panel's absence ends the wait. While it is there, each frame compares the bar with the
    // value of the frame before; a single step back would leave grows false for good. The last
    // value seen is kept, since the panel cannot be asked once it is gone.
    ASSERT_TRUE(pumpUntil([&] {
        MyMusicImportPanel* importing = panel();
        if (importing) {
            grows = grows && importing->getPercent() >= last;
            last = importing->getPercent();
        }
        return !importing;
    }));
    EXPECT_TRUE(grows);
    EXPECT_GT(last, 0.0f) << "the bar moved before the end";
    ASSERT_EQ(layer->getItemCount(), 2);
    const int id = layer->getItem(1)->getSongId();
    EXPECT_EQ(id, MyMusicLibrary::kFirstId);
    ASSERT_NE(bgOf(1), nullptr);
    EXPECT_GT(bgOf(1)->getNumberOfRunningActions(), 0u) << "the new row is lit";
    EXPECT_EQ(keyOf(bgOf(1)->getChildByName("mDifficulty")->getChildByName("Title")), "MyMusicNormal");
    // Built while the song still exists, so that the same path can be checked after the removal.
    const std::string folder = MyMusicLibrary::rootFolder() + std::to_string(id);
    EXPECT_TRUE(std::filesystem::exists(library->coverPath(id)));

    press(bgOf(1)->getChildByName("mRemove"));
    press(findNode("mRemoveQuestion/mPanel/mRemoveBtn"));
    EXPECT_EQ(layer->getItemCount(), 1);
    // Removal has to reach the row, the library's ids, the song data and the files on disk. Each
    // is checked separately because one of them could be left behind on its own.
    EXPECT_TRUE(library->songIds().empty());
    EXPECT_EQ(data->getSongByID(id), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));

    nativeOnMusicFileDropped(addFixtureFile("notes.txt", "not music at all\n").c_str());
    // Here the failure comes from the real import, so the test waits for the panel to show it
    // rather than handing it over. Escape then closes the panel before the next file is dropped.
    ASSERT_TRUE(pumpUntil([&] { return panel() && panel()->isErrorShown(); }));
    EXPECT_EQ(keyOf(panel()->getChildByName("mPanel")->getChildByName("mError")), "MyMusicErrNotAudio");
    escape();

    nativeOnMusicFileDropped(songFile("Cancelled.mp3").c_str());
    step(0.05f);
    press(panel()->getChildByName("mPanel")->getChildByName("mButton"));
    EXPECT_EQ(panels(), 0);
    // Cancel closes the panel at once, but the library may need longer to stop. Waiting until it
    // is idle, with a few frames for late reports, makes sure the empty list is the final state
    // and not just an early look.
    ASSERT_TRUE(pumpUntil([&] { return !library->isImporting(); }));
    step(0.1f);
    EXPECT_TRUE(library->songIds().empty());
    EXPECT_EQ(layer->getItemCount(), 1);
}

}  // namespace
