// Every interface language on the screens that show the most words, and on the revival dialog's last chance,
// whose warning wraps: each localised text must fit the place it stands in. With KORVANE_REVIEW_DIR set, each screen is
// also drawn through the GL renderer (offscreen) and saved as <dir>/<NN>-<language>/<screen>.png for a person to look
// at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/MySprite.h"
#include "data/RunRecord.h"
#include "data/RunTally.h"
#include "data/SongModel.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/TableView.h"
#include "gameplay/HomeLayer.h"
#include "gui/xomUITableView.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/CJavaHelper.h"
#include "platform/HostCallbacks.h"
#include "platform/MusicFilePicker.h"
#include "screens/CalibrationLayer.h"
#include "screens/DownLoadLayer.h"
#include "screens/GameOver.h"
#include "screens/GameReliveDialog.h"
#include "screens/LanguageListItem.h"
#include "screens/LanguageSetScene.h"
#include "screens/MyMusicImportPanel.h"
#include "screens/MyMusicRemoveQuestion.h"
#include "screens/OffsetStepper.h"
#include "screens/SettingItem.h"
#include "screens/SettingLayer.h"
#include "screens/SongLayer.h"
#include "screens/TopBarLayer.h"
#include "tests/support/GameTestFixture.h"
#include "tests/support/StoredImport.h"

