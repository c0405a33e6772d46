/*
 * Holds one lazily made set of toolkit defaults and ties the two audio switches to both the
 * preference store and the audio engine. Construction reads the window size and the stored
 * switches, so the director must know its window before the first getInstance().
 */
#include "gui/xomUiGlobalData.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/GameGlobals.h"

namespace {
std::unique_ptr<xomUiGlobalData>& slot() {
    static std::unique_ptr<xomUiGlobalData> instance;
    return instance;
}
}  // namespace

xomUiGlobalData* xomUiGlobalData::getInstance() {
    if (!slot()) {
        slot().reset(new xomUiGlobalData());
        engine::GlobalState::add(GameGlobals::UI_GLOBALS, "xomUiGlobalData", &xomUiGlobalData::destroyInstance);
    }
    return slot().get();
}

void xomUiGlobalData::destroyInstance() {
    slot().reset();
}

xomUiGlobalData::xomUiGlobalData() {
    m_fontName = engine::FileUtils::getInstance()->isFileExist("fonts/jianti.ttf") ? "fonts/jianti.ttf" : "DengXian";
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // Height over width in whole percent, measured against 177: a 1000x1500 window gives (177 -
    // 150) * 0.4 = 10.8, and a ratio above 177 goes negative. The width test avoids dividing by
    // zero.
    m_layoutOffset =
        win.width > 0 ? static_cast<float>(177 - static_cast<int>(win.height / win.width * 100)) * 0.4f : 0.0f;
    m_layoutWinSize = win;
    m_layoutVisibleSize = win;
    auto* store = engine::UserDefault::getInstance();
    // The setters also write the value back, so a missing key becomes a stored true here.
    setEnableMusic(store->getBoolForKey("enableMusic", true));
    setEnableMusicEff(store->getBoolForKey("enableMusicEff", true));
}

void xomUiGlobalData::setEnableMusic(bool on) {
    engine::UserDefault::getInstance()->setBoolForKey("enableMusic", on);
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

void xomUiGlobalData::setEnableMusicEff(bool on) {
    engine::UserDefault::getInstance()->setBoolForKey("enableMusicEff", on);
    engine::AudioEngine::getInstance()->setEffectsVolume(on ? 1.0f : 0.0f);
}
