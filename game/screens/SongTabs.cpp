#include "screens/SongTabs.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"

namespace {

struct TabInfo {
    const char* name;
    const char* key;
    float labelSize;
    float dx;  // from the middle of the tab bar, left to right
};

// By tab number; the bar shows them in the order AllSong, Shoot, Smash, Piano, Like, MyMusic. Six share the
// bar's 708 units evenly.
constexpr float kStep = 118;
const TabInfo kTabs[GameData::kListTabs] = {
    {"AllSong", "Vell", 36, -2.5f * kStep},        {"Shoot", "Shoot", 36, -1.5f * kStep},
    {"Like", "collection_Page", 33, 1.5f * kStep}, {"Smash", "Smash", 33, -0.5f * kStep},
    {"Piano", "Piano", 33, 0.5f * kStep},          {"MyMusic", "MyMusic", 33, 2.5f * kStep},
};
const engine::Size kArea(kStep, 86);
const engine::Color3B kTabOn(255, 255, 255);
const engine::Color3B kTabOff(196, 205, 255);

// Whether a text may go onto two lines: it has a space, or it is in a script that breaks between its
// characters or by dictionary (Chinese, Japanese, Thai) rather than only at spaces.
bool mayWrap(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (lead == ' ') return true;
        if (lead == 0xE0 && (next == 0xB8 || next == 0xB9)) return true;  // Thai, U+0E00 to U+0E7F
        if ((lead == 0xE2 && next >= 0xBA) || lead >= 0xE3) return true;  // from U+2E80: CJK and beyond
    }
    return false;
}

// A long title stays inside its pill: on two lines where the language's words allow, else smaller on one
// (a word is never broken). Decided by the string table's text, which the label shows in the new language.
void fitTitle(engine::Node* area, const char* key) {
    auto* title = dynamic_cast<MultiLangLabelTTF*>(area->getChildByName("Title"));
    if (!title) return;
    const engine::Node* pill = area->getChildByName("Sprite");
    const float width = std::min(kArea.width, pill ? pill->getContentSize().width : kArea.width) - 16;
    if (mayWrap(getLocalString(key))) {
        title->setFitLines(width, 24, 2);
    } else {
        title->setDimensions(0, 0);  // no box left from a language that wrapped
        title->setFitLines(width, 0, 1);
    }
}

}  // namespace

bool SongTabs::lists(const SongModel* song, int tab) {
    // Imported records share the Shoot tab's type number; the id range tells them apart.
    const bool imported = MyMusicLibrary::isMyMusicId(song->getSongId());
    switch (tab) {
        case 0:
            return song->getSongType() == 1 && !imported;
        case 1:
            return song->getSongType() == 5 && !imported;
        case kLike:
            return song->getSongIsLike();
        case 3:
            return song->getSongType() == 2 && !imported;
        case 4:
            return song->getSongType() == 3 && !imported;
        case kMyMusic:
            return imported;
        default:
            return false;
    }
}

int SongTabs::tabOfArea(const std::string& name) {
    for (int tab = 0; tab < GameData::kListTabs; ++tab) {
        if (name == kTabs[tab].name) return tab;
    }
    return 0;
}

void SongTabs::build(engine::Node* bar, const TouchFn& onTouch) {
    if (!bar) return;
    for (const TabInfo& info : kTabs) {
        MySprite* area = MySprite::createEmpty(kArea, onTouch, kClickEffectNone);
        area->setName(info.name);
        bar->addChild(area);
        addLooks(area);
        MultiLangLabelTTF* title =
            MultiLangLabelTTF::create(info.key, info.labelSize, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                      engine::TextVAlignment::CENTER);
        title->setName("Title");
        // In the middle of its pill, which is centred on the area.
        title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        title->setPosition(kArea.width / 2, kArea.height / 2);
        area->addChild(title, 1);
    }
    place(bar);
}

void SongTabs::addLooks(engine::Node* area) {
    if (!area) return;
    const engine::Size size = area->getContentSize();
    engine::Sprite* on = xom_CreateSprite("song/H_XZ2.png");
    on->setName("Sprite");
    on->setPosition(size.width / 2, size.height / 2);
    area->addChild(on);
    engine::Sprite* off = xom_CreateSprite("song/H_XZ4.png");
    off->setName("Sprite1");
    off->setPosition(size.width / 2, size.height / 2);
    area->addChild(off);
}

void SongTabs::place(engine::Node* bar) {
    if (!bar) return;
    // Mirrored like the rows in a right-to-left language: the first tab on the right.
    const float side = MultiLanguageManager::getInstance()->isRightToLeft() ? -1.0f : 1.0f;
    const engine::Size& barSize = bar->getContentSize();
    for (const TabInfo& info : kTabs) {
        engine::Node* area = bar->getChildByName(info.name);
        if (!area) continue;
        area->setPosition(barSize.width / 2 + side * info.dx, barSize.height / 2 + 48);
        fitTitle(area, info.key);
    }
}

void SongTabs::showSelected(engine::Node* bar, int tab) {
    if (!bar) return;
    for (int i = 0; i < GameData::kListTabs; ++i) {
        engine::Node* area = bar->getChildByName(kTabs[i].name);
        if (!area) continue;
        if (engine::Node* on = area->getChildByName("Sprite")) on->setVisible(i == tab);
        if (engine::Node* off = area->getChildByName("Sprite1")) off->setVisible(i != tab);
        if (engine::Node* title = area->getChildByName("Title")) title->setColor(i == tab ? kTabOn : kTabOff);
    }
}