namespace {

constexpr int kLockedSong = 20010;  // 200 gold, locked in the catalogue

/// A node's rectangle in world space (no rotation on these screens).
engine::Rect worldBox(const engine::Node* node) {
    // Both corners are converted, so the scale of the node and of its parents is taken in. A
    // mirrored node swaps its corners: x of 300 and 200 still give a box that starts at 200 and is
    // 100 wide.
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A label is named by its text, since that is what differs from one language to the next. Other
// nodes give their name, or "(node)" when it is empty.
std::string describe(const engine::Node* node) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return "\"" + label->getString() + "\"";
    return node->getName().empty() ? std::string("(node)") : node->getName();
}

class ReviewShots : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        const std::string lib = host_class::kFunctionLibrary;
        fakeHost(lib, "setBannerVisible", "(Z)V");
        fakeHost(lib, "getCurVersionName", "()Ljava/lang/String;", engine::HostBridge::Value(std::string("1.0.0")));
        // Written before init(), so the settings hold this value when the manager starts, whatever
        // an earlier test stored there.
        engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);
        MultiLanguageManager::getInstance()->init("data/language_support.json");

        // An unset variable and an empty one both leave shotDir empty: the checks then run and no
        // picture is made.
        if (const char* dir = std::getenv("KORVANE_REVIEW_DIR"); dir && *dir) {
            shotDir = dir;
            // A fatal failure here in SetUp() also keeps the test body from running, so no screen
            // is measured or saved without a view.
            ASSERT_TRUE(openGLView()) << "the offscreen GL view must open";
            // Frames are drawn only for the shots: software rendering every frame of the animations is slow.
            engine::Director::getInstance()->setDrawEnabled(false);
        }
        const std::string ads = host_class::kRewardedAdsLibrary;
        fakeHost(ads, "isRewardedAdLoaded", "()Z", engine::HostBridge::Value(true));
        fakeHost(ads, "requestAds", "()V");
        fakeHost(ads, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");
    }

    void tapCentre(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step(0.25f);  // past the row buttons' debounce
    }

    /// The gold button of the locked song's row in the list's visible cells.
    static engine::Node* lockedGoldButton(SongLayer* list) {
        for (engine::Node* cell : list->getTableView()->getTableView()->getContainer()->getChildren()) {
            engine::Node* content = cell->getChildByName("content");
            engine::Node* bg = content ? content->getChildByName("bg") : nullptr;
            engine::Node* gold = bg ? bg->getChildByName("Gold") : nullptr;
            if (gold && gold->isVisible() && gold->getTag() == kLockedSong) return gold;
        }
        return nullptr;
    }

    // Draws a frame by hand right before the capture, so the picture shows the state the checks
    // have just measured. A failed check does not end the test, so the picture of a language that
    // does not fit is saved too.
    void shoot(const std::string& folder, const std::string& screen) {
        if (shotDir.empty()) return;
        engine::Director::getInstance()->drawScene();
        engine::Image frame = engine::Screenshot::captureScreen();
        const std::string dir = shotDir + "/" + folder;
        // Does nothing when the folder is there already, as it is for the second screen of a
        // language.
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(frame.saveToPNG(dir + "/" + screen + ".png", false)) << dir << "/" << screen;
    }

    /// `inner` lies within `outer` from left to right, `margin` units from both edges.
    static void expectInside(const engine::Node* inner, const engine::Node* outer, float margin = 0) {
        ASSERT_TRUE(inner && outer);
        const engine::Rect a = worldBox(inner), b = worldBox(outer);
        EXPECT_GE(a.getMinX(), b.getMinX() + margin - 0.5f) << describe(inner) << " runs out of " << describe(outer);
        EXPECT_LE(a.getMaxX(), b.getMaxX() - margin + 0.5f) << describe(inner) << " runs out of " << describe(outer);
    }
    /// A localised text squeezed to fit its place keeps at least 70 % of its size.
    static void expectReadable(const engine::Node* node) {
        auto* label = dynamic_cast<const MultiLangLabelTTF*>(node);
        if (!label) return;
        EXPECT_GE(label->getSystemFontSize(), 0.7f * label->getBaseFontSize())
            << describe(label) << " is squeezed too small";
    }
    /// `upper` stands wholly above `lower`, `gap` units clear of it. A text's box is taken without the air
    /// above and below its glyphs (a fifth of its height each way, more than any script here needs).
    static void expectAbove(const engine::Node* upper, const engine::Node* lower, float gap = 0) {
        ASSERT_TRUE(upper && lower);
        auto glyphs = [](const engine::Node* node) {
            engine::Rect box = worldBox(node);
            if (dynamic_cast<const engine::Label*>(node)) {
                const float air = 0.2f * box.size.height;
                box.origin.y += air;
                box.size.height -= 2 * air;
            }
            return box;
        };
        EXPECT_GE(glyphs(upper).getMinY(), glyphs(lower).getMaxY() + gap - 0.5f)
            << describe(upper) << " runs into " << describe(lower);
    }
    /// `a` and `b` do not overlap from left to right and keep `gap` units between them.
    static void expectApart(const engine::Node* a, const engine::Node* b, float gap = 0) {
        ASSERT_TRUE(a && b);
        const engine::Rect ra = worldBox(a), rb = worldBox(b);
        const bool apart = ra.getMaxX() + gap <= rb.getMinX() + 0.5f || rb.getMaxX() + gap <= ra.getMinX() + 0.5f;
        EXPECT_TRUE(apart) << describe(a) << " runs into " << describe(b);
    }

    void checkSettings() {
        const std::string rows = "SettingLayer/mScrollView/mRows/";
        for (const char* name : {"mAboutItem", "mLanguageItem", "mSoundItem", "mMusicItem", "mEffectsItem",
                                 "mOffsetItem", "mCalibrateItem"}) {
            auto* item = dynamic_cast<SettingItem*>(findNode(rows + name));
            ASSERT_NE(item, nullptr) << name;
            expectInside(item->getTitleTTF(), item, 8);
            expectApart(item->getTitleTTF(), item->getIcon(), 8);
            expectReadable(item->getTitleTTF());
            // Whatever else stands in the row (a slider, its value, the offset's buttons) keeps clear of
            // the title and inside the row.
            for (engine::Node* child : item->getChildren()) {
                if (child == item->getTitleTTF() || child == item->getIcon()) continue;
                expectApart(child, item->getTitleTTF(), 8);
                expectInside(child, item, 4);
            }
        }
        for (const char* name : {"mMusicItem", "mEffectsItem"}) {
            expectApart(findNode(rows + name + "/mSlider"), findNode(rows + name + "/mValueLabel"), 8);
        }
        // The widest value stays between the stepper's buttons.
        auto* stepper = dynamic_cast<OffsetStepper*>(findNode(rows + "mOffsetItem/mOffsetStepper"));
        ASSERT_NE(stepper, nullptr);
        const int shown = stepper->getValue();
        stepper->setValue(-OffsetStepper::kLimit);
        expectApart(findNode(rows + "mOffsetItem/mOffsetStepper/mOffsetLabel"),
                    findNode(rows + "mOffsetItem/mOffsetStepper/mMinusBtn"), 2);
        expectApart(findNode(rows + "mOffsetItem/mOffsetStepper/mOffsetLabel"),
                    findNode(rows + "mOffsetItem/mOffsetStepper/mPlusBtn"), 2);
        stepper->setValue(shown);
        expectApart(findNode(rows + "mAboutItem/mVersionLabel"),
                    dynamic_cast<SettingItem*>(findNode(rows + "mAboutItem"))->getTitleTTF(), 8);
        expectApart(findNode(rows + "mSoundItem/mSwitcher"),
                    dynamic_cast<SettingItem*>(findNode(rows + "mSoundItem"))->getTitleTTF(), 8);
        auto* language = dynamic_cast<SettingItem*>(findNode(rows + "mLanguageItem"));
        for (engine::Node* child : language->getChildren()) {
            if (child != language->getTitleTTF() && child != language->getIcon()) {
                expectApart(child, language->getTitleTTF(), 8);
            }
        }
    }

    void checkLanguageList() {
        const std::string bar = "SettingLayer/mLanguageLayer/mHeaderBar/mTitleBg/";
        engine::Node* title = findNode(bar + "mTitleLabel");
        expectInside(title, findNode("SettingLayer/mLanguageLayer/mHeaderBar"), 8);
        for (engine::Node* child : findNode(bar)->getChildren()) {
            // The title is left out because its box would overlap itself.
            if (child != title) expectApart(child, title, 8);
        }
        auto* list = dynamic_cast<LanguageSetScene*>(findNode("SettingLayer/mLanguageLayer"));
        for (engine::Node* cell : list->getTableView()->getTableView()->getContainer()->getChildren()) {
            auto* row = cell->getChildByName<LanguageListItem*>("content");
            // A child of the container that carries no list item named "content" has nothing to
            // measure.
            if (!row) continue;
            engine::Node* name = row->getChildByName("mDisplayNameLabel");
            expectInside(name, row, 8);
            // The tick's visibility is not asked, so every measured name must leave room for it
            // and not just the chosen language's.
            expectApart(name, row->getChildByName("mTickSprite"), 8);
        }
    }

    /// A label on a button stays on the button's painted face: every drawn pixel of its glyphs lands on an
    /// opaque pixel of the button's picture (a pill's round ends, its glow and its margins are not face).
    static void expectOnFace(engine::Label* label, engine::Sprite* button) {
        engine::Texture2D* picture = button->getTexture();
        // The label's own picture (labels draw it from a page they share with others).
        const engine::TextBitmap glyphs = label->drawPicture();
        if (!picture || glyphs.pixels.empty() || button->isTextureRectRotated()) return;
        // The button's part of its picture (a frame of a sheet, or the whole file), pixels from the top-left.
        const engine::Rect part = button->getTextureRect();
        const engine::Size& size = button->getContentSize();
        const engine::Vec2 box = glyphs.boxOrigin;
        const int w = glyphs.width, h = glyphs.height;
        int off = 0;
        engine::Vec2 firstOff;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (glyphs.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] < 128) continue;
                // A label's picture is one unit a pixel, from -boxOrigin of the label's own space.
                const engine::Vec2 local(static_cast<float>(x) + 0.5f - box.x,
                                         static_cast<float>(h - 1 - y) + 0.5f - box.y);
                const engine::Vec2 on = button->convertToNodeSpace(label->convertToWorldSpace(local));
                const int px = static_cast<int>(part.origin.x + on.x * part.size.width / size.width);
                const int py = static_cast<int>(part.origin.y + (size.height - on.y) * part.size.height / size.height);
                const bool inside = on.x >= 0 && on.y >= 0 && on.x < size.width && on.y < size.height;
                if (inside && picture->alphaAt(px, py) >= 250) continue;
                if (off++ == 0) firstOff = label->convertToWorldSpace(local);
            }
        }
        EXPECT_EQ(off, 0) << describe(label) << " runs off the face of " << describe(button) << " (" << off
                          << " pixels, the first at " << firstOff.x << "," << firstOff.y << ")";
    }

    /// Every visible label on a button under `root` (localised or not: a price, a count) stays on its face.
    static void checkButtonLabelsUnder(engine::Node* root) {
        for (engine::Node* child : root->getChildren()) {
            if (!child->isVisible()) continue;
            checkButtonLabelsUnder(child);
            auto* label = dynamic_cast<engine::Label*>(child);
            auto* button = dynamic_cast<MySprite*>(root);
            if (label && button && !label->getString().empty() && !label->isBMFont()) expectOnFace(label, button);
        }
    }

    /// Every visible localised label under `root` stays inside the picture it stands on and clear of the
    /// pictures beside it that it does not stand on; a label on a button stays on its face.
    static void checkLabelsUnder(engine::Node* root) {
        checkButtonLabelsUnder(root);
        checkPlainLabelsUnder(root);
    }
    static void checkPlainLabelsUnder(engine::Node* root) {
        for (engine::Node* child : root->getChildren()) {
            if (!child->isVisible()) continue;
            checkPlainLabelsUnder(child);
            auto* label = dynamic_cast<MultiLangLabelTTF*>(child);
            if (!label || label->getString().empty()) continue;
            const engine::Rect box = worldBox(label);
            if (auto* parent = dynamic_cast<engine::Sprite*>(root); parent && parent->getTexture()) {
                expectInside(label, parent);
            }
            for (engine::Node* sibling : root->getChildren()) {
                auto* picture = dynamic_cast<engine::Sprite*>(sibling);
                if (!picture || !picture->isVisible() || !picture->getTexture() || picture == child) continue;
                const engine::Rect other = worldBox(picture);
                if (other.containsPoint(engine::Vec2(box.getMidX(), box.getMidY()))) {
                    expectInside(label, picture);  // a text on a button or a plate
                    continue;
                }
                // A text's box has air above and below its glyphs (more in scripts with tall marks): only a
                // side-by-side collision counts.
                const float air = 0.3f * box.size.height;
                const bool sideBySide = box.getMinY() < other.getMaxY() - air && other.getMinY() < box.getMaxY() - air;
                if (sideBySide) expectApart(label, picture);
            }
        }
    }

    /// The calibration over the settings, finished: its title, hint and result texts inside the window.
    void checkCalibration() {
        const std::string page = "SettingLayer/mCalibrationLayer/";
        for (const char* name : {"mTitleLabel", "mHintLabel", "mResultLabel", "mSavedLabel"}) {
            expectInside(findNode(page + name), scene(), 24);
            expectReadable(findNode(page + name));
        }
        expectInside(findNode(page + "mCounterLabel"), findNode(page + "mTapRing"), 30);
    }

    /// The first localised label under `root` showing `key`.
    static const MultiLangLabelTTF* labelOf(const engine::Node* root, const std::string& key) {
        for (const engine::Node* child : root->getChildren()) {
            auto* label = dynamic_cast<const MultiLangLabelTTF*>(child);
            if (label && label->getLocalStringKey() == key) return label;
            if (const MultiLangLabelTTF* found = labelOf(child, key)) return found;
        }
        return nullptr;
    }

    // Empty means that no pictures are wanted; set in SetUp() only.
    std::string shotDir;
};

