// The modal settings screen over the home scene: a back button and a short list of rows (the game's
// name and version, the language entry that opens the language list, the sound-effects switch). The
// banner ad is shown while the screen is on the stage.
//
// Lifetime: an engine node (create() answers it autoreleased); the view is built the first time it
// enters the stage. The back button removes it from its parent. Main thread only.
#pragma once

#include "engine/scene/Layer.h"

class SettingLayer : public engine::Layer {
public:
    static SettingLayer* create();

    void onBackCallback(engine::Ref* sender);
    /// Opens the language list, unless it is open already.
    void onLanguageSetClick(engine::Ref* sender);
    void onVoiceChanged(bool on);

    void onEnter() override;
    void onExit() override;

private:
    SettingLayer() = default;
    void initView();
    void addScrollView();

    bool m_viewBuilt = false;
};
