/*
 * Checks labels that look their text up by key: they follow a language change, shrink to a given
 * width, swap sides in Arabic and stop listening once deleted. The tables and the language list
 * are written to the test's own folder first, since the manager's init reads them from there.
 * After that changeLanguage drives everything, and labels are checked right after it returns, so
 * they are refreshed within the call. The codes passed to it are the game's own language numbers,
 * not positions in the written list: German is third there but has code 4.
 */
#include <string>
#include <vector>

#include "I18nFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/FontRegistry.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"

namespace {

// The Japanese, Korean and traditional Chinese tables hold "play" but not "sound", which lets a
// test see what a label does when the new language lacks its key.
class LocalisedLabel : public I18nFixture {
protected:
    void SetUp() override {
        // Must come first: it drops the old globals and points the file search and the settings
        // store at this test's folder, which the lines below write to and read from.
        I18nFixture::SetUp();
        writeTable("chinese", R"(<item key="play" value="开始"/><item key="sound" value="声音"/>)");
        writeTable("english", R"(<item key="play" value="Play"/><item key="sound" value="Sound"/>)");
        writeTable("german", R"(<item key="play" value="Spielen"/><item key="sound" value="Ton"/>)");
        writeTable("japanese", R"(<item key="play" value="プレイ"/>)");
        writeTable("korean", R"(<item key="play" value="플레이"/>)");
        writeTable("chinese_tradition", R"(<item key="play" value="開始"/>)");
        write("data/language_support.json",
              R"([{"type": "english", "name": "English"}, {"type": "chinese", "name": "简体中文"},
                  {"type": "german", "name": "Deutsch"}, {"type": "japanese", "name": "日本語"},
                  {"type": "korean", "name": "한국어"}, {"type": "chinese_tradition", "name": "繁體中文"}])");
        // Stored before init, which restores the saved language, so each test starts in English
        // (code 0).
        engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);
        MultiLanguageManager::getInstance()->init("data/language_support.json");
    }
};

