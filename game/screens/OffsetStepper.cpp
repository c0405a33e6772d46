#include "screens/OffsetStepper.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/scene/Label.h"
#include "gui/xomUiHelper.h"
#include "i18n/MySelfLabelTTF.h"

namespace {
constexpr float kValueWidth = 120;  // "-1000 ms" and a little air each side
constexpr float kTextSize = 26;
constexpr float kTouchSize = 88;
}  // namespace

OffsetStepper* OffsetStepper::create(int milliseconds) {
    auto* stepper = new OffsetStepper();
    return engine::autoreleased(stepper, stepper->init() && stepper->initWithValue(milliseconds));
}

bool OffsetStepper::initWithValue(int milliseconds) {
    MySprite* minus = xom_CreateMySprite(
        "setting/sz_bt_4.png", [this](engine::Ref*) { stepBy(-1); }, kClickEffectGrey);
    MySprite* plus = xom_CreateMySprite(
        "setting/sz_bt_5.png", [this](engine::Ref*) { stepBy(1); }, kClickEffectGrey);
    if (!minus || !plus) return false;
    // The grey press answers on the release itself, so quick taps in a row each count.
    const engine::Size button = minus->getContentSize();
    // The pictures are small beside the row; a finger still gets the usual 88 units.
    for (MySprite* sprite : {minus, plus}) sprite->setTouchAreaSizeScale(std::max(1.0f, kTouchSize / button.width));
    setContentSize(engine::Size(2 * button.width + kValueWidth, button.height));
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    minus->setName("mMinusBtn");
    minus->setPosition(button.width / 2, button.height / 2);
    addChild(minus);
    plus->setName("mPlusBtn");
    plus->setPosition(getContentSize().width - button.width / 2, button.height / 2);
    addChild(plus);

    m_label = MySelfLabelTTF::create("", kTextSize, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                     engine::TextVAlignment::CENTER);
    m_label->setName("mOffsetLabel");
    m_label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(getContentSize().width / 2, button.height / 2);
    addChild(m_label);
    setValue(milliseconds);
    return true;
}

void OffsetStepper::setValue(int milliseconds) {
    m_value = std::clamp(milliseconds, -kLimit, kLimit);
    m_label->setString(describe(m_value));
    // A font wider than the one the room was measured for still keeps the text between the buttons.
    const float width = m_label->getContentSize().width;
    m_label->setScale(width > kValueWidth - 8 ? (kValueWidth - 8) / width : 1.0f);
}

void OffsetStepper::stepBy(int direction) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    const int before = m_value;
    setValue(m_value + direction * kStep);
    if (m_value != before && m_changed) m_changed(m_value);
}

std::string OffsetStepper::describe(int milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, milliseconds > 0 ? "+%d ms" : "%d ms", milliseconds);
    return text;
}