TEST_F(ReviewShots, EveryLanguageFitsTheSongListAndTheResultScreen) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    GameData::getInstance()->setCurSong(20004);
    GameData::getInstance()->setGoldNum(250);
    GameData::getInstance()->addBg(scene(), false);  // the home scene's sky behind the song list
    SongModel* song = GameData::getInstance()->getSongByID(20004);
    song->setSongFullCombo(true);  // its row shows the mark
    // A run without a miss that beats the best: the result shows its line, the banner, the seal, and
    // (kept as the best run) Watch best run.
    const RunTally landings = RunTally::fromCounts(180, 6, 0, 120);
    auto record = std::make_shared<RunRecord>(20004, 1u);
    record->addFrame(1.0f / 60);
    RunRecord::Summary summary;
    summary.passed = summary.blocks = 186;
    record->setSummary(summary);
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d-%s", i + 1, MultiLanguageManager::toString(language.languageType));
        SCOPED_TRACE(folder);
        languages->changeLanguage(language.languageType);

        TopBarLayer* bar = TopBarLayer::create();
        bar->setName("mTopBarLayer");
        bar->setAnchorPoint(engine::Vec2(0.5f, 0));
        bar->setPosition(360, 1280 - bar->getContentSize().height - 20);
        scene()->addChild(bar, 200);

        SongLayer* list = SongLayer::create();
        list->setName("mSongLayer");
        scene()->addChild(list);
        list->initView();
        step(0.5f);
        checkLabelsUnder(list);
        checkLabelsUnder(bar);
        shoot(folder, "song_list");

        // The last rows of every tab, where the newest songs of the catalogue are listed.
        for (const char* tab : {"Shoot", "Smash", "Piano", "AllSong"}) {
            engine::Node* area = findNode(std::string("mSongLayer/mSongsTypeNode/") + tab);
            ASSERT_NE(area, nullptr) << tab;
            tapCentre(area);
            step(0.1f);
            list->getTableView()->getTableView()->setContentOffset(engine::Vec2(0, 0), false);
            step(0.1f);
            checkLabelsUnder(list);
        }
        shoot(folder, "song_list_end");
        engine::TableView* table = list->getTableView()->getTableView();
        table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y), false);
        step(0.1f);

        // The locked row's gold button asks, then the row shows the unlock: each text fits its button.
        engine::Node* gold = lockedGoldButton(list);
        ASSERT_NE(gold, nullptr);
        tapCentre(gold);
        ASSERT_NE(gold->getChildByName("mAskLabel"), nullptr);
        step(0.4f);
        checkLabelsUnder(list);
        expectReadable(gold->getChildByName("mAskLabel"));
        shoot(folder, "song_list_unlock");
        tapCentre(gold);
        step(0.3f);
        engine::Node* unlocked = gold->getParent()->getChildByName("Start")->getChildByName("mUnlockedLabel");
        ASSERT_NE(unlocked, nullptr);
        checkLabelsUnder(list);
        expectReadable(unlocked);
        shoot(folder, "song_list_unlocked");
        list->removeFromParent();
        GameData::getInstance()->getSongByID(kLockedSong)->setSongIsGet(1);  // locked again for the next language
        GameData::getInstance()->setGoldNum(250);

        GameOver* result = GameOver::create();
        result->setName("mGameOver");
        scene()->addChild(result, 100);
        song->setSongBestTiles(0);
        result->setScore(186);
        result->setBlockCount(186);
        result->setStars(3);
        result->setBonusGold(2);
        result->setTally(landings);
        result->setRunRecord(record);
        result->setWatchCallback([](engine::Ref*) {});
        result->initView();
        step(8.0f);
        checkLabelsUnder(result);
        const std::string on = "mGameOver/overPrompt/";
        engine::Node* line = findNode(on + "sNode/mSkillLine");
        expectInside(line, findNode("mGameOver/overPrompt"), 16);
        expectAbove(findNode(on + "sNode/scoreLabel"), line, 4);
        expectAbove(line, findNode(on + "jb"));
        expectApart(findNode(on + "sNode/mNewBest"), findNode(on + "sNode/scoreLabel"), 8);
        expectApart(findNode(on + "sNode/mFullCombo"), findNode(on + "sNode/scoreLabel"), 8);
        expectApart(findNode(on + "sNode/mFullComboLabel"), findNode(on + "sNode/scoreLabel"), 8);
        expectAbove(findNode(on + "sNode/mFullComboLabel"), line, 2);
        expectAbove(findNode(on + "sNode/mFullCombo"), findNode(on + "sNode/mFullComboLabel"));
        expectInside(findNode(on + "mWatchLabel"), findNode("mGameOver/overPrompt"), 8);
        expectAbove(findNode(on + "mContinueBtn"), findNode(on + "mWatchLabel"));
        shoot(folder, "result");
        result->removeFromParent();

        // The longest title of the catalogue in most languages, with the video bonus collected.
        GameData::getInstance()->setCurSong(20017);
        result = GameOver::create();
        result->setName("mGameOver");
        scene()->addChild(result, 100);
        result->setScore(40);
        result->setStars(1);
        result->initView();
        step(8.0f);
        GameData::getInstance()->setVideoCallbackNum(3, false);
        result->updateVideoCallback(0);
        step(2.0f);
        checkLabelsUnder(result);
        shoot(folder, "result_long_title");
        result->removeFromParent();
        GameData::getInstance()->setCurSong(20004);
        bar->removeFromParent();

        // A failed download: the player's words, the code beneath and Retry.
        DownLoadLayer* download = DownLoadLayer::create();
        download->setName("mDownLoadLayer");
        download->setSongStr("20017.mp3");
        download->setSongID(20017);
        scene()->addChild(download, 10000);
        step(0.1f);
        download->updataDownLoadSuccess(41, 7);
        step(0.1f);
        checkButtonLabelsUnder(download);
        for (const engine::Node* text : {static_cast<engine::Node*>(download->getNoticeLabel()),
                                         static_cast<engine::Node*>(download->getCodeLabel())}) {
            const engine::Rect box = worldBox(text);
            EXPECT_GE(box.getMinX(), 0.0f) << describe(text) << " runs out of the screen";
            EXPECT_LE(box.getMaxX(), 720.0f) << describe(text) << " runs out of the screen";
        }
        shoot(folder, "download_error");
        download->removeFromParent();
        step(0.1f);
    }
}

