#include "screens/SongTabs.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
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
        MultiLangLabelTTF* title = MultiLangLabelTTF::create(info.key, info.labelSize, engine::Color3B::WHITE);
        title->setName("Title");
        // In the middle of its pill, which is centred on the area.
        title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        title->setPosition(kArea.width / 2, kArea.height / 2);
        // A long translation stays inside the pill: smaller, and on two lines where it has a space.
        const engine::Node* pill = area->getChildByName("Sprite");
        const float width = std::min(kArea.width, pill ? pill->getContentSize().width : kArea.width) - 16;
        title->setFitLines(width, 22, 2);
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
        if (engine::Node* area = bar->getChildByName(info.name))
            area->setPosition(barSize.width / 2 + side * info.dx, barSize.height / 2 + 48);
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
