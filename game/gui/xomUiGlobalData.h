// The toolkit's process-wide defaults: the font, size and colour of the labels it makes, the sound
// extension, and the two stored audio switches. Widgets read the fields when they are created, so a
// change affects only widgets made afterwards. Main thread only.
#pragma once

#include <string>

#include "engine/base/Math.h"

class xomUiGlobalData {
public:
    /// Made on first use; applies the stored audio switches to the audio engine at that moment.
    static xomUiGlobalData* getInstance();
    /// Forgets the defaults so the next getInstance() reads them afresh (tests).
    static void destroyInstance();

    /// Stores "enableMusic" and sets the music volume to 1 or 0.
    void setEnableMusic(bool on);
    /// Stores "enableMusicEff" and sets the effects volume to 1 or 0.
    void setEnableMusicEff(bool on);

    std::string m_fontName;
    float m_fontSize = 30.0f;
    engine::Color3B m_fontColor = engine::Color3B::BLACK;
    /// Bitmap-font labels are scaled by m_fontSize / m_bmFontBaseSize; equal sizes draw the font as made.
    float m_bmFontBaseSize = 30.0f;
    std::string m_soundExt = ".wav";
    std::string m_soundExt2 = ".wav";
    std::string m_soundExt3 = ".wav";
    float m_layoutOffset = 0.0f;
    float m_layoutScaleX = 1.0f;
    float m_layoutScaleY = 1.0f;
    engine::Size m_layoutWinSize;
    engine::Size m_layoutVisibleSize;
    float m_layoutScale = 1.0f;

private:
    xomUiGlobalData();
};