TEST_F(ReviewShots, EveryLanguageFitsMyMusicItsImportPanelAndTheRemoveQuestion) {
    // Two songs of the player's own, as an import leaves them, read as the game starts again.
    ASSERT_TRUE(storeImportedSong(MyMusicLibrary::kFirstId, "Night Drive (Extended Mix)", "The Midnight Parade"));
    ASSERT_TRUE(storeImportedSong(MyMusicLibrary::kFirstId + 1, "Second Wind", "Night Owl"));
    restartGameSingletons();
    engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    languages->init("data/language_support.json");
    GameData* data = GameData::getInstance();
    data->addBg(scene(), false);
    data->getSongByID(MyMusicLibrary::kFirstId)->setSongStar(2);
    MyMusicLibrary::getInstance()->setDifficulty(MyMusicLibrary::kFirstId + 1, 2);
    const std::string file = addFixtureFile("A Song Of My Own.flac", "bytes");
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d-%s", i + 1, MultiLanguageManager::toString(language.languageType));
        SCOPED_TRACE(folder);
        languages->changeLanguage(language.languageType);
        SongLayer* list = SongLayer::create();
        list->setName("mSongLayer");
        scene()->addChild(list);
        list->initView();
        tapCentre(findNode("mSongLayer/mSongsTypeNode/MyMusic"));
        step(0.5f);
        checkLabelsUnder(list);
        shoot(folder, "my_music");

        nativeOnMusicFileDropped(file.c_str());
        step(0.3f);
        auto* panel = dynamic_cast<MyMusicImportPanel*>(scene()->getChildByName(MyMusicImportPanel::kName));
        ASSERT_NE(panel, nullptr);
        panel->onProgress(MyMusicLibrary::Stage::Analyse, 0.4f);
        engine::Node* box = panel->getChildByName("mPanel");
        checkLabelsUnder(panel);
        for (const char* stage : {"mStage0", "mStage1", "mStage2"}) expectReadable(box->getChildByName(stage));
        expectApart(box->getChildByName("mStage0"), box->getChildByName("mStage1"), 8);
        expectApart(box->getChildByName("mStage1"), box->getChildByName("mStage2"), 8);
        shoot(folder, "import_panel");
        MyMusicLibrary::Result failed;
        failed.errorKey = "MyMusicErrTooLong";
        panel->onResult(failed);
        step(0.1f);
        checkLabelsUnder(panel);
        expectInside(box->getChildByName("mError"), box, 24);
        expectAbove(box->getChildByName("mError"), box->getChildByName("mButton"), 8);
        shoot(folder, "import_error");
        panel->removeFromParent();

        engine::Node* remove = nullptr;
        for (engine::Node* cell : list->getTableView()->getTableView()->getContainer()->getChildren()) {
            engine::Node* content = cell->getChildByName("content");
            engine::Node* bg = content ? content->getChildByName("bg") : nullptr;
            if (bg && bg->getChildByName("mRemove") &&
                bg->getChildByName("mRemove")->getTag() == MyMusicLibrary::kFirstId)
                remove = bg->getChildByName("mRemove");
        }
        ASSERT_NE(remove, nullptr);
        tapCentre(remove);
        engine::Node* question = scene()->getChildByName(MyMusicRemoveQuestion::kName);
        ASSERT_NE(question, nullptr);
        checkLabelsUnder(question);
        expectInside(findNode("mRemoveQuestion/mPanel/mQuestion"), findNode("mRemoveQuestion/mPanel"), 24);
        shoot(folder, "remove_question");
        question->removeFromParent();
        list->removeFromParent();
        step(3.0f);  // toasts gone
    }
}