TEST_F(LocalisedLabel, BothFormsTakeTheKeysTextFontAndLook) {
    MultiLangLabelTTF* tinted = MultiLangLabelTTF::create("play", 36, engine::Color3B(165, 233, 255));
    EXPECT_EQ(tinted->getString(), "Play");
    EXPECT_EQ(tinted->getLocalStringKey(), "play");
    EXPECT_EQ(tinted->getSystemFontName(), "fonts/arial.ttf");
    EXPECT_EQ(tinted->getSystemFontSize(), 36);
    EXPECT_EQ(tinted->getColor(), engine::Color3B(165, 233, 255));
    // A width of 0 means no box: the form that takes a colour leaves the text on one line, at the
    // left and top.
    EXPECT_EQ(tinted->getDimensions().width, 0);
    EXPECT_EQ(tinted->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(tinted->getVerticalAlignment(), engine::TextVAlignment::TOP);

    MultiLangLabelTTF* boxed = MultiLangLabelTTF::create(
        "no such key", 38, engine::Size(520, 200), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    // A key that no table holds is shown as it is, so a missing translation is visible and the
    // label is not blank.
    EXPECT_EQ(boxed->getString(), "no such key");
    EXPECT_EQ(boxed->getDimensions().width, 520);
    EXPECT_EQ(boxed->getDimensions().height, 200);
    EXPECT_EQ(boxed->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getColor(), engine::Color3B::WHITE);

    MySelfLabelTTF* plain = MySelfLabelTTF::create("play", 40, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                                   engine::TextVAlignment::TOP);
    // The same word as the first label's key, but not looked up: it stays "play" where the other
    // shows "Play".
    EXPECT_EQ(plain->getString(), "play");
    EXPECT_EQ(plain->getSystemFontName(), "fonts/arial.ttf");

    // Screens place these labels by their middle, as every engine label.
    EXPECT_EQ(tinted->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(plain->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
}

TEST_F(LocalisedLabel, LiveLabelsFollowALanguageChangeAndPlainOnesDoNot) {
    // Nothing retains these labels. They live until the autorelease pool is cleared, so that must
    // not happen before the last check.
    std::vector<MultiLangLabelTTF*> labels = {
        MultiLangLabelTTF::create("play", 36, engine::Color3B::WHITE),
        MultiLangLabelTTF::create("sound", 40, engine::Size(300, 0), engine::TextHAlignment::LEFT,
                                  engine::TextVAlignment::TOP),
        MultiLangLabelTTF::create("missing", 40, engine::Color3B::WHITE),
    };
    MySelfLabelTTF* title = MySelfLabelTTF::create("Play", 40, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                                   engine::TextVAlignment::TOP);

    MultiLanguageManager::getInstance()->changeLanguage(4);
    EXPECT_EQ(labels[0]->getString(), "Spielen");
    EXPECT_EQ(labels[1]->getString(), "Ton");
    EXPECT_EQ(labels[2]->getString(), "missing");
    EXPECT_EQ(title->getString(), "Play");
    EXPECT_EQ(labels[0]->getSystemFontName(), "fonts/arial.ttf");

    // A key the new table lacks keeps the text of the table loaded first (Chinese).
    MultiLanguageManager::getInstance()->changeLanguage(9);
    EXPECT_EQ(labels[0]->getString(), "プレイ");
    // The Japanese table has no "sound", so the label goes on showing the German "Ton".
    EXPECT_EQ(labels[1]->getString(), "Ton");

    // Replaces the label's key, not just its text. That is why the change back to English gives
    // "Play" and not "Sound".
    labels[1]->updateView("play");
    EXPECT_EQ(labels[1]->getString(), "プレイ");
    MultiLanguageManager::getInstance()->changeLanguage(0);
    EXPECT_EQ(labels[1]->getString(), "Play");
    // On the plain label the argument is the text itself, with no lookup.
    title->updateView("Ode");
    EXPECT_EQ(title->getString(), "Ode");
}

TEST_F(LocalisedLabel, AFitWidthShrinksALongTextAndGrowsItBackForAShortOne) {
    MultiLangLabelTTF* label = MultiLangLabelTTF::create("play", 40, engine::Color3B::WHITE);
    const float english = label->getContentSize().width;
    MultiLanguageManager::getInstance()->changeLanguage(4);
    const float german = label->getContentSize().width;
    // The limit set below lies midway between the two widths. A difference above 10 leaves more
    // than 5 on either side, so English clearly fits and German clearly does not.
    ASSERT_GT(german, english + 10) << "the fixture needs a longer German text";

    label->setFitWidth((english + german) / 2);
    EXPECT_LE(label->getContentSize().width, (english + german) / 2);
    EXPECT_LT(label->getSystemFontSize(), 40);
    EXPECT_GT(label->getSystemFontSize(), 30) << "only as much smaller as the place needs";
    // The size asked for is kept apart from the size drawn, so that the label can grow back when a
    // shorter text comes.
    EXPECT_EQ(label->getBaseFontSize(), 40);

    // The fit is worked out again for each new text; setFitWidth is not called a second time.
    MultiLanguageManager::getInstance()->changeLanguage(0);
    EXPECT_EQ(label->getSystemFontSize(), 40) << "a text that fits is drawn at the label's own size";

    // Never below half the size, however small the place; a wrapping box is left alone.
    label->setFitWidth(1);
    // No size fits a width of 1, so the floor of 40 / 2 = 20 decides, and the text stays wider
    // than asked.
    EXPECT_EQ(label->getSystemFontSize(), 20);
    MultiLangLabelTTF* boxed = MultiLangLabelTTF::create("play", 40, engine::Size(20, 0), engine::TextHAlignment::LEFT,
                                                         engine::TextVAlignment::TOP);
    boxed->setFitWidth(5);
    EXPECT_EQ(boxed->getSystemFontSize(), 40);
}

TEST_F(LocalisedLabel, BoxesSwapTheirSideInArabicAndSwapBack) {
    writeTable("arabic", R"(<item key="play" value="العب"/>)");
    write("data/language_support.json",
          R"([{"type": "english", "name": "English"}, {"type": "arabic", "name": "العربية"}])");
    // The manager made in SetUp has already read the old list, which has no Arabic. Only a new
    // instance takes up the file just written.
    MultiLanguageManager::destroyInstance();
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    MultiLangLabelTTF* left = MultiLangLabelTTF::create("play", 30, engine::Size(300, 0), engine::TextHAlignment::LEFT,
                                                        engine::TextVAlignment::TOP);
    MultiLangLabelTTF* centred = MultiLangLabelTTF::create("play", 30, engine::Size(300, 0),
                                                           engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);

    MultiLanguageManager::getInstance()->changeLanguage(12);
    EXPECT_TRUE(MultiLanguageManager::getInstance()->isRightToLeft());
    EXPECT_EQ(left->getString(), "العب");
    // LEFT was asked for, and in a right-to-left language that becomes RIGHT. A centred box has no
    // side to swap.
    EXPECT_EQ(left->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(centred->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    MultiLangLabelTTF* madeInArabic = MultiLangLabelTTF::create(
        "play", 30, engine::Size(300, 0), engine::TextHAlignment::RIGHT, engine::TextVAlignment::TOP);
    // The swap also applies to a label made while Arabic is active: asked for RIGHT, it shows
    // LEFT. Back in English it takes the RIGHT it was created with.
    EXPECT_EQ(madeInArabic->getHorizontalAlignment(), engine::TextHAlignment::LEFT);

    MultiLanguageManager::getInstance()->changeLanguage(0);
    EXPECT_FALSE(MultiLanguageManager::getInstance()->isRightToLeft());
    EXPECT_EQ(left->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(madeInArabic->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
}

TEST_F(LocalisedLabel, DestroyedLabelHearsNothing) {
    MultiLangLabelTTF* kept = MultiLangLabelTTF::create("play", 36, engine::Color3B::WHITE);
    // The extra reference carries this label through the clearing of the pool, while the other one
    // has no owner but the pool.
    kept->retain();
    MultiLangLabelTTF* gone = MultiLangLabelTTF::create("play", 36, engine::Color3B::WHITE);
    EXPECT_TRUE(engine::NotificationCenter::getInstance()->hasObserver(gone, "notify_language"));
    engine::AutoreleasePool::getInstance()->clear();  // deletes `gone`

    // The label is deleted by now, so its pointer serves only as an address to look up and must
    // not be followed.
    EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(gone, "notify_language"));
    MultiLanguageManager::getInstance()->changeLanguage(4);  // a call into `gone` would be a use after free
    EXPECT_EQ(kept->getString(), "Spielen");
    // Gives back the reference taken above; without it the label would leak.
    kept->release();
}

TEST_F(LocalisedLabel, FontChainPrefersTheLanguagesHanShapes) {
    using Region = engine::FontRegistry::CjkRegion;
    // The order of the cases counts. German comes right after traditional Chinese and expects the
    // simplified shapes, so a region left over from the language before would fail.
    const struct {
        int code;
        Region region;
    } cases[] = {{9, Region::Japanese},
                 {8, Region::Korean},
                 {1, Region::SimplifiedChinese},
                 {21, Region::TraditionalChinese},
                 {4, Region::SimplifiedChinese},
                 {7, Region::SimplifiedChinese}};  // russian is not offered here: its english table has no Han
    for (const auto& c : cases) {
        MultiLanguageManager::getInstance()->changeLanguage(c.code);
        EXPECT_EQ(engine::FontRegistry::getInstance()->getPreferredCjkRegion(), c.region) << c.code;
    }
    // A stored language restored at start-up sets the shapes as well, before any label exists.
    engine::FontRegistry::destroyInstance();
    // The loop ended on the simplified region. With both objects made anew, the traditional one
    // expected below can only come from init reading the stored code 21.
    MultiLanguageManager::destroyInstance();
    engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 21);
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    EXPECT_EQ(engine::FontRegistry::getInstance()->getPreferredCjkRegion(), Region::TraditionalChinese);
}

}  // namespace
