/*
 * Plays clicks on a fixed beat, times the player's taps on the same clock, and stores the median
 * offset as the audio offset. update() sums frame times into m_time, which both the click schedule
 * and tap() read, so a tap is timed no finer than one frame. The tap that brings the count to
 * kTaps calls finish(), which stores, prints and passes on the result; update() then leaves it on
 * screen for a while before ending the director. The two static functions work without a scene:
 * they carry an offset from a text file into the settings store.
 */
#include "host/desktop/CalibrationScene.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/UserDefault.h"
#include "game/data/GameData.h"
#include "game/platform/ConfigKeys.h"
#include "host/desktop/HostFile.h"

namespace host {

namespace {
constexpr const char* kClick = "mp3/btn.mp3";
constexpr double kShowResultSeconds = 2.0;
const engine::Color4B kPaleCyan(165, 233, 255, 255);

// The label joins the parent's tree here, so a caller keeps the returned pointer only to change
// the text later.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, float y,
                        const engine::Color4B& colour) {
    engine::Size win = parent->getContentSize();
    engine::Label* label =
        engine::Label::createWithSystemFont(text, "fonts/arial.ttf", size, engine::Size(win.width - 80, 0),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setPosition(engine::Vec2(win.width / 2, y));
    label->setTextColor(colour);
    parent->addChild(label, 1);
    return label;
}
}  // namespace

// The base init() runs before initView(), because the layout is worked out from the scene's
// content size.
CalibrationScene* CalibrationScene::create(std::function<void(int)> done) {
    auto* scene = new CalibrationScene(std::move(done));
    scene->init();
    return engine::autoreleased(scene, scene->initView());
}

CalibrationScene::CalibrationScene(std::function<void(int)> done) : m_done(std::move(done)) {}

// Sets m_counter and m_result, which tap() and finish() use without a null check, so it has to run
// before the first tap.
bool CalibrationScene::initView() {
    engine::Size win = getContentSize();
    addChild(engine::LayerColor::create(engine::Color4B(11, 11, 43, 255)), 0);
    addLabel(this, "Audio offset", 64, win.height * 0.72f, kPaleCyan);
    addLabel(this, "Tap on every click: mouse, finger or Space", 34, win.height * 0.62f,
             engine::Color4B(255, 255, 255, 255));
    // The 16 is written out here while tap() prints kTaps; a change to kTaps needs this text
    // changed too.
    m_counter = addLabel(this, "0 / 16", 48, win.height * 0.48f, engine::Color4B(255, 255, 255, 255));
    m_result = addLabel(this, "", 44, win.height * 0.36f, engine::Color4B(255, 211, 77, 255));

    auto* touches = engine::EventListenerTouchOneByOne::create();
    // The press counts, not the release, so the time is taken the moment the finger lands.
    touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        tap();
        return true;
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_SPACE) tap();
        // Leaving before the last tap bypasses finish(): nothing is stored or printed and m_done
        // is not called.
        if (code == engine::EventKeyboard::KeyCode::KEY_ESCAPE) engine::Director::getInstance()->end();
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CalibrationScene::onEnter() {
    engine::Scene::onEnter();
    // Loaded before the clock starts, since a load during the first click could delay it and shift
    // the measured offset.
    engine::AudioEngine::getInstance()->preloadEffect(kClick);
    scheduleUpdate();
}

void CalibrationScene::update(float dt) {
    m_time += dt;
    // Clicks are played in the first frame that reaches their beat; a click late by part of a frame is
    // heard late by the same part, which the taps then measure along with the sound's own delay.
    while (!m_finished && m_time + 1e-9 >= kFirstBeat + m_nextClick * kPeriod) {
        // Each beat is computed from its index rather than added to the previous one, so rounding
        // does not build up. After a long frame the loop plays every click that has fallen due.
        engine::AudioEngine::getInstance()->playEffect(kClick);
        ++m_nextClick;
    }
    if (m_finished && m_time >= m_finishedAt + kShowResultSeconds) {
        unscheduleUpdate();
        engine::Director::getInstance()->end();
    }
}

void CalibrationScene::tap() {
    // Once finished, further taps are dropped, so finish() runs only once. A tap that addTap()
    // refuses leaves the counter as it was.
    if (m_finished || !m_calibration.addTap(m_time)) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", m_calibration.tapCount(), kTaps);
    m_counter->setString(text);
    if (m_calibration.tapCount() >= kTaps) finish();
}

void CalibrationScene::finish() {
    m_finished = true;
    m_finishedAt = m_time;
    int offset = m_calibration.medianOffsetMs();
    // The game is not running: the setting goes straight into its store, where the game reads it at start.
    auto* store = engine::UserDefault::getInstance();
    // canSave() is asked only after the value was accepted. A failure changes just the wording and
    // the JSON flag; m_done still gets the offset.
    const bool stored = store->setIntegerForKey(GameData::kAudioOffsetKey, offset) && store->canSave();
    char text[64];
    std::snprintf(text, sizeof text, "%+d ms%s", offset, stored ? " (stored)" : " (not stored)");
    m_result->setString(text);
    std::printf("{\"%s\":%d,\"stored\":%s}\n", ConfigKeys::AUDIO_OFFSET_MS.name(), offset, stored ? "true" : "false");
    // Flushed so that a program reading a pipe gets the line at once, not when the scene closes.
    std::fflush(stdout);
    if (m_done) m_done(offset);
}

// The first acceptable line wins; offsetMs is left untouched when the result is false.
bool CalibrationScene::loadStored(const std::string& path, int& offsetMs) {
    std::string contents, error;
    HostFile::Result result = HostFile::read(path, contents, error);
    if (result != HostFile::Result::Read) {
        if (result == HostFile::Result::Refused) engine::log("korvane: no stored audio offset: %s", error.c_str());
        return false;
    }
    std::istringstream in(contents);
    std::string line;
    while (std::getline(in, line)) {
        char text[32];
        // Blanks in the pattern match any run of spaces, even none: "  offset_ms=35 ms" gives
        // "35". The width 31 leaves room for the terminator in text.
        if (std::sscanf(line.c_str(), " offset_ms = %31s", text) != 1) continue;
        long long value = 0;
        if (!ConfigKeys::AUDIO_OFFSET_MS.toInteger(text, value)) {
            engine::log("korvane: %s", ConfigKeys::AUDIO_OFFSET_MS.rejection(path, text, "ignored").c_str());
            continue;
        }
        offsetMs = static_cast<int>(value);
        return true;
    }
    return false;
}

void CalibrationScene::adoptOffsetFile(const std::string& path) {
    int offset = 0;
    if (!loadStored(path, offset)) return;
    auto* store = engine::UserDefault::getInstance();
    // INT_MIN stands for "no entry", because 0 is a valid offset that must not be overwritten.
    if (store->getIntegerForKey(GameData::kAudioOffsetKey, INT_MIN) != INT_MIN) return;
    if (store->setIntegerForKey(GameData::kAudioOffsetKey, offset))
        engine::log("korvane: the audio offset %d ms of \"%s\" is now the player's setting", offset, path.c_str());
}

}  // namespace host