TEST_F(ReviewShots, EveryLanguageFitsTheRunsPromptAndItsSongCompleteMoment) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    GameData::getInstance()->setCurSong(20004);
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d-%s", i + 1, MultiLanguageManager::toString(language.languageType));
        SCOPED_TRACE(folder);
        languages->changeLanguage(language.languageType);

        HomeLayer* run = HomeLayer::create();
        run->setName("mHomeLayer");
        scene()->addChild(run);
        step(0.1f);
        tap(engine::Vec2(360, 300));  // the first touch starts the run and takes the hint away
        step(1.5f);
        // Back from the background the pause panel is up; its Continue leaves the still run to the prompt.
        engine::NotificationCenter::getInstance()->postNotification("StopGame");
        step(0.1f);
        run->onJixuCallback(nullptr);
        step(0.1f);
        engine::Node* prompt = findNode("mHomeLayer/mResumePrompt");
        ASSERT_NE(prompt, nullptr);
        expectInside(findNode("mHomeLayer/mResumePrompt/mResumePlate/mResumeLabel"),
                     findNode("mHomeLayer/mResumePrompt/mResumePlate"), 16);
        expectInside(findNode("mHomeLayer/mResumePrompt/mResumePlate"), scene(), 16);
        expectReadable(findNode("mHomeLayer/mResumePrompt/mResumePlate/mResumeLabel"));
        shoot(folder, "run_paused");

        tap(engine::Vec2(360, 300));  // the touch resumes the run
        run->showSongComplete();
        step(0.35f);
        expectInside(findNode("mHomeLayer/mSongComplete"), scene(), 24);
        expectReadable(findNode("mHomeLayer/mSongComplete"));
        shoot(folder, "run_song_complete");
        run->removeFromParent();
        step(0.1f);
    }
}

