// The modal settings screen over the home scene: a back button and a short list of rows (the sound-effects
// switch, the music and effects volumes, the audio offset, the entry that runs the audio calibration, the
// language entry that opens the language list, the game's name and version). Every change is applied at
// once and kept. The banner ad is shown while the screen is on the stage, and for a moment after it opens
// it takes no press (a double tap on the settings button must not close it again).
//
// Lifetime: an engine node (create() answers it autoreleased); the view is built the first time it
// enters the stage. The back button removes it from its parent. Main thread only.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

class GameData;
class SettingItem;

class SettingLayer : public engine::Layer {
public:
    static SettingLayer* create();

    void onBackCallback(engine::Ref* sender);
    /// Opens the language list, unless it is open already.
    void onLanguageSetClick(engine::Ref* sender);
    void onVoiceChanged(bool on);
    /// Opens the audio calibration, unless it is open already; its result becomes the audio offset.
    void onCalibrateClick(engine::Ref* sender);

    void onEnter() override;
    void onExit() override;

private:
    SettingLayer() = default;
    struct VolumeRow {
        const char* name;
        const char* icon;
        const char* title;
        void (GameData::*set)(int volume, bool store);
        bool clickOnRelease;
    };

    void initView();
    void addScrollView();
    void addVolumeRow(engine::Node* rows, const VolumeRow& spec, float y, int volume);
    void addOpenGuard();
    /// A row of the list by name, or nullptr.
    SettingItem* findRow(const std::string& name) const;

    bool m_viewBuilt = false;
};
