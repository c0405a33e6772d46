#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/SongModel.h"
#include "engine/platform/Director.h"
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

namespace {

class MyMusicTabTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        data = GameData::getInstance();
    }

    SongLayer* makeList() {
        layer = SongLayer::create();
        layer->setName("mSongLayer");
        scene()->addChild(layer);
        layer->initView();
        step(0.05f);
        return layer;
    }

    engine::TableView* table() const { return layer->getTableView()->getTableView(); }
    engine::Node* content(int index) const {
        engine::TableViewCell* cell = table()->cellAtIndex(index);
        return cell ? cell->getChildByName("content") : nullptr;
    }
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step(0.05f);
    }
    void pressTab(const char* name) { press(findNode(std::string("mSongLayer/mSongsTypeNode/") + name)); }
    void pressAdd() { press(content(0) ? content(0)->getChildByName(MyMusicRows::kAddRow) : nullptr); }

    /// The key of the toast on screen, or "".
    std::string toast() const {
        engine::Node* dialog = scene()->getChildByName("mTextDialog");
        if (!dialog) return "";
        for (engine::Node* child : dialog->getChildren()) {
            for (engine::Node* inner : child->getChildren()) {
                if (auto* label = dynamic_cast<MultiLangLabelTTF*>(inner)) return label->getLocalStringKey();
            }
            if (auto* label = dynamic_cast<MultiLangLabelTTF*>(child)) return label->getLocalStringKey();
        }
        return "?";
    }

    GameData* data = nullptr;
    SongLayer* layer = nullptr;
};

TEST_F(MyMusicTabTest, TheSixthTabListsOnlyTheAddRowAndKeepsItsOwnOffset) {
    makeList();
    pressTab("MyMusic");
    EXPECT_EQ(data->getSongType(), 5);
    ASSERT_EQ(layer->getItemCount(), 1);
    EXPECT_EQ(layer->getItem(0), nullptr);
    ASSERT_NE(content(0), nullptr);
    EXPECT_NE(content(0)->getChildByName(MyMusicRows::kAddRow), nullptr);
    engine::Node* bar = findNode("mSongLayer/mSongsTypeNode");
    EXPECT_TRUE(bar->getChildByName("MyMusic")->getChildByName("Sprite")->isVisible());
    EXPECT_FALSE(bar->getChildByName("AllSong")->getChildByName("Sprite")->isVisible());

    // The five others keep theirs: All's offset comes back after a visit to My music.
    pressTab("AllSong");
    const float top = table()->minContainerOffset().y;
    table()->setContentOffset(engine::Vec2(0, top + 360), false);
    pressTab("MyMusic");
    EXPECT_NE(content(0)->getChildByName(MyMusicRows::kAddRow), nullptr) << "a recycled song row becomes Add";
    pressTab("AllSong");
    EXPECT_FLOAT_EQ(table()->getContentOffset().y, top + 360);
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

    nativeOnMusicFileChosen("");  // the player chose nothing
    EXPECT_EQ(toast(), "MyMusicDragHint");
    EXPECT_EQ(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
    step(4);

    nativeOnMusicFileChosen(addFixtureFile("song.ogg", "not really").c_str());
    EXPECT_NE(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
}

TEST_F(MyMusicTabTest, WithoutAChooserAddBringsTheHintAndADroppedFileImports) {
    makeList();
    pressTab("MyMusic");
    pressAdd();
    EXPECT_EQ(toast(), "MyMusicDragHint");
    nativeOnMusicFileDropped(addFixtureFile("dropped.wav", "RIFF").c_str());
    EXPECT_NE(scene()->getChildByName(MyMusicImportPanel::kName), nullptr);
}

}  // namespace