TEST_F(ReviewShots, EveryLanguageFitsTheSettingsAndTheLanguageList) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    ASSERT_EQ(languages->getSupportLanguageCount(), 20);
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d-%s", i + 1, MultiLanguageManager::toString(language.languageType));
        SCOPED_TRACE(folder);
        languages->changeLanguage(language.languageType);

        GameData::getInstance()->setAudioOffsetMs(40);  // as a player's calibration left it
        SettingLayer* settings = SettingLayer::create();
        settings->setName("SettingLayer");
        scene()->addChild(settings, 2001);
        step(0.4f);
        checkSettings();
        shoot(folder, "settings");

        settings->onCalibrateClick(nullptr);
        step(0.8f);  // past the half-beat before the first click, from which taps count
        auto* calibration = dynamic_cast<CalibrationLayer*>(findNode("SettingLayer/mCalibrationLayer"));
        ASSERT_NE(calibration, nullptr);
        for (int tap = 0; tap < 16; ++tap) calibration->tap();
        step(0.1f);
        checkCalibration();
        shoot(folder, "calibration");
        step(2.0f);  // it closes itself

        settings->onLanguageSetClick(nullptr);
        step(0.6f);
        checkLanguageList();
        shoot(folder, "language_list");
        settings->removeFromParent();
        step(0.1f);
    }
}

