/*
 * Dresses rows of the song table. fillAddCell throws a cell's content away and builds it again,
 * while decorate works on a row that may have shown another song, so it resets as well as adds.
 * The id of the song shown travels as the tag of the pill and the remove button, and their
 * handlers read it at the tap; that way the same buttons serve whichever song the row shows later.
 */
#include "screens/MyMusicRows.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/MyMusicCover.h"
#include "data/MyMusicLibrary.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "engine/actions/Actions.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "screens/SongRowLayout.h"

namespace {

// The catalogue's covers are this size; an imported song's picture is scaled to it.
constexpr float kCoverSize = 136;
// Lets highlight() and decorate() find a pulse that still runs on a row and stop it.
constexpr int kHighlightTag = 0x4d4d;
const engine::Size kRowSize(688, 169);

MySprite* makeRowButton(const char* picture, const char* name, MySprite::ClickCallback pressed) {
    MySprite* button = xom_CreateMySprite(picture, std::move(pressed), kClickEffectScale);
    if (!button) return nullptr;
    button->setName(name);
    // Rows sit in a scrolling list: a finger that moves up or down scrolls it instead of pressing.
    button->setIsSwallowTouch(false);
    button->setIsSwallowVertical(true);
    return button;
}

// Tries the library's picture file first, then a drawn cover already in the texture cache, and at
// last draws one and caches it. A catalogue song just gets scale 1 back, since a recycled icon may
// still carry the scale of an imported cover.
void showCover(engine::Node* bg, SongModel* song, bool imported) {
    auto* icon = dynamic_cast<engine::Sprite*>(bg->getChildByName("mIcon"));
    if (!icon) return;
    if (!imported) {
        icon->setScale(1);
        return;
    }
    const std::string path = MyMusicLibrary::getInstance()->coverPath(song->getSongId());
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // An empty path skips the load and goes on to the drawn cover.
    engine::Texture2D* cover = path.empty() ? nullptr : cache->addImage(path);
    if (!cover) {
        // A cover file gone or unreadable: the drawn one, made here, kept under the song's own key.
        const std::string key = "mymusic-drawn-cover/" + std::to_string(song->getSongId());
        // Drawing happens once per key; later calls for the same song find the texture here while
        // the cache holds it.
        cover = cache->getTextureForKey(key);
        if (!cover) {
            const engine::Image drawn = MyMusicCover::generate(song->getSongName());
            cover = engine::Texture2D::createWithRGBA(drawn.getPixels().data(), drawn.getWidth(), drawn.getHeight());
            if (!cover) {
                // With no texture to show, the icon is cleared so that a recycled row does not
                // keep the former song's cover.
                icon->setTexture(static_cast<engine::Texture2D*>(nullptr));
                return;
            }
            cache->addTexture(cover, key);
        }
    }
    const engine::Size size = cover->getContentSize();
    icon->setTexture(cover);
    // The icon may still hold the rect of a picture of another size, so it is set to the whole of
    // the new one.
    icon->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    // The longer side decides, which keeps the proportions: a 544 by 272 picture gets scale 136 /
    // 544 = 0.25 and shows as 136 by 68. A picture without size keeps scale 1 instead of dividing
    // by zero.
    const float longer = std::max(size.width, size.height);
    icon->setScale(longer > 0 ? kCoverSize / longer : 1.0f);
}

void cycleDifficulty(engine::Ref* sender) {
    auto* pill = dynamic_cast<engine::Node*>(sender);
    if (!pill) return;
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    MyMusicLibrary* library = MyMusicLibrary::getInstance();
    const int id = pill->getTag();
    // The remainder wraps the last difficulty back to 0. The choice is stored first because
    // showDifficulty() reads it back from the library.
    library->setDifficulty(id, (library->getDifficulty(id) + 1) % MyMusicLibrary::kDifficulties);
    MyMusicRows::showDifficulty(pill->getParent(), id);
}

// The buttons get no id here; decorate() tags them right afterwards and again whenever the row is
// reused. `remove` must be set, as the handler calls its copy without a check.
void addActions(engine::Node* bg, const MyMusicRows::RemoveFn& remove) {
    if (MySprite* pill = makeRowButton("mymusic/level.png", "mDifficulty", cycleDifficulty)) {
        MultiLangLabelTTF* label = MultiLangLabelTTF::create("MyMusicNormal", 26, engine::Color3B::WHITE);
        label->setName("Title");
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size& size = pill->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        label->setFitWidth(size.width - 24);
        pill->addChild(label);
        bg->addChild(pill);
    }
    MySprite* cross = makeRowButton("mymusic/remove.png", "mRemove", [remove](engine::Ref* sender) {
        auto* button = dynamic_cast<engine::Node*>(sender);
        if (!button) return;
        GameData::getInstance()->playEffect("mp3/btn.mp3");
        remove(button->getTag());
    });
    if (cross) bg->addChild(cross);
}

}  // namespace

