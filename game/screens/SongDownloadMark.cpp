/*
 * Builds the small plate that tells whether a song's audio still has to be fetched, and keeps the
 * row's play button wording in step with it. showOn() is the entry the song rows use: it finds the
 * mark by name on the row background, has update() read the song's state from GameData and
 * HttpDownLoadingHelper, and then chooses the play label's key from the result. The parts made in
 * build() are looked up again by name in update(), so those names must stay equal in both places.
 */
#include "screens/SongDownloadMark.h"

#include "data/GameData.h"
#include "data/SongFiles.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"
#include "screens/HttpDownLoadingHelper.h"

namespace {

constexpr float kFontSize = 22;
constexpr float kGap = 4;
const engine::Color3B kSizeColor(220, 245, 255);

// Swaps the picture on the existing sprite, so its name, place and drawing order stay. When the
// new picture has no texture, the old one is kept.
void setPicture(engine::Node* node, const char* picture) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    engine::Sprite* loaded = xom_CreateSprite(picture);
    if (sprite && loaded->getTexture()) sprite->setSpriteFrame(loaded->getSpriteFrame());
}

}  // namespace

SongDownloadMark* SongDownloadMark::create() {
    auto* mark = new SongDownloadMark();
    return engine::autoreleased(mark, mark->init() && mark->build());
}

// The node takes the plate's size, and update() centres icon and text within it. It starts hidden
// because no song is known until the first update().
bool SongDownloadMark::build() {
    engine::Sprite* plate = xom_CreateSprite("song/dl_plate.png");
    plate->setName("mPlate");
    addChild(plate);
    engine::Sprite* icon = xom_CreateSprite("song/dl_mark.png");
    icon->setName("mIcon");
    addChild(icon, 1);
    MySelfLabelTTF* size = MySelfLabelTTF::create("", kFontSize, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                  engine::TextVAlignment::CENTER);
    size->setName("mSize");
    size->setColor(kSizeColor);
    addChild(size, 1);
    setContentSize(plate->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    plate->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    setVisible(false);
    return true;
}

// Works in tenths of a megabyte, rounded to the nearest: 2,960,000 bytes give (2,960,000 + 50,000)
// / 100,000 = 30, which fills the two "%d" of the pattern with 3 and 0.
std::string SongDownloadMark::sizeText(long long bytes) {
    // Megabytes of 1,000,000 bytes, as phones count them, to one decimal.
    const long long tenths = (bytes + 50000) / 100000;
    std::string text = getLocalString("download_size");
    const std::string parts[2] = {std::to_string(tenths / 10), std::to_string(tenths % 10)};
    size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find("%d", at);
        // A translation without its two numbers still says how much: the English pattern.
        if (at == std::string::npos) return parts[0] + "." + parts[1] + " MB";
        text.replace(at, 2, part);
        // The search goes on behind the number just inserted, so the second number lands in the
        // second "%d".
        at += part.size();
    }
    return text;
}

void SongDownloadMark::update(int songId) {
    GameData* data = GameData::getInstance();
    const bool needed = data->IsNeedDownLoad(songId) == 1;
    setVisible(needed);
    if (!needed) return;
    // Reached only while the audio is needed, so a hidden mark keeps the m_retry of an earlier
    // call.
    m_retry = HttpDownLoadingHelper::hasFailed(SongFiles::fileName(songId));
    engine::Node* icon = getChildByName("mIcon");
    auto* size = getChildByName<MySelfLabelTTF*>("mSize");
    if (!icon || !size) return;
    setPicture(icon, m_retry ? "song/dl_retry.png" : "song/dl_mark.png");
    const long long bytes = data->getSongSizes().bytesOf(songId);
    // The font name again: it resolves through a chain that follows the language (the regional shapes).
    size->setSystemFontName(MultiLanguageManager::getInstance()->getLanguageFont());
    // A size of zero or less counts as unknown and leaves the text empty, which drops the gap from
    // the centring below as well.
    size->setString(bytes > 0 ? sizeText(bytes) : "");
    // Icon and size as one group in the middle of the plate (the icon alone when the size is unknown), the
    // icon first in the reading order; the widest translation is scaled to stay on its plate.
    const engine::Size& plate = getContentSize();
    const float iconW = icon->getContentSize().width, textW = size->getContentSize().width;
    const float room = plate.width - iconW - kGap - 12;
    size->setScale(textW > room && textW > 0 ? room / textW : 1.0f);
    const float shownW = textW * size->getScale();
    const float x = (plate.width - iconW - (shownW > 0 ? kGap + shownW : 0)) / 2;
    float iconX = x + iconW / 2, sizeX = x + iconW + kGap + shownW / 2;
    // Mirrors both centres about the middle of the plate. With a plate of 120, an icon of 20 and a
    // text of 60, x is 18, the icon stands at 28 and the text at 72; right to left they become 92
    // and 48.
    if (MultiLanguageManager::getInstance()->isRightToLeft()) {
        iconX = plate.width - iconX;
        sizeX = plate.width - sizeX;
    }
    icon->setPosition(iconX, plate.height / 2);
    size->setPosition(sizeX, plate.height / 2);
}

void SongDownloadMark::showOn(engine::Node* bg, int songId) {
    bool retry = false;
    if (auto* mark = dynamic_cast<SongDownloadMark*>(bg->getChildByName("mDownloadMark"))) {
        mark->update(songId);
        // Visibility is tested too, because m_retry may be left over from another song when the
        // mark is hidden.
        retry = mark->isVisible() && mark->isRetry();
    }
    engine::Node* start = bg->getChildByName("Start");
    if (auto* play = dynamic_cast<MultiLangLabelTTF*>(start ? start->getChildByName("mPlayLabel") : nullptr)) {
        const char* key = retry ? "Retry" : "play_Button";
        // The label is rebuilt only when its key changes, which spares the work on an ordinary
        // refresh.
        if (play->getLocalStringKey() != key) play->updateView(key);
    }
}