TEST_F(ReviewShots, EveryLanguageFitsTheLastChanceAndItsWrappedWarning) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d-%s", i + 1, MultiLanguageManager::toString(language.languageType));
        SCOPED_TRACE(folder);
        languages->changeLanguage(language.languageType);

        GameReliveDialog* dialog = GameReliveDialog::create();
        dialog->setName("mReliveDialog");
        scene()->addChild(dialog, 1000);
        dialog->setRunProgress(73);
        dialog->initView();
        dialog->noBtnCallback(nullptr);
        step(2.6f);  // both buttons popped in
        ASSERT_TRUE(dialog->isLastChanceShown());
        // The warning wraps inside the screen and stays clear of the buttons below it.
        const engine::Node* panel = findNode("mReliveDialog/topPNG1");
        ASSERT_NE(panel, nullptr);
        const MultiLangLabelTTF* warning = labelOf(panel, "lose_progress");
        ASSERT_NE(warning, nullptr);
        const engine::Rect box = worldBox(warning);
        EXPECT_GE(box.getMinX(), 8) << describe(warning) << " runs out of the screen";
        EXPECT_LE(box.getMaxX(), 720 - 8) << describe(warning) << " runs out of the screen";
        for (const char* button : {"videoBtn", "noBtn"}) {
            const engine::Node* node = findNode(std::string("mReliveDialog/topPNG1/") + button);
            ASSERT_NE(node, nullptr) << button;
            EXPECT_GE(box.getMinY(), worldBox(node).getMaxY()) << describe(warning) << " runs into " << button;
        }
        shoot(folder, "last_chance");
        dialog->removeFromParent();
        step(0.1f);
    }
}

}  // namespace