void MyMusicRows::fillAddCell(engine::TableViewCell* cell, int contentTag, const AddFn& add) {
    if (!cell) return;
    // Built afresh every time: one row, and its sides follow the reading direction.
    cell->removeChildByName("content");
    engine::Node* content = engine::Node::create();
    content->setName("content");
    content->setTag(contentTag);
    content->setAnchorPoint(engine::Vec2(0.5f, 0));
    content->setPosition(cell->getContentSize().width / 2, 0);
    cell->addChild(content);
    // The touch area is the row's size; the row's picture and its parts stand on it.
    MySprite* area = MySprite::createEmpty(
        kRowSize,
        [add](engine::Ref*) {
            GameData::getInstance()->playEffect("mp3/btn.mp3");
            if (add) add();
        },
        kClickEffectScale);
    area->setName(kAddRow);
    area->setIsSwallowTouch(false);
    area->setIsSwallowVertical(true);
    area->setPosition(0, kRowSize.height / 2);
    content->addChild(area);
    engine::Sprite* row = xom_CreateSprite("song/rm.png");
    row->setName("mAddBg");
    row->setPosition(kRowSize.width / 2, kRowSize.height / 2);
    area->addChild(row);
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    const float w = row->getContentSize().width, h = row->getContentSize().height;
    // Places parts by their distance from the row's middle and flips the sign for right-to-left
    // reading: on a row 688 wide, x(-260) is 84, or 604 when mirrored.
    auto x = [w, mirrored](float fromMiddle) { return mirrored ? w / 2 - fromMiddle : w / 2 + fromMiddle; };
    engine::Sprite* frame = xom_CreateSprite("song/sy3_bg_4.png");
    frame->setPosition(x(-260), h / 2);
    row->addChild(frame);
    engine::Sprite* plus = xom_CreateSprite("mymusic/add.png");
    plus->setName("mAddIcon");
    plus->setPosition(x(-260), h / 2);
    row->addChild(plus);
    // The texts are anchored at the edge where reading starts, so they grow away from the icon in
    // both directions.
    const float anchor = mirrored ? 1.0f : 0.0f;
    MultiLangLabelTTF* title = MultiLangLabelTTF::create("MyMusicAdd", 40, engine::Color3B(150, 255, 254));
    title->setName("mAddTitle");
    title->setAnchorPoint(engine::Vec2(anchor, 0.5f));
    title->setPosition(x(-170), h / 2 + 28);
    // The text starts 170 before the middle, so a width of w / 2 + 150 ends it 20 units short of
    // the row's far edge.
    title->setFitWidth(w / 2 + 150);
    row->addChild(title);
    MultiLangLabelTTF* hint = MultiLangLabelTTF::create("MyMusicAddHint", 26, engine::Color3B(190, 163, 229));
    hint->setName("mAddHint");
    hint->setAnchorPoint(engine::Vec2(anchor, 0.5f));
    hint->setPosition(x(-170), h / 2 - 22);
    hint->setFitLines(w / 2 + 150, 20, 2);
    row->addChild(hint);
}

// May run on the same background again and again: the buttons are added while absent, and after
// that just shown, hidden and tagged anew.
void MyMusicRows::decorate(engine::Node* bg, SongModel* song, const RemoveFn& remove) {
    if (!bg || !song) return;
    const int id = song->getSongId();
    const bool imported = MyMusicLibrary::isMyMusicId(id);
    // A recycled row does not carry another song's glow.
    bg->stopActionByTag(kHighlightTag);
    // A tint stopped halfway leaves the colour it had reached, so white is put back by hand.
    bg->setColor(engine::Color3B::WHITE);
    showCover(bg, song, imported);
    if (imported) {
        // No badge (the record's type is the Shoot tab's), no price, no download.
        for (const char* name : {"mShootIcon", "mSmashIcon", "mIconDj", "Gold", "Video", "mDownloadMark"}) {
            if (engine::Node* part = bg->getChildByName(name)) part->setVisible(false);
        }
        // The remove button stands for the pair: a recycled row that has it is not given the
        // buttons a second time.
        if (remove && !bg->getChildByName("mRemove")) addActions(bg, remove);
        // The titles end before the difficulty pill.
        for (const char* name : {"mTitle1", "mTitle2"}) SongRowLayout::fitWidth(bg->getChildByName(name), 300);
        SongRowLayout::fitWidth(bg->getChildByName("mAuthor"), 300);
    }
    // Runs for catalogue songs too, which is how a recycled row loses the two buttons an imported
    // song left on it.
    for (const char* name : {"mDifficulty", "mRemove"}) {
        if (engine::Node* part = bg->getChildByName(name)) {
            part->setVisible(imported);
            part->setTag(id);
        }
    }
    if (imported) showDifficulty(bg, id);
}

// A null row, or one without a pill, is left alone. The stored difficulty indexes kDifficultyKeys
// directly, so it has to lie within 0 to 2.
void MyMusicRows::showDifficulty(engine::Node* bg, int songId) {
    engine::Node* pill = bg ? bg->getChildByName("mDifficulty") : nullptr;
    auto* label = pill ? dynamic_cast<MultiLangLabelTTF*>(pill->getChildByName("Title")) : nullptr;
    if (label) label->updateView(kDifficultyKeys[MyMusicLibrary::getInstance()->getDifficulty(songId)]);
}

// Two pulses of 0.25 + 0.35 seconds, 1.2 in all, ending on white. An earlier pulse is stopped
// first, or both would tint the row at once.
void MyMusicRows::highlight(engine::Node* bg) {
    if (!bg) return;
    bg->stopActionByTag(kHighlightTag);
    const engine::Color3B glow(95, 242, 255);
    engine::Action* pulse = engine::Sequence::create(
        {engine::TintTo::create(0.25f, glow), engine::TintTo::create(0.35f, engine::Color3B::WHITE),
         engine::TintTo::create(0.25f, glow), engine::TintTo::create(0.35f, engine::Color3B::WHITE)});
    pulse->setTag(kHighlightTag);
    bg->runAction(pulse);
}
