/*
 * Computes a design resolution with the frame's aspect ratio by holding one design side and
 * stretching the other, then passes it to the view. The director's view must exist before the
 * first getInstance().
 */
#include "app/GameConfig.h"

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "i18n/GameGlobals.h"

using engine::Size;

GameConfig* GameConfig::instance = nullptr;
Size GameConfig::_designDeviceSize{720, 1280};

GameConfig* GameConfig::getInstance() {
    if (!instance) {
        instance = new GameConfig();
        engine::GlobalState::add(GameGlobals::GAME_CONFIG, "GameConfig", &GameConfig::resetInstance);
        instance->initData();
    }
    return instance;
}

void GameConfig::resetInstance() {
    delete instance;
    instance = nullptr;
}

void GameConfig::initData() {
    Size frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    float fw = frame.width, fh = frame.height;
    float dw = _designDeviceSize.width, dh = _designDeviceSize.height;
    // Without usable sizes the divisions below are skipped and the scales keep their values.
    if (fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0) {
        m_designResolutionSize = _designDeviceSize;
        return;
    }
    float r = fw / dw;
    float fixedWidthHeight = fh / r;
    designHScale = fixedWidthHeight / dh;
    bgScale = fixedWidthHeight / dh;
    // A 1080 x 2400 frame keeps the width and gives 720 x 1600 with bgScale 1.25. A 1536 x 2048
    // frame is wider than the design, keeps the height and gives 960 x 1280 with bgScale 1.333.
    if (fw / dw > fh / dh) {
        float fixedHeightWidth = fw / (fh / dh);
        designWScale = fixedHeightWidth / dw;
        bgScale = fixedHeightWidth / dw;
        m_designResolutionSize = Size(fixedHeightWidth, dh);
    } else {
        m_designResolutionSize = Size(dw, fixedWidthHeight);
    }
}

float GameConfig::getDesignScale() const {
    // For the 1080 x 2400 frame this gives 1, for the 1536 x 2048 frame 0.75.
    return designHScale == bgScale ? designWScale : designHScale;
}

void GameConfig::adpativeScreen() {
    Size design = getInstance()->getDesignResolutionSize();
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(design.width, design.height,
                                                                              engine::ResolutionPolicy::SHOW_ALL);
}