TEST_F(ReviewShots, EveryResultTitleFitsTheVisibleAreaInEveryLanguage) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    GameData* data = GameData::getInstance();
    const float visible = engine::Director::getInstance()->getVisibleSize().width;
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageInfo& language = languages->getDisplayNameList()[i];
        languages->changeLanguage(language.languageType);
        SCOPED_TRACE(MultiLanguageManager::toString(language.languageType));
        for (int s = 0; s < data->getSongCount(); ++s) {
            SongModel* song = data->getSongList()[s];
            data->setCurSong(song->getSongId());
            GameOver* result = GameOver::create();
            result->setName("mGameOver");
            scene()->addChild(result, 100);
            result->initView();
            auto* title = dynamic_cast<MultiLangLabelTTF*>(findNode("mGameOver/overPrompt/sNode/songName"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getString(), getLocalString(song->getSongName().c_str()))
                << "the name as the list shows it";
            const engine::Rect box = worldBox(title);
            EXPECT_GE(box.getMinX(), origin.x) << title->getString();
            EXPECT_LE(box.getMaxX(), origin.x + visible) << title->getString();
            EXPECT_LE(title->getStringNumLines(), 2) << title->getString();
            EXPECT_GE(title->getSystemFontSize(), 40.0f) << title->getString() << ": shrunk below its smallest size";
            // Each run's result flies its coins on the scene: everything goes before the next song.
            scene()->removeAllChildren();
        }
    }
}
